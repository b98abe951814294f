/*
 * Builds the queries behind the student reports: the SQL text, its bound values, the title and the
 * pictures to be read apart from the rows. A query with conditions gathers them in a Where, which
 * hands out the placeholders and keeps their values, and then appends the result to a shared
 * select and its joins. The columns named in the conditions must therefore come from tables those
 * joins bring in. Functions that take criteria return nothing when the chosen option lacks its
 * key, and the caller has to allow for that. The two list queries at the end leave :firm for the
 * caller to bind.
 */
#include "students/StudentReports.h"

#include "platform/db/BoundValue.h"
#include "platform/db/Db.h"
#include "platform/report/ReportLayout.h"
#include "students/EnrolmentSql.h"
#include "students/FieldRules.h"
#include "students/ImageStore.h"
#include "students/StudentSearch.h"

#include <vector>

namespace telvo::students {

namespace {

// The columns of a student row (one per enrolment).
const QString kStudentColumns = QStringLiteral(
    "SELECT CITY_MASTER.CITY_NAME, COURSE_MASTER.COURSE_NAME, UNIVERSITY_MASTER.UNIVERSITY_INI, "
    "UNIVERSITY_MASTER.UNIVERSITY_NAME, STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.F_NAME, "
    "STUDENT_MASTER.M_NAME, "
    "STUDENT_SEM_DETAILS.REG_NO, STUDENT_SEM_DETAILS.REG_NO_NUM, STUDENT_MASTER.FORM_NO, "
    "STUDENT_MASTER.FORM_DATE, "
    "STUDENT_SEM_DETAILS.PERMANENT_ADD, STUDENT_SEM_DETAILS.PHONE1, STUDENT_SEM_DETAILS.STUDENT_STATUS, "
    "SEMESTER_MASTER.SEMESTER_NAME, STUDENT_MASTER.DOB, STUDENT_MASTER.BIRTH_DAY, STUDENT_MASTER.LOCAL_ADD, "
    "STUDENT_MASTER.PHONE2, STUDENT_MASTER.PHONE3, CAST_MASTER.CAST_NAME, STUDENT_MASTER.PHONE10, "
    "STUDENT_MASTER.SEX, "
    "STUDENT_MASTER.AGE_MONTH, STUDENT_MASTER.AGE_YEAR");

// The enrolment with every partner a student row shows, all inner joins.
const QString kStudentJoins =
    QStringLiteral(" FROM STUDENT_SEM_DETAILS") +
    sql::lookups(sql::Join::Inner, {sql::Lookup::Student, sql::Lookup::Class, sql::Lookup::Firm,
                                    sql::Lookup::City, sql::Lookup::SectionOfClass, sql::Lookup::Caste});

// Kept apart from kStudentJoins because some opening queries use no language column. A query that
// shows or filters by LANGUAGE_MASTER must append it, and as an inner join it leaves out
// enrolments without a matching language.
const QString kLanguageJoin = sql::lookups(sql::Join::Inner, {sql::Lookup::Language});

// A condition list joined by AND, with its bound values.
struct Where {
    // Finished conditions in the order they were added. They are joined without brackets, so a
    // condition containing OR has to bring its own.
    QStringList parts;
    // Values by placeholder name; they must travel with the SQL text of the same Where.
    QVariantMap binds;
    // Number of the next placeholder. It only grows, so no name is given twice within one Where.
    int n = 0;

