/*
 * Reads and writes the groups and ledgers of the chart of accounts. A save tests its input first
 * and then works inside db::withRetry, where it locks a stored row, holds the chosen group where
 * that is required, and writes by insert or update. A delete refuses the fixed ids and then lets
 * the declared references decide whether the row is still in use. Refusals are thrown as DbError,
 * while the readers answer with an empty list or nullopt when nothing is found. Locking and
 * holding before writing keeps a row from vanishing between its check and its use.
 */
#include "accounts/ChartOfAccounts.h"

#include "accounts/ChartIds.h"
#include "platform/core/AmountBound.h"
#include "platform/db/DbError.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/SeededDefaults.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

namespace telvo::accounts {

using db::DbError;
using db::SqlQuery;

namespace {

// Deletes a group or ledger unless a row still names it (the log names the
// table that holds the use); one deleted at another workstation meanwhile is
// left as it is.
void removeUnlessUsed(db::Db& db, const QString& table, const QString& key, int id) {
    db::References::removeUnlessUsed(db, table, key, id, db::kEntryInUse,
                                     QStringLiteral("Shared Information Must not be Deleted"));
}

// Expects a query that has been executed and not yet stepped. Columns are fetched by name, so
// callers may select them in either order; no rows give an empty list.
QVector<NamedId> readNamed(SqlQuery& q, const QString& nameCol, const QString& idCol) {
    QVector<NamedId> out;
    while (q.next())
        out.push_back(NamedId{q.text(nameCol), int(q.integer(idCol))});
    return out;
}

} // namespace

// ---------------------------------------------------------------------------

QVector<NamedId> AccountGroups::all() const {
    SqlQuery q(m_db, QStringLiteral("SELECT GROUP_ID, GROUP_NAME FROM GROUP_MASTER ORDER BY GROUP_ID"));
    q.exec();
    return readNamed(q, QStringLiteral("GROUP_NAME"), QStringLiteral("GROUP_ID"));
}

QVector<NamedId> AccountGroups::underGroupEntries() const {
    // For each parent value the group with the smallest name (smallest id among
    // equal names) stands for it, name and id alike.
    SqlQuery q(
        m_db,
        QStringLiteral(
            "SELECT G.GROUP_NAME, G.GROUP_ID FROM GROUP_MASTER G WHERE G.GROUP_ID = ("
            "SELECT MIN(H.GROUP_ID) FROM GROUP_MASTER H WHERE H.UNDER_GROUP_ID = G.UNDER_GROUP_ID "
            "AND H.GROUP_NAME = (SELECT MIN(K.GROUP_NAME) FROM GROUP_MASTER K "
            "WHERE K.UNDER_GROUP_ID = G.UNDER_GROUP_ID)) ORDER BY G.GROUP_NAME NULLS FIRST, G.GROUP_ID"));
    // Groups 30 "ALPHA" and 31 "BETA" under the same parent give the one entry ALPHA with id 30. A
    // group whose UNDER_GROUP_ID is NULL yields no entry, since NULL equals nothing in the
    // subqueries.
    q.exec();
    return readNamed(q, QStringLiteral("GROUP_NAME"), QStringLiteral("GROUP_ID"));
}

// Gives nullopt both for an unknown group and for one without a parent, so the caller cannot tell
// the two apart.
std::optional<int> AccountGroups::underGroupOf(int groupId) const {
    SqlQuery q(m_db, QStringLiteral("SELECT UNDER_GROUP_ID FROM GROUP_MASTER WHERE GROUP_ID = :id"));
    q.bind(QStringLiteral(":id"), groupId).exec();
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return int(q.value(0).toLongLong());
}

// Without an id a new group is inserted, with one the stored group is updated, and the id of the
// row written is returned. The name is trimmed and put in upper case before the test for empty, so
// a name of blanks is refused.
int AccountGroups::save(std::optional<int> id, const QString& name, int parentId, const QString& parentText) {
    const QString cleanName = name.trimmed().toUpper();
    if (cleanName.isEmpty())
        throw DbError::refusal(QStringLiteral("Please Enter Group Name"));
    // Applies to the group being saved, not to its parent: id 26 is refused and 27 passes, while a
    // new group may lie under a main group.
    if (id && group::isMain(*id))
        throw DbError::refusal(QStringLiteral("Can't Modify & Delete Main Group"));
    return db::withRetry(m_db, [&] {
        // A stored group is locked and read again first.
        if (id && !db::DocumentLock(m_db, QStringLiteral("GROUP_MASTER"), QStringLiteral("GROUP_ID"), *id,
                                    QStringLiteral("GROUP_ID"))
                       .found())
            throw DbError::refusal(QStringLiteral("The group has been deleted at another workstation"));
        // The group chosen under is held until the save commits: deleted
        // meanwhile, the save is refused; a delete waiting on it sees the use.
        SqlQuery parent(
            m_db, QStringLiteral("SELECT EFFECT_ON, GROUP_TYPE FROM GROUP_MASTER WHERE GROUP_ID = :id"));
        // Comes before the parent's values are read, so the row they are copied from cannot be
        // deleted before the save commits.
        if (!db::MasterHold::tryHold(m_db, QStringLiteral("GROUP_MASTER"), QStringLiteral("GROUP_ID"),
                                     parentId))
            throw DbError(db::kMasterGone, QStringLiteral("The group chosen under does not exist any more"));
        parent.bind(QStringLiteral(":id"), parentId).exec();
        if (!parent.next())
            throw DbError::refusal(QStringLiteral("The group chosen under does not exist any more"));
        // The saved group takes both values from its parent and not from the caller, so moving a
        // group under another parent changes them too.
        const QVariant effectOn = parent.value(0), groupType = parent.value(1);
        int groupId = 0;
        // Shared by the insert and the update; each branch adds :id once it is known.
        QVariantMap binds{{QStringLiteral(":name"), cleanName},
                          {QStringLiteral(":under"), parentId},
                          {QStringLiteral(":details"), parentText.trimmed().toUpper()},
                          {QStringLiteral(":eff"), effectOn},
                          {QStringLiteral(":typ"), groupType}};
        if (!id) {
            // The insert names its GROUP_ID itself, so the number has to be drawn first.
            groupId =
                int(db::KeyAllocator::next(m_db, QStringLiteral("GROUP_MASTER"), QStringLiteral("GROUP_ID")));
            binds.insert(QStringLiteral(":id"), groupId);
            SqlQuery::run(
                m_db,
                QStringLiteral(
                    "INSERT INTO GROUP_MASTER (GROUP_ID, GROUP_NAME, UNDER_GROUP_ID, DETAILS, EFFECT_ON, "
                    "GROUP_TYPE) VALUES (:id, :name, :under, :details, :eff, :typ)"),
                binds);
        } else {
            groupId = *id;
            binds.insert(QStringLiteral(":id"), groupId);
            const int n = SqlQuery::run(
                m_db,
                QStringLiteral("UPDATE GROUP_MASTER SET GROUP_NAME = :name, UNDER_GROUP_ID = :under, "
                               "DETAILS = :details, EFFECT_ON = :eff, GROUP_TYPE = :typ "
                               "WHERE GROUP_ID = :id"),
                binds);
            // No row changed means that no group has this id any more, so the save must not report
            // success.
            if (n == 0)
                throw DbError::refusal(QStringLiteral("The group has been deleted at another workstation"));
        }
        return groupId;
    });
}

// The main groups are refused by id before the database is asked, whether or not anything uses
// them.
void AccountGroups::remove(int groupId) {
    if (group::isMain(groupId))
        throw DbError::refusal(QStringLiteral("Can't Modify & Delete Main Group"));
    db::withRetry(m_db, [&] {
        // Groups under it, its ledgers and posting rows keep it: the declared references answer.
        removeUnlessUsed(m_db, QStringLiteral("GROUP_MASTER"), QStringLiteral("GROUP_ID"), groupId);
    });
}

// ---------------------------------------------------------------------------

QStringList feeHeadTypes() {
    // These texts are stored in SHOW_PRESC and given back by load, and saveFeeHead accepts exactly
    // these. After a change of wording, a ledger still holding the old text is refused until a
    // type is chosen again.
    return {QStringLiteral("FEE/RECOVERY HEAD"), QStringLiteral("DISCOUNT/CONCESSION HEAD"),
            QStringLiteral("REFUNDABLE HEAD")};
}

QVector<NamedId> Ledgers::all() const {
    // The id after the name keeps ledgers of equal name in the same order on each read.
    SqlQuery q(m_db, QStringLiteral(
                         "SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER ORDER BY LEDGER_NAME, LEDGER_ID"));
    q.exec();
    return readNamed(q, QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"));
}

// A ledger counts as a fee head by its group alone, 26 or 27; its SHOW_PRESC is not looked at.
QVector<NamedId> Ledgers::feeHeads() const {
    SqlQuery q(m_db,
               QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID IN (:a, :b) "
                              "ORDER BY LEDGER_NAME, LEDGER_ID"));
    q.bind(QStringLiteral(":a"), group::FeeHeads).bind(QStringLiteral(":b"), group::OtherFeeHeads).exec();
    return readNamed(q, QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"));
}

// Reads one ledger by its id and gives nullopt when there is none. saveLedger also calls it to see
// that the row still exists.
std::optional<LedgerRecord> Ledgers::load(int ledgerId) const {
    SqlQuery q(m_db, QStringLiteral("SELECT * FROM LEDGER_MASTER WHERE LEDGER_ID = :id"));
    q.bind(QStringLiteral(":id"), ledgerId).exec();
    if (!q.next())
        return std::nullopt;
    LedgerRecord r;
    r.id = ledgerId;
    r.name = q.text(QStringLiteral("LEDGER_NAME"));
    r.groupId = int(q.integer(QStringLiteral("GROUP_ID")));
    r.opening = q.money(QStringLiteral("LEDGER_OPENING"));
    // The same exact test as in the account books: any other text, or none, makes the opening a
    // credit.
    r.openingIsDebit = q.text(QStringLiteral("LEDGER_OPENING_TYPE")) == QLatin1String("Dr");
    r.address = q.text(QStringLiteral("ADDRESS"));
    r.itNo = q.text(QStringLiteral("IT_NO"));
    r.stNo = q.text(QStringLiteral("ST_NO"));
    r.feeHeadType = q.text(QStringLiteral("SHOW_PRESC"));
    return r;
}

namespace {

// The ledger's group, held until the save commits (a delete of the group
// waits, then sees the ledger using it).
void requireGroup(db::Db& db, int groupId) {
    // An id of zero or less means that no group was chosen, which gets its own message before the
    // database is asked.
    if (groupId <= 0)
        throw DbError::refusal(QStringLiteral("Please Select Under Ledger"));
    if (!db::MasterHold::tryHold(db, QStringLiteral("GROUP_MASTER"), QStringLiteral("GROUP_ID"), groupId))
        throw DbError(db::kMasterGone, QStringLiteral("The group chosen under does not exist any more"));
}

// Writes the columns of `binds` (plus name and group) into a new or existing row.
int writeLedger(db::Db& db, std::optional<int> id, const QString& setColumns, const QString& insertColumns,
                const QString& insertValues, QVariantMap binds) {
    // The column lists are put into the statement as text and must come from constants in the
    // code; values go through binds. insertColumns and insertValues pair up by position, so a new
    // column needs its value at the same place and its own entry in setColumns. Since binds is
    // passed by value, adding :id leaves the caller's map alone.
    if (!id) {
        const int newId =
            int(db::KeyAllocator::next(db, QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID")));
        binds.insert(QStringLiteral(":id"), newId);
        SqlQuery::run(db,
                      QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, %1) VALUES (:id, %2)")
                          .arg(insertColumns, insertValues),
                      binds);
        return newId;
    }
    binds.insert(QStringLiteral(":id"), *id);
    // A count of zero means that the ledger is gone, so the caller gets a refusal instead of an id
    // without a row.
    if (SqlQuery::run(db, QStringLiteral("UPDATE LEDGER_MASTER SET %1 WHERE LEDGER_ID = :id").arg(setColumns),
                      binds) == 0)
        throw DbError::refusal(QStringLiteral("The ledger has been deleted at another workstation"));
    return *id;
}

} // namespace

// Saves a ledger with its opening balance and address details and returns its id. SHOW_PRESC is
// not among the columns written, so a fee head saved this way keeps its type. For a new ledger
// r.id is ignored and a fresh id is drawn.
int Ledgers::saveLedger(const LedgerRecord& r, bool isNew) {
    const QString name = r.name.trimmed().toUpper();
    if (name.isEmpty())
        throw DbError::refusal(QStringLiteral("Please Enter Ledger Name"));
    // Tested for stored ledgers alone, since the id in a new record has no meaning yet.
    if (!isNew && ledger::isProtected(r.id))
        throw DbError::refusal(QStringLiteral("Ledger %1 cannot be changed").arg(r.id));
    // Tested before the retry block, as the answer depends on the input and not on stored rows.
    if (!withinAmountBound(r.opening))
        throw DbError::refusal(
            QStringLiteral("The opening balance can be at most %1 rupees").arg(largestAmountText()));
    return db::withRetry(m_db, [&] {
        if (!isNew && !db::DocumentLock(m_db, QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID"),
                                        r.id, QStringLiteral("LEDGER_ID"))
                           .found())
            throw DbError::refusal(QStringLiteral("The ledger has been deleted at another workstation"));
        // The hold must precede both writes below, because the group goes into the posting rows as
        // well as into the ledger.
        requireGroup(m_db, r.groupId);
        if (!isNew) {
            // The posting rows carry their own copy of the group, and the period half of the
            // ledger report reads it from there while the opening half reads the ledger's. Moving
            // a ledger from group 26 to 27 therefore rewrites both inside the same block.
            if (!load(r.id))
                throw DbError::refusal(QStringLiteral("The ledger has been deleted at another workstation"));
            // Every posting row of the ledger, of every firm, takes the ledger's group.
            SqlQuery::run(m_db,
                          QStringLiteral("UPDATE TRANSECTION_MASTER SET GROUP_ID = :g WHERE LEDGER_ID = :id"),
                          {{QStringLiteral(":g"), r.groupId}, {QStringLiteral(":id"), r.id}});
        }
        // The amount and its side are stored in separate columns. The side is written as exactly
        // "Dr" or "Cr", because the books compare it letter by letter and take anything but "Dr"
        // as a credit.
        const int id = writeLedger(
            m_db, isNew ? std::nullopt : std::optional<int>(r.id),
            QStringLiteral(
                "LEDGER_NAME = :name, GROUP_ID = :g, LEDGER_OPENING = :open, LEDGER_OPENING_TYPE = :side, "
                "ADDRESS = :addr, IT_NO = :it, ST_NO = :st"),
            QStringLiteral(
                "LEDGER_NAME, GROUP_ID, LEDGER_OPENING, LEDGER_OPENING_TYPE, ADDRESS, IT_NO, ST_NO"),
            QStringLiteral(":name, :g, :open, :side, :addr, :it, :st"),
            {{QStringLiteral(":name"), name},
             {QStringLiteral(":g"), r.groupId},
             {QStringLiteral(":open"), r.opening.toVariant()},
             {QStringLiteral(":side"), r.openingIsDebit ? QStringLiteral("Dr") : QStringLiteral("Cr")},
             {QStringLiteral(":addr"), r.address.trimmed()},
             {QStringLiteral(":it"), r.itNo.trimmed()},
             {QStringLiteral(":st"), r.stNo.trimmed()}});
        return id;
    });
}

// Saves a ledger as a fee head. The group must be 26 or 27 and the type one of feeHeadTypes,
// spelled exactly; name, group and type are all that is taken from the record.
int Ledgers::saveFeeHead(const LedgerRecord& r, bool isNew) {
    const QString name = r.name.trimmed().toUpper();
    if (name.isEmpty())
        throw DbError::refusal(QStringLiteral("Please Enter Ledger Name"));
    if (r.groupId != group::FeeHeads && r.groupId != group::OtherFeeHeads)
        throw DbError::refusal(QStringLiteral("Please Select Under Ledger"));
    if (!feeHeadTypes().contains(r.feeHeadType))
        throw DbError::refusal(QStringLiteral("Please Select Type of Fee Head"));
    if (!isNew && (r.id == ledger::Cash || r.id == ledger::FormFee))
        throw DbError::refusal(QStringLiteral("Ledger %1 cannot be changed").arg(r.id));
    return db::withRetry(m_db, [&] {
        if (!isNew && !db::DocumentLock(m_db, QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID"),
                                        r.id, QStringLiteral("LEDGER_ID"))
                           .found())
            throw DbError::refusal(QStringLiteral("The ledger has been deleted at another workstation"));
        // A fee head has no opening balance or address details, so these columns are written as
        // constants. Saving a stored ledger here therefore sets its opening to 0 Dr and empties
        // ADDRESS, IT_NO and ST_NO. The constants stand in both the update and the insert list and
        // must agree.
        const int id = writeLedger(
            m_db, isNew ? std::nullopt : std::optional<int>(r.id),
            QStringLiteral("LEDGER_NAME = :name, GROUP_ID = :g, SHOW_PRESC = :type, LEDGER_OPENING = 0, "
                           "LEDGER_OPENING_TYPE = 'Dr', ADDRESS = '', IT_NO = '', ST_NO = ''"),
            QStringLiteral("LEDGER_NAME, GROUP_ID, SHOW_PRESC, LEDGER_OPENING, LEDGER_OPENING_TYPE, ADDRESS, "
                           "IT_NO, ST_NO"),
            QStringLiteral(":name, :g, :type, 0, 'Dr', '', '', ''"),
            {{QStringLiteral(":name"), name},
             {QStringLiteral(":g"), r.groupId},
             {QStringLiteral(":type"), r.feeHeadType}});
        return id;
    });
}

// Passes three barriers in turn: the protected ids, the rows that the program itself relies on,
// and last the references to the ledger. The first two refuse by id, even when nothing uses the
// ledger.
void Ledgers::remove(int ledgerId) {
    if (ledger::isProtected(ledgerId))
        throw DbError::refusal(QStringLiteral("Ledger %1 cannot be deleted").arg(ledgerId));
    // The ledgers the program's writers name by themselves stay, used or not.
    db::SeededDefaults::refuseDelete(QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID"), ledgerId,
                                     db::kEntryInUse,
                                     QStringLiteral("Shared Information Must not be Deleted"));
    db::withRetry(m_db, [&] {
        // Posting rows, fee structures and fee rows, employees, suppliers, a
        // firm's default bank ...: the declared references answer.
        removeUnlessUsed(m_db, QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID"), ledgerId);
    });
}

} // namespace telvo::accounts
