/*
 * Reads and writes the rows of UNIVERSITY_MASTER through static methods that keep no state between
 * calls. Both saves take a hold on the firm's bank ledger first, bind their shared columns through
 * one helper, and write the logo last in a statement of its own. add() opens its own transaction,
 * while update() and remove() hand their work to db::withRetry as a block that may run more than
 * once. Reading turns null texts into one blank, and saving trims that blank away again.
 */
#include "setup/FirmStore.h"

#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/picture/PictureColumn.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QSqlRecord>

namespace telvo::setup {

namespace {

// A null column becomes one blank, while a stored empty text stays empty. The blank does not
// survive a save: a null FIRM_PHONE1 is read as " " and, saved unchanged, is trimmed to "".
QString shown(const db::SqlQuery& q, const char* column) {
    const QVariant v = q.value(QLatin1String(column));
    return v.isNull() ? QStringLiteral(" ") : v.toString();
}

// Only the ends are trimmed; blanks inside the text stay as typed: " st. mary  school " becomes
// "ST. MARY  SCHOOL".
QString upperTrim(const QString& s) {
    return s.toUpper().trimmed();
}

// The firm's bank ledger (none when 0) is held until the save commits: a
// ledger deleted meanwhile refuses the save, a delete waiting on it sees the
// firm using it.
void holdBank(db::Db& db, const FirmFields& f) {
    if (f.bankLedgerId > 0)
        db::MasterHold::holdNamed(db, QStringLiteral("UNIVERSITY_MASTER"),
                                  QVariantMap{{QStringLiteral("GROUP_ID"), f.bankLedgerId}});
}

// Binds the columns every save writes.
void bindFields(db::SqlQuery& q, const FirmFields& f) {
    // The INSERT of add() and the UPDATE of update() both have to name each placeholder bound
    // here; :id is left to them. Codes, prefixes and address1 keep their case, the other typed
    // texts are upper-cased. The two address fields cross over: address2 goes to FIRM_ADDRESS1 and
    // heading to FIRM_ADDRESS2, and read() has to cross them back the same way.
    q.bind(QStringLiteral(":ini"), f.universityCode.trimmed())
        .bind(QStringLiteral(":uname"), upperTrim(f.universityName))
        .bind(QStringLiteral(":uaddr"), f.address1.trimmed())
        .bind(QStringLiteral(":pfx1"), f.prefix1.trimmed())
        .bind(QStringLiteral(":pfx2"), f.prefix2.trimmed())
        .bind(QStringLiteral(":pfx3"), f.prefix2.trimmed())
        .bind(QStringLiteral(":fname"), upperTrim(f.firmName))
        .bind(QStringLiteral(":fcode"), f.firmCode.trimmed())
        .bind(QStringLiteral(":faddr1"), upperTrim(f.address2))
        .bind(QStringLiteral(":faddr2"), upperTrim(f.heading))
        .bind(QStringLiteral(":fphone"), upperTrim(f.firmPhone))
        .bind(QStringLiteral(":freg"), QString(QLatin1String("")))
        .bind(QStringLiteral(":fowner"), upperTrim(f.firmName))
        .bind(QStringLiteral(":grp"), f.bankLedgerId)
        .bind(QStringLiteral(":status"), QStringLiteral("YES"));
}

// The row must exist already, so this runs after the INSERT or UPDATE. Bytes and length are set in
// one statement so that PHOTO_LEN1 cannot disagree with PHOTO1.
void writeLogo(db::Db& db, qint64 id, const QByteArray& logo) {
    db::SqlQuery q(db, QStringLiteral("UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :l "
                                      "WHERE UNIVERSITY_ID = :id"));
    q.bindBlob(QStringLiteral(":p"), logo)
        .bind(QStringLiteral(":l"), int(logo.size()))
        .bind(QStringLiteral(":id"), id);
    q.exec();
}

} // namespace

// In SQL a null joined with || makes the whole text null, hence the COALESCE: a firm CITY SCHOOL
// without initials is listed as "CITY SCHOOL - ". NULLS FIRST is spelled out because PostgreSQL
// would otherwise sort nulls last and SQLite first; the key settles the order of equal names.
QList<KeyedText> FirmStore::listEntries(db::Db& db) {
    QList<KeyedText> out;
    db::SqlQuery q(
        db,
        QStringLiteral("SELECT COALESCE(FIRM_NAME, '') || ' - ' || COALESCE(UNIVERSITY_INI, '') AS FU, "
                       "UNIVERSITY_ID FROM UNIVERSITY_MASTER ORDER BY FIRM_NAME NULLS FIRST, UNIVERSITY_ID"));
    q.exec();
    while (q.next())
        out.append({q.text(QStringLiteral("FU")), q.integer(QStringLiteral("UNIVERSITY_ID"))});
    return out;
}

QList<KeyedText> FirmStore::bankLedgers(db::Db& db) {
    QList<KeyedText> out;
    db::SqlQuery q(db, QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID = 1 "
                                      "ORDER BY LEDGER_NAME, LEDGER_ID"));
    q.exec();
    while (q.next())
        out.append({q.text(QStringLiteral("LEDGER_NAME")), q.integer(QStringLiteral("LEDGER_ID"))});
    return out;
}