    // Keeps the value and returns the name to write in its place: the first call gives ":p0", the
    // second ":p1". The value itself never enters the SQL text, so quotes in a name or city cannot
    // break the statement.
    QString bind(const QVariant& v) {
        const QString name = QStringLiteral(":p%1").arg(n++);
        binds.insert(name, v);
        return name;
    }
    void add(const QString& condition) { parts << condition; }
    // "column IN (:p1, :p2 ...)" when there are values; nothing otherwise.
    template <typename T> void in(const QString& column, const QList<T>& values) {
        // An empty selection means no restriction, not an empty result; it also avoids writing "IN
        // ()". Example: sections 3 and 7 with two placeholders already used give
        // "SEMESTER_MASTER.SEMESTER_ID IN (:p2, :p3)".
        if (values.isEmpty())
            return;
        QStringList marks;
        // For a list of QVariant, fromValue returns the variant itself, so values prepared by
        // asVariants are not wrapped a second time.
        for (const T& v : values)
            marks << bind(QVariant::fromValue(v));
        parts << QStringLiteral("%1 IN (%2)").arg(column, marks.join(QLatin1String(", ")));
    }
    // Starts with a space so it can follow the joins directly, and is empty without conditions so
    // that no bare WHERE is left behind.
    QString sql() const {
        return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QLatin1String(" AND "));
    }
};

// Turns the keys into db::bigint values, the same form the single keys below are bound in.
QList<QVariant> asVariants(const QList<qint64>& keys) {
    QList<QVariant> out;
    for (qint64 k : keys)
        out << db::bigint(k);
    return out;
}

QList<QVariant> asVariants(const QStringList& texts) {
    QList<QVariant> out;
    for (const QString& t : texts)
        out << QVariant(t);
    return out;
}

// Only the exact word "All" drops the condition. Other text is trimmed and compared without regard
// to case, so " male " finds "MALE"; an empty text still adds a condition.
void addSex(Where& w, const QString& sex) {
    if (sex == QLatin1String("All"))
        return;
    w.add(QStringLiteral("UPPER(STUDENT_MASTER.SEX) = UPPER(%1)").arg(w.bind(sex.trimmed())));
}

// The caller names the column because not every select joins UNIVERSITY_MASTER; the document list
// has the firm only through COURSE_MASTER. The column goes into the SQL unbound, so it must be a
// fixed name from the code and not typed text.
void addFirm(Where& w, const QString& column, int firmId) {
    w.add(QStringLiteral("%1 = %2").arg(column, w.bind(firmId)));
}

QString cityTitle(const QString& city) {
    return QStringLiteral("LIST OF STUDENTS FOR %1 CITY").arg(city);
}
QString categoryTitle(const QString& cat) {
    return QStringLiteral("LIST OF STUDENTS FOR %1 CATEGORY").arg(cat);
}

// The sex and the City / Category option of the student lists.
void addSexAndOption(Where& w, const StudentListCriteria& c) {
    addSex(w, c.sex);
    // The keys are dereferenced without a check here. studentListShow and provisionalShow return
    // early when the chosen option has no key, and a new caller must do the same.
    if (c.option == ListOption::City)
        w.add(QStringLiteral("STUDENT_MASTER.CITY_ID = %1").arg(w.bind(db::bigint(*c.cityId))));
    if (c.option == ListOption::Category)
        w.add(QStringLiteral("STUDENT_MASTER.CAST_ID = %1").arg(w.bind(db::bigint(*c.categoryId))));
}

// The firm and the three lists of the student lists.
void addFirmAndLists(Where& w, const StudentListCriteria& c, int firmId) {
    addFirm(w, QStringLiteral("UNIVERSITY_MASTER.UNIVERSITY_ID"), firmId);
    w.in(QStringLiteral("SEMESTER_MASTER.SEMESTER_ID"), asVariants(c.sections));
    // Needs kLanguageJoin in the query whenever languages are chosen.
    w.in(QStringLiteral("LANGUAGE_MASTER.LANGUAGE_ID"), asVariants(c.languages));
    // Compared as stored: unlike the sex, the types must match HOSTELAR in the database's own
    // letter case.
    w.in(QStringLiteral("STUDENT_SEM_DETAILS.HOSTELAR"), asVariants(c.types));
}

// Uses the text of the choice while the condition uses its key. The text is not changed: "Pune"
// gives "LIST OF STUDENTS FOR Pune CITY".
QString listTitle(const StudentListCriteria& c) {
    return c.option == ListOption::City       ? cityTitle(c.cityText)
           : c.option == ListOption::Category ? categoryTitle(c.categoryText)
                                              : QStringLiteral("LIST OF STUDENTS");
}

// --- The designs -------------------------------------------------------------------------

} // namespace

