/*
 * Builds the SQL for picking members and copies, reads a member's loans, and turns them into grid
 * rows and captions. The search functions return their SQL without running it and leave :p or :n
 * for the caller to bind; memberSearch also hands back the values it has already chosen. The two
 * loan queries select the same eight column names, so one reader turns either result into LoanLine
 * records, which fillLoanGrid then draws. The code reads the database without writing to it and
 * keeps no state between calls.
 */
#include "library/StudentCirculation.h"

#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Grid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace telvo::library::circulation {

// The text is put together in steps, so its binds must grow with it: a condition that names :sec,
// :cls or :firm inserts its value right beside it. The firm is read from the session when the
// search is built, so a search kept across a change of firm still looks in the old one.
Search memberSearch(bool activeOnly, qint64 classId, qint64 sectionId) {
    Search s;
    const QString listData =
        activeOnly
            ? QStringLiteral("R.LIB_REG_NO_TXT || ', ' || M.STUDENT_NAME || ', ' || M.F_NAME || ', ' || "
                             "C.COURSE_NAME || ', ' || X.SEMESTER_NAME")
            : QStringLiteral("R.LIB_REG_NO_TXT || ', ' || M.STUDENT_NAME || ', ' || M.F_NAME || ', ' || "
                             "C.COURSE_NAME || ', ' || X.SEMESTER_NAME || ', ' || S.SESSION_NAME");
    // A missing value among them would empty the whole text: each is taken as "".
    QString text = listData;
    // None of these names is part of another, so a column is wrapped once and not twice.
    // S.SESSION_NAME is missing from the active-only text, where its replacement changes nothing.
    for (const char* col : {"R.LIB_REG_NO_TXT", "M.STUDENT_NAME", "M.F_NAME", "C.COURSE_NAME",
                            "X.SEMESTER_NAME", "S.SESSION_NAME"})
        text.replace(QLatin1String(col), QStringLiteral("COALESCE(%1, '')").arg(QLatin1String(col)));
    // All four pieces go in through one arg call, which does not search the inserted text for
    // further place marks. The brackets round the two name tests matter: AND binds tighter than
    // OR, so without them the conditions appended below would narrow the membership number test
    // alone.
    s.sql =
        QStringLiteral(
            "SELECT D.SEM_ID, %1 AS LISTDATA FROM STUDENT_SEM_DETAILS D "
            "INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
            "INNER JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID "
            "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID AND C.COURSE_ID = X.COURSE_ID "
            "INNER JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID %2"
            "WHERE (%3 OR %4)")
            .arg(text,
                 activeOnly ? QString()
                            : QStringLiteral("INNER JOIN SESSION_MASTER S ON S.SESSION_ID = D.SESSION_ID "),
                 db::Dialect::ciLike(QStringLiteral("M.STUDENT_NAME"), QStringLiteral(":p")),
                 db::Dialect::ciLike(QStringLiteral("R.LIB_REG_NO_TXT"), QStringLiteral(":p")));
    // Zero means nothing chosen. The section wins because the joins already tie it to its course:
    // with class 3 and section 12 the text gets SEMESTER_ID = 12 and no test of the class.
    if (sectionId) {
        s.sql += QStringLiteral(" AND D.SEMESTER_ID = :sec");
        s.binds.insert(QStringLiteral(":sec"), sectionId);
    } else if (classId) {
        s.sql += QStringLiteral(" AND D.COURSE_ID = :cls");
        s.binds.insert(QStringLiteral(":cls"), classId);
    }
    s.sql += QStringLiteral(" AND C.UNIVERSITY_ID = :firm");
    s.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    if (activeOnly)
        s.sql += QStringLiteral(" AND UPPER(R.REG_STATUS) = 'ACTIVE'");
    // SEM_ID settles the order of equal membership numbers, so the list does not shift between
    // searches. The place of NULLs is spelled out because databases differ in their default.
    s.sql += QStringLiteral(" ORDER BY R.LIB_REG_NO NULLS FIRST, D.SEM_ID NULLS FIRST");
    return s;
}

