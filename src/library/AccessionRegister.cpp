/*
 * Reads and updates the register of book copies, for the library or for specimens. A
 * RegisterDescriptor carries the differences, and its BillSeries names the tables and keys from
 * which the SQL is put together. Three levels are joined: a copy belongs to a purchase line, and
 * the line to a bill. save writes the fields held on the copy, while applyPick changes subject,
 * author or publisher on the line.
 */
#include "library/AccessionRegister.h"

#include "platform/core/AmountBound.h"
#include "platform/core/Dates.h"
#include "platform/db/MasterHold.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

namespace telvo::library {

RegisterDescriptor RegisterDescriptor::library(const QString& institutionKind) {
    RegisterDescriptor d;
    d.windowName = QStringLiteral("frmAccessionMaster");
    d.caption = QStringLiteral("Accession Master...");
    d.saveQuestion = QStringLiteral("Do you want to save Accession No. '");
    d.hint = QStringLiteral(
        "Select a Record and 'Right Click' to Save (Title, Edition, Pages, Vol, Price, ISDN No, "
        "Rack No are editable)");
    d.series = BillSeries::library(institutionKind);
    return d;
}

// With isbnAndRack off, load does not select RECORD_INFO and LOCATION, and save does not write
// them. Both must test the same flag, or a row would be saved with values that were never read.
RegisterDescriptor RegisterDescriptor::specimen() {
    RegisterDescriptor d;
    d.windowName = QStringLiteral("frmAccessionMasterSpecimen");
    d.caption = QStringLiteral("Accession Master (Specimen)...");
    d.saveQuestion = QStringLiteral("Do you want to save Accession No. (Speciman) '");
    d.hint = QStringLiteral(
        "Select a Record and 'Right Click' to Save (Title, Edition, Pages, Vol, Price are editable)");
    d.series = BillSeries::specimenBooks();
    d.isbnAndRack = false;
    d.remarkEditable = true;
    d.pagesFromLine = true;
    return d;
}

AccessionRegister::AccessionRegister(RegisterDescriptor d, db::Db& db) : m_d(std::move(d)), m_db(db) {}

// The joins are all inner ones: a copy is listed only if its line, bill, subject and vendor all
// exist.
QList<RegisterRow> AccessionRegister::load() {
    const BillSeries& s = m_d.series;
    // The alias from which PAGE and VOLUME are read: L is the purchase line, A the copy itself.
    const QString pageFrom = m_d.pagesFromLine ? QStringLiteral("L") : QStringLiteral("A");
    QString sql =
        QStringLiteral(
            "SELECT A.%1 AS COPY_NO, A.ACCESSION_CODE, A.STATUS_BOOK, A.BANK_STATUS, S.SUBJECT_NAME, "
            "L.AUTHOR, A.BOOK_NAME, A.EDITION, L.PUBLICATION_NAME, %2.PAGE AS PAGES, %2.VOLUME AS VOL, "
            "V.VENDOR_NAME, A.MRP, B.ORDER_NO, B.ORDER_DATE, B.VOUCHER_NO, B.BILL_NO, B.BILL_DATE, "
            "A.ACCESSION_REMARK%3 "
            "FROM %4 A INNER JOIN %5 L ON L.%6 = A.%6 AND L.%7 = A.%7 "
            "INNER JOIN %8 B ON B.%6 = L.%6 "
            "INNER JOIN SUBJECT_MASTER S ON S.SUBJECT_ID = L.SUBJECT_ID "
            "INNER JOIN VENDOR_MASTER V ON V.VENDOR_ID = B.VENDER_ID")
            .arg(s.copyKey, pageFrom,
                 m_d.isbnAndRack ? QStringLiteral(", A.RECORD_INFO, A.LOCATION") : QString(), s.copyTable,
                 s.lineTable, s.billKey, s.lineKey, s.billTable);
    // An empty condition means that the series needs no filter, and every copy in the table is
    // considered.
    const QString cond = s.seriesCondition(QStringLiteral("A"));
    if (!cond.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond;
    sql += QStringLiteral(" ORDER BY A.ACCESSION_NUM NULLS FIRST");
    db::SqlQuery q(m_db, sql);
    q.exec();
    QList<RegisterRow> rows;
    // A missing date becomes empty text in the row.
    const auto dateText = [&q](const char* col) {
        const QDate d = q.date(QLatin1String(col));
        return d.isValid() ? formatDate(d) : QString();
    };
    while (q.next()) {
        RegisterRow r;
        r.accessionNo = q.integer(QStringLiteral("COPY_NO"));
        r.code = q.text(QStringLiteral("ACCESSION_CODE"));
        // Both flags must be "A"; a copy with "A" in only one of them is not available.
        r.available = q.text(QStringLiteral("STATUS_BOOK")) == QLatin1String("A") &&
                      q.text(QStringLiteral("BANK_STATUS")) == QLatin1String("A");
        r.subject = q.text(QStringLiteral("SUBJECT_NAME"));
        r.author = q.text(QStringLiteral("AUTHOR"));
        r.title = q.text(QStringLiteral("BOOK_NAME"));
        r.edition = q.text(QStringLiteral("EDITION"));
        r.publication = q.text(QStringLiteral("PUBLICATION_NAME"));
        r.pages = q.text(QStringLiteral("PAGES"));
        r.volume = q.text(QStringLiteral("VOL"));
        r.source = q.text(QStringLiteral("VENDOR_NAME"));
        // MRP is kept in paise: 12550 is a price of 125 rupees and 50 paise.
        r.price = Money::fromPaise(q.integer(QStringLiteral("MRP"))).toString();
        r.orderNo = q.text(QStringLiteral("ORDER_NO"));
        r.orderDate = dateText("ORDER_DATE");
        // Voucher 12 with bill 345 reads "12/345". The slash is there even when one side is empty.
        r.bill = q.text(QStringLiteral("VOUCHER_NO")) + QLatin1Char('/') + q.text(QStringLiteral("BILL_NO"));
        r.billDate = dateText("BILL_DATE");
        r.remark = q.text(QStringLiteral("ACCESSION_REMARK"));
        if (m_d.isbnAndRack) {
            r.isbn = q.text(QStringLiteral("RECORD_INFO"));
            r.rack = q.text(QStringLiteral("LOCATION"));
        }
        rows << r;
    }
    return rows;
}

// Checks every price first and only then starts to write, so one price past the bound stops the
// whole list. Subject, author and publisher in the rows are not written here; they change through
// applyPick.
void AccessionRegister::save(const QList<RegisterRow>& rows) {
    const BillSeries& s = m_d.series;
    QString sql =
        QStringLiteral("UPDATE %1 SET BOOK_NAME = :t, EDITION = :e, PAGE = :p, VOLUME = :v, MRP = :m, "
                       "ACCESSION_REMARK = :r")
            .arg(s.copyTable);
    if (m_d.isbnAndRack)
        sql += QStringLiteral(", RECORD_INFO = :i, LOCATION = :l");
    sql += QStringLiteral(" WHERE %1 = :n").arg(s.copyKey);
    // A price is read exactly, never cut: past the program's bound nothing is saved.
    for (const RegisterRow& r : rows)
        if (!typedWithinAmountBound(r.price))
            throw db::DbError(
                db::kGenericDbError,
                QStringLiteral("The price of %1 can be at most %2 rupees.")
                    .arg(r.code.isEmpty() ? QString::number(r.accessionNo) : r.code, largestAmountText()));
    // The work may be run again from its start, so the query is prepared inside and nothing is
    // carried over from an earlier try.
    db::withRetry(m_db, [&] {
        db::SqlQuery q(m_db);
        q.prepare(sql);
        // One prepared statement serves all rows, so each pass must bind every placeholder anew;
        // one left out would not get this row's value.
        for (const RegisterRow& r : rows) {
            q.bind(QStringLiteral(":t"), r.title.trimmed());
            q.bind(QStringLiteral(":e"), r.edition.trimmed());
            q.bind(QStringLiteral(":p"), r.pages.trimmed());
            q.bind(QStringLiteral(":v"), r.volume.trimmed());
            q.bind(QStringLiteral(":m"), Money::leading(r.price));
            q.bind(QStringLiteral(":r"), r.remark.trimmed());
            if (m_d.isbnAndRack) {
                q.bind(QStringLiteral(":i"), r.isbn.trimmed());
                q.bind(QStringLiteral(":l"), r.rack.trimmed());
            }
            q.bind(QStringLiteral(":n"), r.accessionNo);
            q.exec();
            // The key names one copy, so a count of 0 means that it is gone. The throw ends the
            // loop, and the rows after it are not reached.
            if (q.numRowsAffected() != 1)
                throw db::DbError(
                    db::kGenericDbError,
                    QStringLiteral("Accession No. '%1' is no longer on file: another workstation deleted it.")
                        .arg(r.code));
        }
    });
}

// Changes the purchase line behind a copy, not the copy, so every copy of that line takes the new
// value: with five copies on a line, one pick shows on all five. Returns false when no line was
// changed.
bool AccessionRegister::applyPick(qint64 accessionNo, Pick what, const QString& name, qint64 key) {
    const BillSeries& s = m_d.series;
    QString set;
    QVariant value;
    // A subject is stored by its key and the name is ignored; author and publisher are stored as
    // trimmed text and the key is ignored.
    switch (what) {
    case Pick::Subject:
        set = QStringLiteral("SUBJECT_ID");
        value = key;
        break;
    case Pick::Author:
        set = QStringLiteral("AUTHOR");
        value = name.trimmed();
        break;
    case Pick::Publisher:
        set = QStringLiteral("PUBLICATION_NAME");
        value = name.trimmed();
        break;
    }
    return db::withRetry(m_db, [&] {
        // A subject picked is held until the line names it: deleted
        // meanwhile, nothing is changed.
        if (what == Pick::Subject)
            db::MasterHold::holdNamed(m_db, s.lineTable, QVariantMap{{QStringLiteral("SUBJECT_ID"), value}});
        // The copy leads to its line through the bill key and the line key together; both must
        // match. Table and column names are put into the text because they cannot be bound, while
        // the picked value and the accession number are bound.
        const int n =
            db::SqlQuery::run(m_db,
                              QStringLiteral("UPDATE %1 SET %2 = :v WHERE EXISTS (SELECT 1 FROM %3 A "
                                             "WHERE A.%4 = :n AND A.%5 = %1.%5 AND "
                                             "A.%6 = %1.%6)")
                                  .arg(s.lineTable, set, s.copyTable, s.copyKey, s.billKey, s.lineKey),
                              {{QStringLiteral(":v"), value}, {QStringLiteral(":n"), accessionNo}});
        // Counts lines, not copies, so 1 is the expected result however many copies the line has.
        return n == 1;
    });
}

} // namespace telvo::library