ReportQuery studentListOpening(bool shortList, int firmId, const QDate& today) {
    Where w;
    // A null status makes this comparison unknown in SQL, so an enrolment without a status is not
    // listed.
    w.add(QStringLiteral("UPPER(STUDENT_SEM_DETAILS.STUDENT_STATUS) <> 'UPGRADED'"));
    addFirm(w, QStringLiteral("COURSE_MASTER.UNIVERSITY_ID"), firmId);
    // BETWEEN includes both ends, so today twice means just that one day.
    w.add(QStringLiteral("STUDENT_MASTER.FORM_DATE BETWEEN %1 AND %2").arg(w.bind(today), w.bind(today)));
    ReportQuery q;
    if (shortList)
        q.sql = kStudentColumns +
                QStringLiteral(", LANGUAGE_MASTER.LANGUAGE_NAME, STUDENT_SEM_DETAILS.HOSTELAR") +
                kStudentJoins + kLanguageJoin + w.sql();
    else
        q.sql = kStudentColumns + kStudentJoins + w.sql();
    q.binds = w.binds;
    // The short list gets no title from here; studentListShow leaves it empty in the same way.
    q.title = shortList ? QString() : QStringLiteral("LIST OF STUDENTS");
    return q;
}

std::optional<ReportQuery> studentListShow(const StudentListCriteria& c, bool shortList, int firmId) {
    // Stops before any condition is built, since addSexAndOption would otherwise dereference an
    // empty key.
    if ((c.option == ListOption::City && !c.cityId) || (c.option == ListOption::Category && !c.categoryId))
        return std::nullopt;
    Where w;
    // Leaves out six statuses where studentListOpening leaves out only UPGRADED, so the two can
    // differ for the same day.
    w.add(statusNotIn(QStringLiteral("STUDENT_SEM_DETAILS.STUDENT_STATUS"),
                      {QStringLiteral("FAIL"), QStringLiteral("UPGRADED"), QStringLiteral("COURSE COMPLETED"),
                       QStringLiteral("EXPELLED"), QStringLiteral("TC"), QStringLiteral("MIGRATED")}));
    addSexAndOption(w, c);
    // With the Detailed option the end date holds even without a start date; with the others the
    // period counts only when a start date is given. Example: no start and an end of 31 March
    // gives forms up to that day under Detailed, but forms of any date under City.
    if (c.option == ListOption::Detailed) {
        w.add(QStringLiteral("STUDENT_MASTER.FORM_DATE <= %1").arg(w.bind(c.to)));
        if (c.from.isValid())
            w.add(QStringLiteral("STUDENT_MASTER.FORM_DATE >= %1").arg(w.bind(c.from)));
    } else if (c.from.isValid()) {
        // C++ does not fix which of the two bind calls runs first, so the start date may become
        // either :p1 or :p2. This does no harm, because each call returns the name its own value
        // was stored under.
        w.add(QStringLiteral("STUDENT_MASTER.FORM_DATE BETWEEN %1 AND %2").arg(w.bind(c.from), w.bind(c.to)));
    }
    addFirmAndLists(w, c, firmId);
    ReportQuery q;
    // The two layouts differ in one column, HOSTELAR or LANGUAGE_ID. Both use LANGUAGE_MASTER, as
    // does the language condition, so the language join is added for either.
    q.sql = kStudentColumns +
            (shortList ? QStringLiteral(", LANGUAGE_MASTER.LANGUAGE_NAME, STUDENT_SEM_DETAILS.HOSTELAR")
                       : QStringLiteral(", LANGUAGE_MASTER.LANGUAGE_ID, LANGUAGE_MASTER.LANGUAGE_NAME")) +
            kStudentJoins + kLanguageJoin + w.sql();
    q.binds = w.binds;
    if (!shortList)
        q.title = listTitle(c);
    return q;
}