QString FirmStore::proposedCode(db::Db& db) {
    const QVariant v =
        db::SqlQuery::scalar(db, QStringLiteral("SELECT MAX(UNIVERSITY_ID) FROM UNIVERSITY_MASTER"));
    // MAX over an empty table still gives a row, holding null, so the first proposal is "1"; with
    // a greatest key of 41 it is "42". Nothing is reserved: two workstations can be shown the same
    // text, and add() takes its key separately.
    return QString::number((v.isNull() ? 0 : v.toLongLong()) + 1);
}

std::optional<FirmRow> FirmStore::read(db::Db& db, qint64 id) {
    // The columns the firm master shows; the logo only when it is within the
    // picture file limit (an earlier version took logos of any size).
    db::SqlQuery q(
        db, QStringLiteral("SELECT UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, UNIVERSITY_ADDRESS, "
                           "UNIVERSITY_PFX1, UNIVERSITY_PFX2, FIRM_CODE, FIRM_NAME, FIRM_PHONE1, "
                           "FIRM_ADDRESS1, FIRM_ADDRESS2, GROUP_ID, %1 AS PHOTO1, PHOTO_LEN1 "
                           "FROM UNIVERSITY_MASTER WHERE UNIVERSITY_ID = :id")
                .arg(db::pictureWithin(QStringLiteral("PHOTO1"))));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    FirmRow r;
    r.id = q.integer(QStringLiteral("UNIVERSITY_ID"));
    FirmFields& f = r.fields;
    f.universityCode = shown(q, "UNIVERSITY_INI");
    f.universityName = shown(q, "UNIVERSITY_NAME");
    f.address1 = shown(q, "UNIVERSITY_ADDRESS");
    f.prefix1 = shown(q, "UNIVERSITY_PFX1");
    f.prefix2 = shown(q, "UNIVERSITY_PFX2");
    f.firmCode = shown(q, "FIRM_CODE");
    f.firmName = shown(q, "FIRM_NAME");
    f.firmPhone = shown(q, "FIRM_PHONE1");
    f.address2 = shown(q, "FIRM_ADDRESS1");
    f.heading = shown(q, "FIRM_ADDRESS2");
    // A null GROUP_ID leaves groupId empty and bankLedgerId at 0, whereas a stored 0 gives a
    // groupId of 0; only groupId tells the two apart.
    if (!q.isNull(QStringLiteral("GROUP_ID"))) {
        r.groupId = q.integer(QStringLiteral("GROUP_ID"));
        f.bankLedgerId = *r.groupId;
    }
    r.photo = q.value(QStringLiteral("PHOTO1"));
    // The length is selected without the size limit put on PHOTO1, so it can be present for a logo
    // whose bytes were held back.
    r.photoLength = q.value(QStringLiteral("PHOTO_LEN1"));
    return r;
}

// "  *  " is invalid, "**" is not. add() and update() do not call this, so a caller has to ask
// before saving.
bool FirmStore::isInvalidName(const QString& universityName) {
    const QString n = upperTrim(universityName);
    return n.isEmpty() || n == QLatin1String("*");
}

