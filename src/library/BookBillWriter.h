#pragma once
#include "library/BillSeries.h"
#include "library/BookBill.h"
#include "platform/db/Db.h"

#include <QList>
#include <stdexcept>

namespace telvo::library {

// A save or delete refused for a reason the user can act on (a copy lent, the
// bill gone meanwhile); nothing of it was written.
class BillRefused : public std::runtime_error {
public:
    explicit BillRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Saves, changes and deletes the book bills of one series (library or
// specimen), each in one transaction.
//
// A new bill takes its voucher number, its key and the numbers of its copies
// inside the saving transaction under the write lock: every copy gets the next
// accession number of the table and the next series number of its series, the
// title lines in order, so the numbers of one save run on without gaps.
//
// A stored bill is changed in place: it keeps its key and voucher number, its
// title lines are matched by their line number, and its copies keep their
// numbers and the details the accession register gave them. A line with more
// copies gets the next numbers for the new ones; a line with fewer, or a line
// taken off the bill, loses its highest-numbered copies, and only when each of
// them is on the shelf and was never lent; otherwise the whole save is refused
// naming the copy. A delete is refused the same way.
class BookBillWriter {
public:
    explicit BookBillWriter(BillSeries series, db::Db& db = db::Db::main());

    // Saves `bill` (new when it has no key); fills in its key and voucher number.
    // Throws BillRefused or db::DbError; nothing is written then.
    void save(BookBill& bill, int firmId);
    // Deletes the bill with its title lines and copies. Throws BillRefused or db::DbError.
    void remove(qint64 billId);

    // The stored bill; throws BillRefused when it is no longer on file.
    BookBill load(qint64 billId);
    // The copies of a bill, in accession order.
    QList<BookCopy> copies(qint64 billId);
    // The highest series number of the series (0 when it has no copy).
    qint64 lastSeriesNumber();

    // The normalised form of a line as it is stored (names upper case and trimmed ...).
    static BookLine normalised(const BookLine& line);

    const BillSeries& series() const { return m_series; }

private:
    struct StoredCopy {
        qint64 accessionNo = 0;
        QString code;
        qint64 lineNo = 0;
        QString libraryStatus, bankStatus;
    };

    void write(BookBill& bill, int firmId);
    // The series a save takes together, up front (after a stored bill's
    // lock): the bill's key and voucher number, the copies' accession numbers.
    QStringList seriesOfSave() const;
    // Holds the masters the bill names (supplier, subjects, firm), after a
    // stored bill's lock and before the series.
    void holdMasters(const BookBill& bill, int firmId);
    // The bill's supplier as stored: none (NULL) when no supplier is chosen.
    static QVariant vendorValue(const BookBill& bill);
    void removeLocked(qint64 billId);
    void insertBill(const BookBill& bill, int firmId);
    void updateBill(const BookBill& bill);
    void insertLine(qint64 billId, const BookLine& line, int firmId);
    void updateLine(qint64 billId, const BookLine& line, const BookLine& before);
    void addCopies(qint64 billId, const BookLine& line, qint64 count, int firmId);
    QList<StoredCopy> lockCopies(qint64 billId);
    // True when the copy is on the shelf in both senses and no loan ever named it.
    bool removable(const StoredCopy& c);
    void deleteCopy(const StoredCopy& c, const QString& refusal);
    qint64 lockHeader(qint64 billId);
    QList<BookLine> storedLines(qint64 billId);
    static void checkLines(const BookBill& bill);

    BillSeries m_series;
    db::Db& m_db;
};

} // namespace telvo::library