// No column or condition here touches the language, so kLanguageJoin is left off and students
// without a language still appear.
ReportQuery provisionalOpening(int firmId, const QDate& today) {
    Where w;
    w.add(QStringLiteral("UPPER(STUDENT_SEM_DETAILS.STUDENT_STATUS) = 'A/F'"));
    w.add(QStringLiteral("STUDENT_MASTER.FORM_DATE BETWEEN %1 AND %2").arg(w.bind(today), w.bind(today)));
    addFirm(w, QStringLiteral("UNIVERSITY_MASTER.UNIVERSITY_ID"), firmId);
    return {kStudentColumns + kStudentJoins + w.sql(), w.binds,
            QStringLiteral("LIST OF PROVISIONAL STUDENTS")};
}

// Differs from studentListShow in keeping a single status and in applying both ends of the period
// under each option, so the caller must supply both dates.
std::optional<ReportQuery> provisionalShow(const StudentListCriteria& c, int firmId) {
    if ((c.option == ListOption::City && !c.cityId) || (c.option == ListOption::Category && !c.categoryId))
        return std::nullopt;
    Where w;
    w.add(QStringLiteral("UPPER(STUDENT_SEM_DETAILS.STUDENT_STATUS) = 'A/F'"));
    addSexAndOption(w, c);
    // The common condition: the period is always part of it.
    w.add(QStringLiteral("STUDENT_MASTER.FORM_DATE BETWEEN %1 AND %2").arg(w.bind(c.from), w.bind(c.to)));
    addFirmAndLists(w, c, firmId);
    ReportQuery q;
    q.sql = kStudentColumns + QStringLiteral(", LANGUAGE_MASTER.LANGUAGE_ID, LANGUAGE_MASTER.LANGUAGE_NAME") +
            kStudentJoins + kLanguageJoin + w.sql();
    q.binds = w.binds;
    q.title = listTitle(c);
    return q;
}

ReportQuery birthdayOpening(int firmId, const QDate& today) {
    Where w;
    w.add(QStringLiteral("UPPER(STUDENT_SEM_DETAILS.STUDENT_STATUS) <> 'UPGRADED'"));
    // Compares the stored BIRTH_DAY text and not DOB. Whatever fills that column must write the
    // form birthDayText gives, letter case aside, or the student is not found on the day.
    w.add(QStringLiteral("UPPER(STUDENT_MASTER.BIRTH_DAY) = UPPER(%1)").arg(w.bind(birthDayText(today))));
    addFirm(w, QStringLiteral("UNIVERSITY_MASTER.UNIVERSITY_ID"), firmId);
    return {kStudentColumns + kStudentJoins + w.sql(), w.binds, QStringLiteral("LIST OF STUDENTS")};
}

std::optional<ReportQuery> birthdayShow(const BirthdayCriteria& c, int firmId) {
    // The city's key is dereferenced below, so a choice by city without one ends here.
    if (c.byCity && !c.cityId)
        return std::nullopt;
    Where w;
    w.add(QStringLiteral("UPPER(STUDENT_SEM_DETAILS.STUDENT_STATUS) <> 'UPGRADED'"));
    addSex(w, c.sex);
    if (c.byCity)
        w.add(QStringLiteral("STUDENT_MASTER.CITY_ID = %1").arg(w.bind(db::bigint(*c.cityId))));
    w.add(QStringLiteral("UPPER(STUDENT_MASTER.BIRTH_DAY) = UPPER(%1)").arg(w.bind(birthDayText(c.day))));
    addFirm(w, QStringLiteral("UNIVERSITY_MASTER.UNIVERSITY_ID"), firmId);
    // Sections are the only list that narrows this report; with none chosen the whole firm is
    // searched.
    w.in(QStringLiteral("SEMESTER_MASTER.SEMESTER_ID"), asVariants(c.sections));
    ReportQuery q;
    q.sql = kStudentColumns + QStringLiteral(", LANGUAGE_MASTER.LANGUAGE_ID, LANGUAGE_MASTER.LANGUAGE_NAME") +
            kStudentJoins + kLanguageJoin + w.sql();
    q.binds = w.binds;
    q.title = c.byCity ? cityTitle(c.cityText) : QStringLiteral("LIST OF STUDENTS");
    return q;
}

