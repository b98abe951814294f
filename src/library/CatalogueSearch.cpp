/*
 * Finds library copies by the criteria ticked, names the students holding a copy, and supplies the
 * statements for the pick lists. search and holders each build one statement, bind its values, run
 * it on the database given to the constructor and copy the rows into plain structs. lookup runs
 * nothing: it hands back the SQL with the column names and the message for an empty result. A
 * hit's accessionNo is the key that holders takes.
 */
#include "library/CatalogueSearch.h"

#include "library/BillSeries.h"
#include "library/LoanTables.h"
#include "platform/core/TypedText.h"
#include "platform/db/LikePattern.h"
#include "platform/db/SqlQuery.h"

namespace telvo::library {

bool CatalogueHit::unavailable() const {
    return libraryStatus == QLatin1String("I") || libraryStatus == QLatin1String("P") ||
           bankStatus == QLatin1String("I") || bankStatus == QLatin1String("D");
}

// With nothing ticked there is no WHERE, and every copy that survives the inner joins is returned.
QList<CatalogueHit> CatalogueSearch::search(const CatalogueCriteria& c) {
    QStringList where;
    QVariantMap binds;
    int n = 0;
    // A criterion is present when its optional is set, so a ticked but empty text still adds a
    // condition. The column comes from the literals below and goes into the SQL; the typed text
    // goes only into binds.
    const auto add = [&](const std::optional<QString>& text, const char* column) {
        if (!text)
            return;
        // The numbers follow the criteria present, not a fixed position: author and rack alone
        // become :c0 and :c1.
        const QString p = QStringLiteral(":c%1").arg(n++);
        if (c.like) {
            where << db::Dialect::ciLike(QLatin1String(column), p);
            // The % is added after likeText has dealt with the text, so the pattern stays open at
            // its end: phys also finds Physics.
            binds.insert(p, db::likeText(text->trimmed(), db::Wildcards::Kept) + QLatin1Char('%'));
        } else {
            where << QStringLiteral("UPPER(%1) = UPPER(%2)").arg(QLatin1String(column), p);
            binds.insert(p, text->trimmed());
        }
    };
    add(c.author, "L.AUTHOR");
    add(c.accessionCode, "A.ACCESSION_CODE");
    add(c.bookName, "A.BOOK_NAME");
    add(c.subject, "S.SUBJECT_NAME");
    add(c.isbn, "A.RECORD_INFO");
    add(c.rack, "A.LOCATION");
    // One bill date without the other adds no condition.
    if (c.billFrom && c.billTo) {
        where << QStringLiteral("B.BILL_DATE BETWEEN :from AND :to");
        binds.insert(QStringLiteral(":from"), *c.billFrom);
        binds.insert(QStringLiteral(":to"), *c.billTo);
    }
    QString sql = QStringLiteral(
        "SELECT L.AUTHOR, A.BOOK_NAME, A.ACCESSION_CODE, S.SUBJECT_NAME, A.MEDIUM, A.MRP, A.STATUS_BOOK, "
        "A.BANK_STATUS, A.ACCESSION_NO, A.RECORD_INFO, A.LOCATION FROM ACCESSION_MASTER A "
        "INNER JOIN BOOK_MASTER L ON L.BOOK_BILL_ID = A.BOOK_BILL_ID AND L.BOOK_ID = A.BOOK_ID "
        "INNER JOIN BOOK_BILL_MASTER B ON B.BOOK_BILL_ID = L.BOOK_BILL_ID "
        "INNER JOIN SUBJECT_MASTER S ON S.SUBJECT_ID = L.SUBJECT_ID");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // The accession number comes last so that copies of one title and author keep a fixed order.
    sql += QStringLiteral(" ORDER BY A.BOOK_NAME NULLS FIRST, L.AUTHOR NULLS FIRST, A.ACCESSION_NO");
    db::SqlQuery q(m_db, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QList<CatalogueHit> out;
    while (q.next()) {
        CatalogueHit h;
        h.author = q.text(QStringLiteral("AUTHOR"));
        h.bookName = q.text(QStringLiteral("BOOK_NAME"));
        h.code = q.text(QStringLiteral("ACCESSION_CODE"));
        h.subject = q.text(QStringLiteral("SUBJECT_NAME"));
        h.medium = q.text(QStringLiteral("MEDIUM"));
        // MRP is read as whole paise, so 12550 stands for 125.50 rupees.
        h.mrp = Money::fromPaise(q.integer(QStringLiteral("MRP"))).toString();
        h.libraryStatus = q.text(QStringLiteral("STATUS_BOOK"));
        h.bankStatus = q.text(QStringLiteral("BANK_STATUS"));
        h.accessionNo = q.integer(QStringLiteral("ACCESSION_NO"));
        h.isbn = q.text(QStringLiteral("RECORD_INFO"));
        h.rack = q.text(QStringLiteral("LOCATION"));
        out << h;
    }
    return out;
}

QList<CopyHolder> CatalogueSearch::holders(qint64 accessionNo) {
    QStringList parts;
    // Each loan table adds one SELECT of the same six columns, as UNION ALL requires; the parts
    // differ in the table, its issue date column and the source word, which goes in as a literal.
    for (const LoanTable& t : loanTables(m_db, BillSeries::library(QStringLiteral("SCHOOL")))) {
        if (t.source == QLatin1String("Staff"))
            continue; // loans to employees are not shown here
        // A RETURN_DATE still null marks the loan as open. The inner joins follow the loan's
        // SEM_ID to the enrolment, student, class and library registration; a loan missing one of
        // these gives no row.
        parts << QStringLiteral("SELECT I.%1 AS DATE_ISSUE, M.STUDENT_NAME, C.COURSE_NAME, X.SEMESTER_NAME, "
                                "'%2' AS SOURCE, R.LIB_REG_NO FROM %3 I "
                                "INNER JOIN STUDENT_SEM_DETAILS D ON D.SEM_ID = I.SEM_ID "
                                "INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
                                "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID "
                                "INNER JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID AND "
                                "X.COURSE_ID = C.COURSE_ID "
                                "INNER JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID "
                                "WHERE I.ACCESSION_NO = :n AND I.RETURN_DATE IS NULL")
                     .arg(t.issueDate, t.source, t.table);
    }
    QList<CopyHolder> out;
    // Without a loan table the joined text would be an empty statement, so nothing is run.
    if (parts.isEmpty())
        return out;
    db::SqlQuery q(m_db, parts.join(QStringLiteral(" UNION ALL ")));
    // The parts all use the same :n, so one bind serves the whole union.
    q.bind(QStringLiteral(":n"), accessionNo).exec();
    while (q.next()) {
        CopyHolder h;
        h.issued = q.date(QStringLiteral("DATE_ISSUE"));
        h.student = ui::storedNumberText(q.value(QStringLiteral("LIB_REG_NO"))) + QStringLiteral(" / ") +
                    q.text(QStringLiteral("STUDENT_NAME"));
        h.course = q.text(QStringLiteral("COURSE_NAME"));
        h.section = q.text(QStringLiteral("SEMESTER_NAME"));
        h.source = q.text(QStringLiteral("SOURCE"));
        out << h;
    }
    return out;
}

// Every statement calls its key K and takes one bind, :p, so a caller can treat all six alike.
// Author, ISBN and rack are grouped to show each value once with its smallest key: an author found
// under bills 4, 9 and 12 gets K 4.
CatalogueSearch::LookupQuery CatalogueSearch::lookup(Lookup what) {
    switch (what) {
    case Lookup::Author:
        return {QStringLiteral("SELECT AUTHOR, MIN(BOOK_BILL_ID) AS K FROM BOOK_MASTER WHERE ") +
                    db::Dialect::ciLike(QStringLiteral("AUTHOR"), QStringLiteral(":p")) +
                    QStringLiteral(" GROUP BY AUTHOR ORDER BY AUTHOR NULLS FIRST"),
                QStringLiteral("AUTHOR"), QStringLiteral("K"), QStringLiteral("No such Author...")};
    case Lookup::Accession:
        return {QStringLiteral("SELECT ACCESSION_CODE, ACCESSION_NO AS K FROM ACCESSION_MASTER WHERE ") +
                    db::Dialect::ciLike(QStringLiteral("ACCESSION_CODE"), QStringLiteral(":p")) +
                    QStringLiteral(" ORDER BY ACCESSION_CODE NULLS FIRST"),
                QStringLiteral("ACCESSION_CODE"), QStringLiteral("K"),
                QStringLiteral("No such Accession...")};
    // Titles are not grouped: a title with three copies is listed three times, each row with its
    // own ACCESSION_NO as key.
    case Lookup::BookName:
        return {QStringLiteral("SELECT BOOK_NAME, ACCESSION_NO AS K FROM ACCESSION_MASTER WHERE ") +
                    db::Dialect::ciLike(QStringLiteral("BOOK_NAME"), QStringLiteral(":p")) +
                    QStringLiteral(" ORDER BY BOOK_NAME NULLS FIRST, ACCESSION_NO"),
                QStringLiteral("BOOK_NAME"), QStringLiteral("K"), QStringLiteral("No such Book...")};
    case Lookup::Subject:
        return {QStringLiteral("SELECT SUBJECT_NAME, SUBJECT_ID AS K FROM SUBJECT_MASTER WHERE ") +
                    db::Dialect::ciLike(QStringLiteral("SUBJECT_NAME"), QStringLiteral(":p")) +
                    QStringLiteral(" ORDER BY SUBJECT_NAME NULLS FIRST, SUBJECT_ID"),
                QStringLiteral("SUBJECT_NAME"), QStringLiteral("K"), QStringLiteral("No such Subject...")};
    case Lookup::Isbn:
        return {QStringLiteral("SELECT RECORD_INFO, MIN(ACCESSION_NO) AS K FROM ACCESSION_MASTER WHERE ") +
                    db::Dialect::ciLike(QStringLiteral("RECORD_INFO"), QStringLiteral(":p")) +
                    QStringLiteral(" GROUP BY RECORD_INFO ORDER BY RECORD_INFO NULLS FIRST"),
                QStringLiteral("RECORD_INFO"), QStringLiteral("K"), QStringLiteral("No such ISBN No...")};
    case Lookup::Rack:
        return {QStringLiteral("SELECT LOCATION, MIN(ACCESSION_NO) AS K FROM ACCESSION_MASTER WHERE ") +
                    db::Dialect::ciLike(QStringLiteral("LOCATION"), QStringLiteral(":p")) +
                    QStringLiteral(" GROUP BY LOCATION ORDER BY LOCATION NULLS FIRST"),
                QStringLiteral("LOCATION"), QStringLiteral("K"), QStringLiteral("No such Rack...")};
    }
    // Reached only by a value outside the enum; all four strings are then empty.
    return {};
}

} // namespace telvo::library
