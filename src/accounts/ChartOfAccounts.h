#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QString>
#include <QVector>
#include <optional>

namespace telvo::accounts {

// An entry of a list: the shown name and the kept id.
struct NamedId {
    QString name;
    int id = 0;
};

// GROUP_MASTER as the account group master keeps it.
class AccountGroups {
public:
    explicit AccountGroups(db::Db& db = db::Db::main()) : m_db(db) {}

    // Every group, in key order.
    QVector<NamedId> all() const;
    // The parents offered: one entry for each distinct UNDER_GROUP_ID, showing
    // the smallest name among the groups that share that value together with
    // that same group's id, so the name chosen is the group stored.
    QVector<NamedId> underGroupEntries() const;
    // The stored parent of a group; nullopt when the group is gone.
    std::optional<int> underGroupOf(int groupId) const;

    // Adds (id nullopt) or changes a group in one transaction and returns its id:
    // name upper case and trimmed, parent id, DETAILS the parent's shown text
    // upper case and trimmed, EFFECT_ON and GROUP_TYPE copied from the parent.
    // Refuses (DbError) a main group (1 to 26), an empty name, a parent or a
    // group that does not exist.
    int save(std::optional<int> id, const QString& name, int parentId, const QString& parentText);
    // Deletes a group; refuses a main group and a group that ledgers, groups or
    // posting rows still name (DbError numbered db::kEntryInUse).
    void remove(int groupId);

private:
    db::Db& m_db;
};

// A ledger as the ledger master shows and writes it.
struct LedgerRecord {
    int id = 0;
    QString name;
    int groupId = 0;
    Money opening;
    bool openingIsDebit = false; // "Dr" exactly; anything else reads as "Cr"
    QString address, itNo, stNo;
    QString feeHeadType; // SHOW_PRESC
};

// The fee head types, in the order of the type list.
QStringList feeHeadTypes();

// LEDGER_MASTER for the ledger master and the fee heads screen. Both share one
// LEDGER_ID series (largest plus 1, taken under the write lock).
class Ledgers {
public:
    explicit Ledgers(db::Db& db = db::Db::main()) : m_db(db) {}

    // Every ledger (id and name), by name.
    QVector<NamedId> all() const;
    // The fee heads: ledgers of groups 26 and 27, by name.
    QVector<NamedId> feeHeads() const;
    std::optional<LedgerRecord> load(int ledgerId) const;

    // The ledger master's save, in one transaction: an edit first moves every
    // posting row of the ledger (of every firm) to the chosen group, then
    // writes the ledger row; a failure of either leaves both undone. Writes the
    // name (upper case, trimmed), group, opening balance and side, and the
    // address and tax numbers (trimmed, as typed). Refuses (DbError) an edit
    // of ledger 1, 9, 10 or 35, an empty name, a group or an edited ledger that
    // does not exist. Returns the ledger's id.
    int saveLedger(const LedgerRecord& r, bool isNew);
    // The fee heads screen's save: name, group (26 or 27) and type; opening 0
    // "Dr" and empty address and tax numbers. Refuses ledgers 1 and 35, a group
    // other than 26 and 27, an empty name or type.
    int saveFeeHead(const LedgerRecord& r, bool isNew);
    // Deletes a ledger; refuses (DbError numbered db::kEntryInUse) a ledger that
    // posting rows, fee structures, fee rows, a firm's default bank or any other
    // row still names, so nothing is left pointing at it.
    void remove(int ledgerId);

private:
    db::Db& m_db;
};

} // namespace telvo::accounts