namespace {
// Gives a row per stored document. Class and section come from STUDENT_MASTER, not from the
// enrolments as in kStudentJoins, and the section must belong to that class or the row drops out.
// The text ends after the joins so that a Where can follow it.
const QString kDocumentListSelect = QStringLiteral(
    "SELECT COURSE_MASTER.COURSE_ID, COURSE_MASTER.UNIVERSITY_ID, COURSE_MASTER.COURSE_CODE, "
    "COURSE_MASTER.COURSE_NAME, "
    "SEMESTER_MASTER.SEMESTER_ID, SEMESTER_MASTER.SEMESTER_CODE, SEMESTER_MASTER.SEMESTER_NAME, "
    "STUDENT_MASTER.STUDENT_ID, STUDENT_MASTER.REG_NO, STUDENT_MASTER.REG_NO_NUM, STUDENT_MASTER.FORM_NO, "
    "STUDENT_MASTER.FORM_DATE, STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.F_NAME, STUDENT_MASTER.LOCAL_ADD, "
    "STUDENT_MASTER.PERMANENT_ADD, STUDENT_MASTER.PHONE1, STUDENT_MASTER.PHONE2, STUDENT_MASTER.PHONE3, "
    "STUDENT_MASTER.PHONE4, CHECKLIST.CLST_ID, CHECKLIST.CLST_SNO, CHECKLIST.CLST_NAME, CHECKLIST.REQUIRED, "
    "CHECKLIST.CLST_STATUS, STUDENT_DOCS.DOC_ID, STUDENT_DOCS.BOARD, STUDENT_DOCS.SUBJECTS, "
    "STUDENT_DOCS.PASS_YR, "
    "STUDENT_DOCS.MARKS, STUDENT_DOCS.OUT_OF, STUDENT_DOCS.MARKS_PER, STUDENT_DOCS.DOC_OK "
    "FROM STUDENT_DOCS INNER JOIN CHECKLIST ON STUDENT_DOCS.CLST_ID = CHECKLIST.CLST_ID "
    "INNER JOIN STUDENT_MASTER ON STUDENT_DOCS.STUDENT_ID = STUDENT_MASTER.STUDENT_ID "
    "INNER JOIN COURSE_MASTER ON STUDENT_MASTER.COURSE_ID = COURSE_MASTER.COURSE_ID "
    "INNER JOIN SEMESTER_MASTER ON STUDENT_MASTER.SEMESTER_ID = SEMESTER_MASTER.SEMESTER_ID "
    "AND SEMESTER_MASTER.COURSE_ID = COURSE_MASTER.COURSE_ID");

// A document's scan, read apart from the list by its DOC_ID (only when a copy
// of the layout prints it): a list of documents never reads their scans.
QList<report::PictureQuery> documentScan() {
    // The scan is found by DOC_ID, so kDocumentListSelect must go on returning that column.
    return {report::pictureByKey(QStringLiteral("DOC_IMAGE"), QStringLiteral("STUDENT_DOCS"),
                                 QStringLiteral("DOC_ID"), QStringLiteral("DOC_IMAGE"))};
}
} // namespace