qint64 FirmStore::add(db::Db& db, const FirmFields& f, const std::optional<QByteArray>& logo) {
    // Opened before the hold and the key are taken, so that both last until the commit and the row
    // and its logo are stored together or not at all.
    db::Transaction tx(db);
    holdBank(db, f);
    const qint64 id =
        db::KeyAllocator::next(db, QStringLiteral("UNIVERSITY_MASTER"), QStringLiteral("UNIVERSITY_ID"));
    db::SqlQuery q(
        db,
        QStringLiteral(
            "INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, "
            "UNIVERSITY_ADDRESS, UNIVERSITY_PFX1, UNIVERSITY_PFX2, UNIVERSITY_PFX3, FIRM_NAME, FIRM_CODE, "
            "FIRM_ADDRESS1, FIRM_ADDRESS2, FIRM_PHONE1, FIRM_REGISTRATION, FIRM_OWNER, GROUP_ID, Status) "
            "VALUES (:id, :ini, :uname, :uaddr, :pfx1, :pfx2, :pfx3, :fname, :fcode, :faddr1, :faddr2, "
            ":fphone, :freg, :fowner, :grp, :status)"));
    q.bind(QStringLiteral(":id"), id);
    bindFields(q, f);
    q.exec();
    if (logo && !logo->isEmpty())
        writeLogo(db, id, *logo);
    tx.commit();
    return id;
}

void FirmStore::update(db::Db& db, qint64 id, const FirmFields& f, const std::optional<QByteArray>& logo) {
    // The block can be repeated from its start, so it should change nothing outside the database;
    // a repeat takes the lock and the hold anew.
    db::withRetry(db, [&] {
        // The firm's row locked first: a delete elsewhere waits or is seen.
        if (!db::DocumentLock(db, QStringLiteral("UNIVERSITY_MASTER"), QStringLiteral("UNIVERSITY_ID"), id,
                              QStringLiteral("UNIVERSITY_ID"))
                 .found())
            throw db::DbError(
                db::kGenericDbError,
                QStringLiteral("The firm was deleted on another workstation; nothing was saved."));
        holdBank(db, f);
        db::SqlQuery q(
            db,
            QStringLiteral("UPDATE UNIVERSITY_MASTER SET UNIVERSITY_INI = :ini, UNIVERSITY_NAME = :uname, "
                           "UNIVERSITY_ADDRESS = :uaddr, UNIVERSITY_PFX1 = :pfx1, UNIVERSITY_PFX2 = :pfx2, "
                           "UNIVERSITY_PFX3 = :pfx3, FIRM_NAME = :fname, FIRM_CODE = :fcode, "
                           "FIRM_ADDRESS1 = :faddr1, FIRM_ADDRESS2 = :faddr2, FIRM_PHONE1 = :fphone, "
                           "FIRM_REGISTRATION = :freg, FIRM_OWNER = :fowner, GROUP_ID = :grp, "
                           "Status = :status WHERE UNIVERSITY_ID = :id"));
        q.bind(QStringLiteral(":id"), id);
        bindFields(q, f);
        q.exec();
        // Both backends count the rows matched, not the values changed, so saving a firm without
        // edits still gives 1; 0 means that no row has this key.
        if (q.numRowsAffected() == 0)
            throw db::DbError(
                db::kGenericDbError,
                QStringLiteral("The firm was deleted on another workstation; nothing was saved."));
        // An empty logo counts as none given: the stored picture stays, and a save cannot clear it
        // this way.
        if (logo && !logo->isEmpty())
            writeLogo(db, id, *logo);
    });
}

void FirmStore::remove(db::Db& db, qint64 id) {
    db::withRetry(db, [&] {
        // Whatever still carries the firm keeps it: the declared references
        // answer. One deleted on another workstation meanwhile is left so.
        db::References::removeUnlessUsed(db, QStringLiteral("UNIVERSITY_MASTER"),
                                         QStringLiteral("UNIVERSITY_ID"), db::bigint(id), db::kEntryInUse,
                                         QStringLiteral("The entry is used by %1 and cannot be deleted."));
    });
}

} // namespace telvo::setup