namespace {
// Shared by the search and the lookup by number, so a copy reads the same in both. The joins are
// inner: a copy without its book or the book's subject gives no row. The closing space keeps the
// appended WHERE apart.
const char* const kCopyFrom =
    "SELECT A.ACCESSION_NO, A.ACCESSION_CODE || ' / ' || COALESCE(B.BOOK_NAME, '') AS AB "
    "FROM ACCESSION_MASTER A INNER JOIN BOOK_MASTER B ON B.BOOK_ID = A.BOOK_ID AND "
    "B.BOOK_BILL_ID = A.BOOK_BILL_ID INNER JOIN SUBJECT_MASTER J ON J.SUBJECT_ID = B.SUBJECT_ID ";
}

QString copySearchSql() {
    return QLatin1String(kCopyFrom) +
           QStringLiteral("WHERE A.STATUS_BOOK = 'A' AND A.BANK_STATUS = 'A' AND UPPER(J.MEDIUM) = 'ENGLISH' "
                          "AND (") +
           db::Dialect::ciLike(QStringLiteral("A.ACCESSION_CODE"), QStringLiteral(":p")) +
           QStringLiteral(" OR ") + db::Dialect::ciLike(QStringLiteral("B.BOOK_NAME"), QStringLiteral(":p")) +
           QStringLiteral(") ORDER BY A.ACCESSION_NO");
}

// There is no status test, so a copy out on loan can still be shown by the screen that holds its
// number; the joins of kCopyFrom still apply.
QString copySql() {
    return QLatin1String(kCopyFrom) + QStringLiteral("WHERE A.ACCESSION_NO = :n");
}

// EXISTS is used rather than a join to the loans, so an inactive member holding three copies is
// listed once, not three times.
QString staffMemberSearchSql(bool holdingBooks) {
    // The return screen also finds a member made inactive while he still holds
    // copies, so that they can come back.
    const QString member = holdingBooks
                               ? QStringLiteral("(UPPER(R.REG_STATUS) = 'ACTIVE' OR EXISTS (SELECT 1 FROM "
                                                "EMPLOYEE_BOOK_ISSUE I WHERE I.SNO = R.SNO AND I.RETURN_DATE "
                                                "IS NULL))")
                               : QStringLiteral("UPPER(R.REG_STATUS) = 'ACTIVE'");
    // The inner joins leave out a membership whose employee or designation is missing. Parts that
    // are NULL become empty but keep their dashes, so the number "L-7" with no name starts the
    // text as "L-7--".
    return QStringLiteral(
               "SELECT R.SNO, COALESCE(R.LIB_REG_NO_TXT, '') || '-' || COALESCE(E.NAME, '') || '-' || "
               "COALESCE(D.DESIG_NAME, '') AS LISTDATA FROM EMPLOYEE_LIB_REG R INNER JOIN EMPLOYEE_MASTER E "
               "ON "
               "E.SNO = R.SNO INNER JOIN DESIGNATION_MASTER D ON D.DESIG_ID = E.DESIG_ID "
               "WHERE %1 AND (%2 OR %3) "
               "ORDER BY R.LIB_REG_NO NULLS FIRST, R.SNO")
        .arg(member, db::Dialect::ciLike(QStringLiteral("E.NAME"), QStringLiteral(":p")),
             db::Dialect::ciLike(QStringLiteral("R.LIB_REG_NO_TXT"), QStringLiteral(":p")));
}

namespace {
// The specimen table carries the book's name itself, so no join to the book or subject tables is
// needed.
const char* const kSpecimenFrom =
    "SELECT S_ACCESSION_NO, ACCESSION_CODE || ' / ' || COALESCE(BOOK_NAME, '') AS AB "
    "FROM ACCESSION_MASTER_S ";
}