// Opens on the required documents marked '*', the same mark documentsShow uses for submitted ones.
ReportQuery documentsOpening(int firmId) {
    Where w;
    addFirm(w, QStringLiteral("COURSE_MASTER.UNIVERSITY_ID"), firmId);
    w.add(QStringLiteral("UPPER(CHECKLIST.REQUIRED) = 'YES'"));
    w.add(QStringLiteral("STUDENT_DOCS.DOC_OK = '*'"));
    return {kDocumentListSelect + w.sql(), w.binds, QString(), documentScan()};
}

std::optional<ReportQuery> documentsShow(const DocumentsCriteria& c, int firmId) {
    // Only the Class and Student options need a key; the matching conditions below rely on this
    // check when they dereference it.
    if ((c.option == DocsOption::Class && !c.sectionId) || (c.option == DocsOption::Student && !c.studentId))
        return std::nullopt;
    Where w;
    addFirm(w, QStringLiteral("COURSE_MASTER.UNIVERSITY_ID"), firmId);
    w.add(QStringLiteral("UPPER(CHECKLIST.REQUIRED) = 'YES'"));
    QString title;
    // Each case sets the condition and the title together so that the heading agrees with the
    // rows. There is no default: a new kind would get neither until it has a case.
    switch (c.kind) {
    case DocsKind::Pending:
        w.add(QStringLiteral("STUDENT_DOCS.DOC_OK <> '*'"));
        title = QStringLiteral("LIST OF PENDING DOCUMENTS");
        break;
    case DocsKind::Submitted:
        w.add(QStringLiteral("STUDENT_DOCS.DOC_OK = '*'"));
        title = QStringLiteral("LIST OF SUBMITTED DOCUMENTS");
        break;
    // Adds no condition on DOC_OK, but the list still holds required documents only.
    case DocsKind::All:
        title = QStringLiteral("LIST OF DOCUMENTS");
        break;
    }
    if (c.option == DocsOption::Class)
        w.add(QStringLiteral("SEMESTER_MASTER.SEMESTER_ID = %1").arg(w.bind(db::bigint(*c.sectionId))));
    if (c.option == DocsOption::Student)
        w.add(QStringLiteral("STUDENT_MASTER.STUDENT_ID = %1").arg(w.bind(db::bigint(*c.studentId))));
    // With no checklist entry chosen, nothing is added and all the required kinds stay in.
    w.in(QStringLiteral("CHECKLIST.CLST_ID"), asVariants(c.checklist));
    return ReportQuery{kDocumentListSelect + w.sql(), w.binds, title, documentScan()};
}

