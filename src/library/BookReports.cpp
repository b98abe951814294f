/*
 * Builds the SQL, bound values and titles of the library reports from a BillSeries, which supplies
 * the table and key names. The query builders collect conditions in a list, let addCriterion bind
 * the chosen text, and put whereClause behind a select that ends in joins. Only counts runs
 * anything, on the database it is given. The aliases A, L, B, S and V set in joins are relied on
 * by the column names elsewhere.
 */
#include "library/BookReports.h"

#include "platform/db/SqlQuery.h"

namespace telvo::library {

namespace {

// The joins are inner, so a copy appears only when its line, bill, subject and vendor are all
// found. The bill's column is spelled VENDER_ID and the vendor's VENDOR_ID; both spellings are
// needed.
QString joins(const BillSeries& s) {
    return QStringLiteral("FROM %1 A INNER JOIN %2 L ON L.%3 = A.%3 AND L.%4 = A.%4 "
                          "INNER JOIN %5 B ON B.%3 = L.%3 "
                          "INNER JOIN SUBJECT_MASTER S ON S.SUBJECT_ID = L.SUBJECT_ID "
                          "INNER JOIN VENDOR_MASTER V ON V.VENDOR_ID = B.VENDER_ID")
        .arg(s.copyTable, s.lineTable, s.billKey, s.lineKey, s.billTable);
}

// The column a criterion compares with the list's text (whole value, without regard to case).
QString criterionColumn(BookReports::Criterion c) {
    switch (c) {
    case BookReports::Criterion::Subject:
        return QStringLiteral("S.SUBJECT_NAME");
    case BookReports::Criterion::Author:
        return QStringLiteral("L.AUTHOR");
    case BookReports::Criterion::Source:
        return QStringLiteral("V.VENDOR_NAME");
    case BookReports::Criterion::Publication:
        return QStringLiteral("L.PUBLICATION_NAME");
    case BookReports::Criterion::Title:
        return QStringLiteral("L.BOOK_NAME");
    case BookReports::Criterion::Language:
        return QStringLiteral("A.MEDIUM");
    case BookReports::Criterion::All:
        break;
    }
    return {};
}

// Criterion All has no column, so neither a condition nor a bind is added: :crit is bound only
// when the statement contains it.
void addCriterion(QStringList& where, QVariantMap& binds, BookReports::Criterion c, const QString& text) {
    const QString col = criterionColumn(c);
    if (col.isEmpty())
        return;
    where << QStringLiteral("UPPER(%1) = UPPER(:crit)").arg(col);
    binds.insert(QStringLiteral(":crit"), text);
}

// The parts are joined with AND, so a part holding an OR must bring its own parentheses. An empty
// list gives an empty string, leaving the statement without a WHERE.
QString whereClause(const QStringList& where) {
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

// These must stay the plain columns of groupedSelect: a selected column has to be either grouped
// or aggregated.
const QString kGroupColumns =
    QStringLiteral("S.SUBJECT_NAME, L.AUTHOR, L.BOOK_NAME, L.PUBLICATION_NAME, L.RATE_UNIT, A.MEDIUM");
// The same columns in the list's order, an empty value first as the lowest.
const QString kOrderColumns = QStringLiteral("S.SUBJECT_NAME NULLS FIRST, L.AUTHOR NULLS FIRST, L.BOOK_NAME "
                                             "NULLS FIRST, L.PUBLICATION_NAME NULLS FIRST, "
                                             "L.RATE_UNIT NULLS FIRST, A.MEDIUM NULLS FIRST");

QString groupedSelect(const BillSeries& s) {
    return QStringLiteral(
               "SELECT S.SUBJECT_NAME AS subject_name, L.AUTHOR AS author, L.BOOK_NAME AS book_name, "
               "L.PUBLICATION_NAME AS publication_name, L.RATE_UNIT AS rate_unit, A.MEDIUM AS medium, "
               "COUNT(A.%1) AS QTY ")
               .arg(s.copyKey) +
           joins(s);
}

QString detailTitle(const BillSeries& s, BookReports::Criterion c, const QString& text) {
    const QString base =
        s.specimen ? QStringLiteral("SPECIMEN STOCK DETAIL") : QStringLiteral("STOCK DETAIL");
    return c == BookReports::Criterion::All ? base : base + QStringLiteral(" FOR ") + text;
}

} // namespace

report::ReportQuery BookReports::stock(const BillSeries& s, bool availableOnly, Criterion c,
                                       const QString& text) {
    report::ReportQuery q;
    QStringList where;
    const QString series = s.seriesCondition(QStringLiteral("A"));
    if (!series.isEmpty())
        where << series;
    if (availableOnly)
        where << QStringLiteral("A.BANK_STATUS = 'A' AND A.STATUS_BOOK = 'A'");
    addCriterion(where, q.binds, c, text);
    // The copy key's alias depends on the series, S_accession_no for specimens and accession_no
    // otherwise, so whatever reads the rows must use the matching name.
    q.sql =
        QStringLiteral(
            "SELECT A.%1 AS %2, A.ACCESSION_CODE, A.ACCESSION_NUM, A.STATUS_BOOK, A.BANK_STATUS, "
            "S.SUBJECT_NAME AS subject_name, L.AUTHOR AS author, L.BOOK_NAME AS book_name, "
            "L.EDITION AS edition, L.PUBLICATION_NAME AS publication_name, L.PAGE AS page, "
            "L.VOLUME AS volume, V.VENDOR_NAME, L.RATE_UNIT AS rate_unit, B.ORDER_NO, B.ORDER_DATE, "
            "B.VOUCHER_NO, B.BILL_NO AS bill_no, B.BILL_DATE AS bill_date, B.SHOP_NAME AS shop_name ")
            .arg(s.copyKey, s.specimen ? QStringLiteral("S_accession_no") : QStringLiteral("accession_no")) +
        joins(s) + whereClause(where) + QStringLiteral(" ORDER BY A.ACCESSION_NUM NULLS FIRST");
    q.title = detailTitle(s, c, text);
    return q;
}

report::ReportQuery BookReports::stockAtLoad(const BillSeries& s) {
    report::ReportQuery q = stock(s, false, Criterion::All, {});
    q.title = s.specimen ? QStringLiteral("STOCK OF SPECIMEN BOOKS AVAILABLE IN LIBRARY")
                         : QStringLiteral("STOCK OF BOOKS AVAILABLE IN LIBRARY");
    return q;
}

// The conditions are those of stock, but equal rows fall into one with their number in QTY: three
// copies alike in all six columns give one row with QTY 3, and a different rate alone starts
// another row.
report::ReportQuery BookReports::summary(const BillSeries& s, bool availableOnly, Criterion c,
                                         const QString& text) {
    report::ReportQuery q;
    QStringList where;
    const QString series = s.seriesCondition(QStringLiteral("A"));
    if (!series.isEmpty())
        where << series;
    if (availableOnly)
        where << QStringLiteral("A.BANK_STATUS = 'A' AND A.STATUS_BOOK = 'A'");
    addCriterion(where, q.binds, c, text);
    q.sql = groupedSelect(s) + whereClause(where) + QStringLiteral(" GROUP BY ") + kGroupColumns +
            QStringLiteral(" ORDER BY ") + kOrderColumns;
    q.title = detailTitle(s, c, text);
    return q;
}

report::ReportQuery BookReports::summaryAtLoad(const BillSeries& s) {
    report::ReportQuery q = summary(s, false, Criterion::All, {});
    q.title = QStringLiteral("STOCK OF BOOKS AVAILABLE IN LIBRARY");
    return q;
}

// The series object only lends its table and key names here; its seriesCondition is not asked for,
// which is what keeps both series in.
report::ReportQuery BookReports::damaged(bool permanent, Criterion c, const QString& text) {
    // Both series are counted together.
    const BillSeries s = BillSeries::library(QStringLiteral("SCHOOL"));
    report::ReportQuery q;
    QStringList where{permanent ? QStringLiteral("A.BANK_STATUS = 'P' AND A.STATUS_BOOK = 'P'")
                                : QStringLiteral("A.BANK_STATUS = 'D' AND A.STATUS_BOOK = 'D'")};
    addCriterion(where, q.binds, c, text);
    q.sql = groupedSelect(s) + whereClause(where) + QStringLiteral(" GROUP BY ") + kGroupColumns +
            QStringLiteral(" ORDER BY ") + kOrderColumns;
    // Subject "Physics" with permanent false is titled "DAMAGED BOOKS DETAIL FOR Physics", while
    // All gives plain "DAMAGED BOOKS"; the permanent title has DETAIL in both cases.
    const QString base =
        permanent ? QStringLiteral("PERMANENTLY DAMAGED BOOKS DETAIL") : QStringLiteral("DAMAGED BOOKS");
    if (c == Criterion::All)
        q.title = base;
    else
        q.title =
            (permanent ? base : QStringLiteral("DAMAGED BOOKS DETAIL")) + QStringLiteral(" FOR ") + text;
    return q;
}

BookReports::Counts BookReports::counts(const BillSeries& s, db::Db& db) {
    // No alias here: the counts read the copy table alone, so a copy without a matching subject or
    // vendor counts too.
    const QString series = s.seriesCondition();
    const auto countWhere = [&](const QString& cond) {
        QStringList where;
        if (!series.isEmpty())
            where << series;
        if (!cond.isEmpty())
            where << cond;
        return db::SqlQuery::scalar(db,
                                    QStringLiteral("SELECT COUNT(%1) FROM %2").arg(s.copyKey, s.copyTable) +
                                        whereClause(where))
            .toLongLong();
    };
    Counts c;
    c.total = countWhere({});
    c.libraryIssued = countWhere(QStringLiteral("STATUS_BOOK = 'I'"));
    c.bankIssued = countWhere(QStringLiteral("BANK_STATUS = 'I'"));
    // A copy issued in both columns counts once: with 3 library issues, 2 bank issues and 1 copy
    // in both, the result is 4, not 5. The parentheses keep the OR inside the AND with the series
    // condition.
    c.issued = countWhere(QStringLiteral("(STATUS_BOOK = 'I' OR BANK_STATUS = 'I')"));
    c.available = countWhere(QStringLiteral("BANK_STATUS = 'A' AND STATUS_BOOK = 'A'"));
    return c;
}

} // namespace telvo::library