QString specimenCopySearchSql() {
    return QLatin1String(kSpecimenFrom) +
           QStringLiteral("WHERE STATUS_BOOK = 'A' AND BANK_STATUS = 'A' AND (") +
           db::Dialect::ciLike(QStringLiteral("ACCESSION_CODE"), QStringLiteral(":p")) +
           QStringLiteral(" OR ") + db::Dialect::ciLike(QStringLiteral("BOOK_NAME"), QStringLiteral(":p")) +
           QStringLiteral(") ORDER BY S_ACCESSION_NO");
}

QString specimenCopySql() {
    return QLatin1String(kSpecimenFrom) + QStringLiteral("WHERE S_ACCESSION_NO = :n");
}

namespace {
// Reads the columns by name, so both loan queries must keep these names. An empty result gives an
// empty list.
QList<LoanLine> readLoans(db::SqlQuery& q) {
    QList<LoanLine> out;
    while (q.next()) {
        LoanLine l;
        l.loanId = q.integer(QStringLiteral("BOOK_ISSUE_ID"));
        l.accessionNo = q.integer(QStringLiteral("ACCESSION_NO"));
        l.code = q.text(QStringLiteral("ACCESSION_CODE"));
        l.bookName = q.text(QStringLiteral("BOOK_NAME"));
        l.issued = q.date(QStringLiteral("DATE_ISSUE"));
        // Days and fine stay variants so that NULL remains distinct from a stored 0; the grid
        // shows the first as blank and the second as a number.
        l.days = q.value(QStringLiteral("DAYS_ISSUE"));
        l.fine = q.value(QStringLiteral("FINE_AMOUNT"));
        l.returned = q.date(QStringLiteral("RETURN_DATE"));
        out << l;
    }
    return out;
}
} // namespace

// Among loans of one day the higher BOOK_ISSUE_ID comes first, and loans without an issue date go
// to the end.
QList<LoanLine> memberLoans(qint64 semId, bool openOnly, db::Db& db) {
    db::SqlQuery q(db,
                   QStringLiteral("SELECT I.BOOK_ISSUE_ID, I.ACCESSION_NO, A.BOOK_NAME, A.ACCESSION_CODE, "
                                  "I.DATE_ISSUE, I.DAYS_ISSUE, I.FINE_AMOUNT, I.RETURN_DATE "
                                  "FROM STUDENT_BOOK_ISSUE I INNER JOIN ACCESSION_MASTER A ON "
                                  "A.ACCESSION_NO = I.ACCESSION_NO WHERE I.SEM_ID = :s%1 "
                                  "ORDER BY I.DATE_ISSUE DESC NULLS LAST, I.BOOK_ISSUE_ID DESC")
                       .arg(openOnly ? QStringLiteral(" AND I.RETURN_DATE IS NULL") : QString()));
    q.bind(QStringLiteral(":s"), semId).exec();
    return readLoans(q);
}

// Library and specimen copies are numbered in separate tables but share the loan's ACCESSION_NO
// column. Without the ISSUE_TYPE test, a library loan of copy 15 would also be joined to specimen
// copy 15 and shown under the wrong title.
QList<LoanLine> staffLoans(qint64 sno, bool specimen, bool openOnly, db::Db& db) {
    db::SqlQuery q(
        db, QStringLiteral("SELECT I.BOOK_ISSUE_ID, I.ACCESSION_NO, A.BOOK_NAME, A.ACCESSION_CODE, "
                           "I.DATE_ISSUE, I.DAYS_ISSUE, I.FINE_AMOUNT, I.RETURN_DATE "
                           "FROM EMPLOYEE_BOOK_ISSUE I INNER JOIN %1 A ON A.%2 = I.ACCESSION_NO "
                           "WHERE I.SNO = :s AND I.ISSUE_TYPE = :t%3 "
                           "ORDER BY I.DATE_ISSUE DESC NULLS LAST, I.BOOK_ISSUE_ID DESC")
                .arg(specimen ? QStringLiteral("ACCESSION_MASTER_S") : QStringLiteral("ACCESSION_MASTER"),
                     specimen ? QStringLiteral("S_ACCESSION_NO") : QStringLiteral("ACCESSION_NO"),
                     openOnly ? QStringLiteral(" AND I.RETURN_DATE IS NULL") : QString()));
    q.bind(QStringLiteral(":s"), sno)
        .bind(QStringLiteral(":t"),
              specimen ? QStringLiteral("Specimen Books") : QStringLiteral("Library Books"))
        .exec();
    return readLoans(q);
}