// Makes the rows for the cards, one per enrolment and picture row, and names the pictures to be
// read beside them.
std::optional<ReportQuery> cardQuery(const CardCriteria& c) {
    if ((c.option == CardOption::Course && !c.courseId) ||
        (c.option == CardOption::Section && !c.sectionId) ||
        (c.option == CardOption::Student && !c.studentId))
        return std::nullopt;
    Where w;
    // The same statuses currentStudentsSql leaves out, so an enrolment offered by that list is not
    // dropped here for its status.
    w.add(statusNotIn(QStringLiteral("STUDENT_SEM_DETAILS.STUDENT_STATUS"), notCurrentStatuses()));
    switch (c.option) {
    case CardOption::Course:
        w.add(QStringLiteral("COURSE_MASTER.COURSE_ID = %1").arg(w.bind(db::bigint(*c.courseId))));
        break;
    case CardOption::Section:
        w.add(QStringLiteral("SEMESTER_MASTER.SEMESTER_ID = %1").arg(w.bind(db::bigint(*c.sectionId))));
        break;
    case CardOption::Student:
        w.add(QStringLiteral("STUDENT_MASTER.STUDENT_ID = %1").arg(w.bind(db::bigint(*c.studentId))));
        break;
    // Needs no key and adds no condition; the status condition above stands alone.
    case CardOption::Detailed:
        break;
    }
    // The session has to match on both the student and the enrolment, so an enrolment from a
    // session other than the student's own gives no card. STUDENT_IMG is an outer join so that a
    // student without pictures still gets one, with a null IMG_ID. That column must stay in the
    // select, as studentImages finds the pictures by it.
    const QString sql =
        QStringLiteral(
            "SELECT CITY_MASTER.CITY_NAME, COURSE_MASTER.COURSE_NAME, UNIVERSITY_MASTER.UNIVERSITY_INI, "
            "UNIVERSITY_MASTER.UNIVERSITY_NAME, STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.F_NAME, "
            "STUDENT_MASTER.M_NAME, "
            "STUDENT_SEM_DETAILS.REG_NO, STUDENT_SEM_DETAILS.REG_NO_NUM, STUDENT_MASTER.FORM_NO, "
            "STUDENT_MASTER.FORM_DATE, "
            "STUDENT_SEM_DETAILS.PERMANENT_ADD, STUDENT_SEM_DETAILS.STUDENT_STATUS, "
            "SEMESTER_MASTER.SEMESTER_NAME, "
            "STUDENT_MASTER.DOB, STUDENT_MASTER.BIRTH_DAY, STUDENT_MASTER.LOCAL_ADD, STUDENT_MASTER.PHONE3, "
            "CAST_MASTER.CAST_NAME, STUDENT_MASTER.PHONE10, STUDENT_MASTER.SEX, STUDENT_MASTER.AGE_MONTH, "
            "STUDENT_MASTER.AGE_YEAR, SESSION_MASTER.SESSION_ID, SESSION_MASTER.SESSION_NAME, "
            "STUDENT_MASTER.STUDENT_NAME_HINDI, STUDENT_SEM_DETAILS.PHONE1, STUDENT_SEM_DETAILS.PHONE2, "
            "STUDENT_IMG.IMG_ID, "
            "UNIVERSITY_MASTER.FIRM_NAME, UNIVERSITY_MASTER.FIRM_CODE, UNIVERSITY_MASTER.FIRM_REGISTRATION, "
            "UNIVERSITY_MASTER.FIRM_ADDRESS1, UNIVERSITY_MASTER.FIRM_PHONE1, "
            "UNIVERSITY_MASTER.UNIVERSITY_ID") +
        kStudentJoins +
        QStringLiteral(" INNER JOIN SESSION_MASTER ON STUDENT_MASTER.SESSION_ID = SESSION_MASTER.SESSION_ID "
                       "AND STUDENT_SEM_DETAILS.SESSION_ID = SESSION_MASTER.SESSION_ID "
                       "LEFT OUTER JOIN STUDENT_IMG ON STUDENT_MASTER.STUDENT_ID = STUDENT_IMG.STUDENT_ID");
    ReportQuery q{sql + w.sql(), w.binds, QString(), studentImages()};
    // The logo joins the eight photo slots as one more picture, so it too is read apart from the
    // rows.
    q.pictures << report::firmLogo(QStringLiteral("LOGO1"), report::PictureLength::Stored);
    return q;
}

// Takes no criteria and binds nothing. The inner join leaves out students without a picture row,
// whom cardQuery keeps.
ReportQuery photoQuery() {
    // The picture slots are read apart from the rows, each slot the layout
    // prints once per picture row: the rows hold the picture row's key and no
    // column stored after its pictures, which SQLite reaches only past them.
    return {
        QStringLiteral(
            "SELECT STUDENT_MASTER.REG_NO, STUDENT_MASTER.FORM_NO, STUDENT_MASTER.STUDENT_NAME, "
            "STUDENT_MASTER.STUDENT_NAME_HINDI, STUDENT_MASTER.DOB, STUDENT_MASTER.BIRTH_DAY, "
            "STUDENT_MASTER.F_NAME, STUDENT_MASTER.LOCAL_ADD, STUDENT_MASTER.PERMANENT_ADD, "
            "STUDENT_MASTER.PHONE1, STUDENT_MASTER.PHONE2, STUDENT_MASTER.PHONE3, STUDENT_MASTER.MAIL_ID1, "
            "STUDENT_IMG.IMG_ID, STUDENT_IMG.STUDENT_ID FROM STUDENT_MASTER INNER JOIN STUDENT_IMG "
            "ON STUDENT_MASTER.STUDENT_ID = STUDENT_IMG.STUDENT_ID"),
        {},
        QString(),
        studentImages()};
}

