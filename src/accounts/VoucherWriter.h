#pragma once
#include "accounts/VoucherKind.h"
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace telvo::accounts {

// A voucher refused for a reason the user can mend; nothing was written.
class VoucherRefused : public std::runtime_error {
public:
    VoucherRefused(const QString& message, const QString& title = QString(), int line = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_title(title), m_line(line) {}
    QString message() const { return m_message; }
    QString title() const { return m_title; }
    int line() const { return m_line; } // the grid line named, 0 for none
    // The stored voucher is gone (deleted from another workstation).
    bool isGone() const { return m_gone; }
    static VoucherRefused gone();

private:
    QString m_message, m_title;
    int m_line = 0;
    bool m_gone = false;
};

// One line of a voucher to save.
struct VoucherLine {
    int ledgerId = 0;
    Money debit;
    Money credit;
};

// One row of the line grid as the screen holds it: the line's number as the
// user sees it, the ledger id cell and the two amount cells as typed.
struct VoucherGridRow {
    int line = 0;
    QString ledgerIdText;
    QString debitText;
    QString creditText;
};

// The voucher as entered.
struct VoucherDraft {
    qint64 holder = 0; // 0: a new voucher; else the stored voucher being changed
    QDate date;
    int counterLedgerId = 0; // "Payable At :" / "Receive At :"; 0 when none is chosen
    QString party, cheque, narration, sanctionedBy;
    QVector<VoucherLine> lines;
};

struct SavedVoucher {
    qint64 holder = 0;
    qint64 number = 0;
    QString numberText;
};

// A stored voucher read back for its screen.
struct StoredVoucher {
    struct Row {
        int ledgerId = 0;
        QString ledgerName;
        int groupId = 0; // the ledger's present group
        Money debit, credit;
    };
    qint64 holder = 0;
    qint64 number = 0;
    QDate date;
    QString party, cheque, narration, sanctionedBy;
    int counterLedgerId = 0; // the counter row's ledger (one-sided kinds), 0 without
    QVector<Row> rows;       // every posting row in writing order, the counter row too
};

// An entry of a voucher list: its number and its holder.
struct VoucherListEntry {
    qint64 number = 0;
    qint64 holder = 0;
};

// Reads the grid's amount cells into the lines to save: an empty cell is 0; a
// negative amount, a text that is no amount, a two-sided line with both or
// neither amount and a voucher without lines are refused, naming the line.
// One-sided lines of 0 are dropped. Rows without a ledger id are not lines.
QVector<VoucherLine> voucherLinesFromGrid(const VoucherKind& kind, const QVector<VoucherGridRow>& rows);

// The one writer of the manual vouchers, on the accounts posting writer. A
// save or delete is one transaction: a new voucher takes its number (per
// kind, over all firms and years) and its holder from the number allocator and
// keeps the number on its holder row, unique per kind among live vouchers; a
// change or delete locks and re-reads the holder row first and refuses a
// voucher deleted meanwhile. A change keeps the holder and number and replaces
// every posting row; a delete removes the rows, keeps the holder row and frees
// the number (so a deleted highest number is used again).
class VoucherWriter {
public:
    explicit VoucherWriter(const VoucherKind& kind, db::Db& db = db::Db::main()) : m_kind(kind), m_db(db) {}

    // Throws VoucherRefused (nothing written) or db::DbError (rolled back).
    SavedVoucher save(const VoucherDraft& draft);
    void remove(qint64 holder);

    // The stored voucher, or nothing when it is gone.
    std::optional<StoredVoucher> load(qint64 holder) const;
    // The vouchers of the kind (of the current firm while lists keep to it),
    // highest number first.
    QVector<VoucherListEntry> list() const;

    const VoucherKind& kind() const { return m_kind; }

private:
    void check(const VoucherDraft& draft) const;
    SavedVoucher write(const VoucherDraft& draft);
    void holdLedgers(const VoucherDraft& draft);
    const VoucherKind& m_kind;
    db::Db& m_db;
};

} // namespace telvo::accounts
