#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <stdexcept>

namespace telvo::library {

// One copy on a book bank voucher.
struct BankLine {
    qint64 lineId = 0; // BOOK_ISSUE_DTL_ID as stored (0 for a new line)
    qint64 accessionNo = 0;
    QString copyText; // accession code and title, for messages and grids
    Money rate;       // Rate: the copy's price
    Money charge;     // RATE_PER: the book bank charge
    Money extra;      // EXTRA_DEPOSIT
    Money deposit;    // TOT_AMT
    QString remark;
    QDate issued;   // ISSUE_DATE of the line, or none
    QDate returned; // RETURN_DATE, none while the copy is out
    Money refund;   // RETURN_AMT
    QString returnRemark;
};

// A voucher as stored.
struct BankVoucher {
    qint64 id = 0;
    qint64 number = 0;
    QString numberText;
    qint64 semId = 0;
    QDate date;
    qint64 qty = 0;
    Money amount;
    QList<BankLine> lines; // every line, open and returned
    // The stored values of the header and of every line as one text, taken
    // when the voucher is loaded: a save hands it back so that the writer can
    // tell whether another workstation saved the voucher in between.
    QString stamp;
};

class BookBankRefused : public std::runtime_error {
public:
    explicit BookBankRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The one writer of book bank vouchers and of the copies' book-bank status.
// Each operation is one transaction; a change, a return or a delete first
// locks the voucher's header and re-reads its lines, and the copies move
// between "A" and "I" only by the conditional updates of the copy-status
// service, so a copy is never out on two vouchers at once.
class BookBankWriter {
public:
    explicit BookBankWriter(db::Db& db = db::Db::main()) : m_db(db) {}

    // The charge proposed for a copy: a tenth of its price, rounded half up to the paisa.
    static Money proposedCharge(Money price);
    // The refusal of a voucher whose deposits together pass the program's bound.
    static QString depositsPastBound();
    // The number a new voucher of the prefix would get now (Add only proposes it).
    qint64 proposeNumber(const QString& prefix) const;

    // Saves the issue screen's voucher: a new one (id 0) is numbered now in
    // the prefix's series; an existing one keeps its number, its open lines
    // are replaced by `open` and its returned lines stay. Each copy newly
    // lent must still be on the shelf, or the save is refused naming it; a
    // copy twice on the voucher is refused; a copy dropped from the voucher
    // goes back on the shelf. Qty and AMOUNT count the open lines saved and
    // the returned lines kept.
    // An existing voucher is saved only as it was loaded: `loadedStamp` is
    // the stamp of the load the screen shows (a new voucher has none; an
    // edit without one is refused), and a voucher saved, returned
    // or changed at another workstation since (its stamp differs) refuses the
    // save with nothing written, so that no copy lent there is dropped here.
    // A line carrying a stored lineId that is no longer an open line of the
    // voucher (returned or rewritten meanwhile) refuses the save too.
    // Returns the voucher's id.
    qint64 saveIssue(qint64 id, const QString& prefix, qint64 semId, const QDate& date,
                     const QList<BankLine>& open, const QString& loadedStamp = {});

    // Records the returns of the voucher's lines (matched by lineId): a
    // return recorded now puts its copy back on the shelf; a return cleared
    // takes the copy out again only while it is on the shelf, else refused.
    // Qty and AMOUNT stay as they are. Refused, as an edit of the issue
    // screen is, when the voucher's stamp is no longer `loadedStamp`.
    void saveReturns(qint64 id, const QList<BankLine>& lines, const QString& loadedStamp);

    // Deletes the voucher; the copies of its open lines go back on the shelf.
    void remove(qint64 id);

    std::optional<BankVoucher> load(qint64 id) const;

private:
    void lockVoucher(qint64 id);
    // Holds the enrolment and the copies an issue names (after the voucher's
    // lock, before the series).
    void holdMasters(qint64 semId, const QList<BankLine>& open, const QSet<qint64>& keptOpen);
    // Under the voucher's lock: refused unless the stored voucher still has the stamp loaded.
    BankVoucher unchangedSince(qint64 id, const QString& loadedStamp);
    QList<BankLine> storedLines(qint64 id) const;
    void writeLine(qint64 voucherId, qint64 number, const QString& numberText, qint64 semId,
                   const BankLine& l);
    db::Db& m_db;
};

} // namespace telvo::library