// Ties each slot to its own picture and length columns: slot 3 reads PHOTO3 with PHOTO_LEN3. A
// query that uses these must return STUDENT_IMG.IMG_ID, the key they are looked up by.
QList<report::PictureQuery> studentImages() {
    QList<report::PictureQuery> out;
    for (int slot = 1; slot <= 8; ++slot)
        out << report::pictureByKey(QStringLiteral("PHOTO%1").arg(slot), QStringLiteral("STUDENT_IMG"),
                                    QStringLiteral("IMG_ID"), QStringLiteral("PHOTO%1").arg(slot),
                                    QStringLiteral("PHOTO_LEN%1").arg(slot));
    return out;
}

// With `byCode` the section code is put into the order ahead of the section name; the inserted
// text brings its own comma and space. SEMESTER_ID comes last so that sections with equal names
// keep a fixed order.
QString firmSectionsSql(bool byCode) {
    return QStringLiteral(
               "SELECT COURSE_MASTER.COURSE_NAME || ' - ' || SEMESTER_MASTER.SEMESTER_NAME AS C_S, "
               "SEMESTER_MASTER.SEMESTER_ID FROM COURSE_MASTER INNER JOIN SEMESTER_MASTER "
               "ON COURSE_MASTER.COURSE_ID = SEMESTER_MASTER.COURSE_ID "
               "WHERE COURSE_MASTER.UNIVERSITY_ID = :firm ORDER BY COURSE_MASTER.COURSE_NAME NULLS FIRST, "
               "%1SEMESTER_MASTER.SEMESTER_NAME NULLS FIRST, SEMESTER_MASTER.SEMESTER_ID")
        .arg(byCode ? QStringLiteral("SEMESTER_MASTER.SEMESTER_CODE NULLS FIRST, ") : QString());
}

// Joining text with a null gives null in SQL, so COALESCE keeps the entry readable when the
// registration number or section code is missing: "Asha", no number, "BCA" and "1" give
// "Asha--BCA-1". A student with two current enrolments appears twice under the same STUDENT_ID,
// ordered by SEM_ID.
QString currentStudentsSql() {
    return QStringLiteral(
               "SELECT STUDENT_MASTER.STUDENT_NAME || '-' || COALESCE(STUDENT_MASTER.REG_NO, '') || '-' || "
               "COURSE_MASTER.COURSE_NAME || '-' || COALESCE(SEMESTER_MASTER.SEMESTER_CODE, '') AS S_R_C, "
               "STUDENT_MASTER.STUDENT_ID FROM STUDENT_MASTER INNER JOIN STUDENT_SEM_DETAILS "
               "ON STUDENT_MASTER.STUDENT_ID = STUDENT_SEM_DETAILS.STUDENT_ID "
               "INNER JOIN COURSE_MASTER ON STUDENT_SEM_DETAILS.COURSE_ID = COURSE_MASTER.COURSE_ID "
               "INNER JOIN SEMESTER_MASTER ON STUDENT_SEM_DETAILS.SEMESTER_ID = SEMESTER_MASTER.SEMESTER_ID "
               "WHERE COURSE_MASTER.UNIVERSITY_ID = :firm AND ") +
           statusNotIn(QStringLiteral("STUDENT_SEM_DETAILS.STUDENT_STATUS"), notCurrentStatuses()) +
           QStringLiteral(" ORDER BY STUDENT_MASTER.STUDENT_NAME NULLS FIRST, STUDENT_SEM_DETAILS.SEM_ID");
}

} // namespace telvo::students