// Old rows are dropped before the columns and headings are set, so the grid can be filled again
// after every pick.
void fillLoanGrid(QTableWidget* grid, const QList<LoanLine>& loans, const QString& lastHeading,
                  int bookBlanks) {
    grid->clearContents();
    grid->setRowCount(0);
    grid->setColumnCount(6);
    ui::setGridHeaders(grid,
                       {QStringLiteral("BOOK"), QStringLiteral("ISSUE ON"), QStringLiteral("DAYS"),
                        QStringLiteral("FINE AMT"), QStringLiteral("RETURN ON"), lastHeading},
                       {bookBlanks, 4, 0, 0, 0, 0});
    // A missing part becomes one space, which keeps the " / " in place, so a copy without a code
    // still shows its title after the slash.
    auto orBlank = [](const QString& s) { return s.isEmpty() ? QStringLiteral(" ") : s; };
    auto dateText = [](const QDate& d) {
        return d.isValid() ? d.toString(QStringLiteral("dd-MMM-yyyy")) : QStringLiteral(" ");
    };
    int r = 0;
    for (const LoanLine& l : loans) {
        grid->insertRow(r);
        ui::setGridText(grid, r, 0, orBlank(l.code) + QStringLiteral(" / ") + orBlank(l.bookName));
        ui::setGridText(grid, r, 1, dateText(l.issued));
        ui::setGridText(grid, r, 2, l.days.isNull() ? QStringLiteral(" ") : ui::storedNumberText(l.days));
        ui::setGridText(grid, r, 3,
                        l.fine.isNull() ? QStringLiteral(" ") : Money::fromVariant(l.fine).toString());
        ui::setGridText(grid, r, 4, dateText(l.returned));
        ui::setGridText(grid, r, 5, QString::number(l.accessionNo));
        // The row data is the loan's key, not the accession number shown in the last column: the
        // same copy can appear in several loans of one member.
        ui::setGridRowData(grid, r, l.loanId);
        ++r;
    }
}

// Course, section and membership are left joins, so a gap in one of them leaves a blank in the
// caption instead of losing it all. A database error is swallowed here and gives the same empty
// text as an unknown SEM_ID.
QString memberCaption(qint64 semId, CaptionFor screen) {
    try {
        db::SqlQuery q(QStringLiteral(
            "SELECT R.LIB_REG_NO_TXT, M.F_NAME, C.COURSE_NAME, X.SEMESTER_NAME FROM STUDENT_SEM_DETAILS D "
            "INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
            "LEFT JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID "
            "LEFT JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID "
            "LEFT JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID WHERE D.SEM_ID = :s"));
        q.bind(QStringLiteral(":s"), semId).exec();
        if (!q.next())
            return QString();
        const QString tail =
            QStringLiteral("Father's Name : %1, %2 : %3, %4")
                .arg(q.text(QStringLiteral("F_NAME")),
                     screen == CaptionFor::BookBank ? QStringLiteral("Course Name") : QStringLiteral("Class"),
                     q.text(QStringLiteral("COURSE_NAME")), q.text(QStringLiteral("SEMESTER_NAME")));
        switch (screen) {
        case CaptionFor::Issue:
            // The tail is added after arg has run, so a percent sign in a name is not taken for a
            // place mark.
            return QStringLiteral("ISSUE Reg No : %1, ").arg(q.text(QStringLiteral("LIB_REG_NO_TXT"))) + tail;
        case CaptionFor::Return:
            return QStringLiteral("RETURN ") + tail;
        case CaptionFor::BookBank:
            // The book bank adds no prefix, so it leaves the switch and returns the tail alone.
            break;
        }
        return tail;
    } catch (const db::DbError&) {
        return QString();
    }
}

} // namespace telvo::library::circulation
