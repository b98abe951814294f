/*
 * Creates the first account of an empty database and later removes its start password from the
 * settings. The order is fixed: look for an existing user, make sure of a cipher key, obtain and
 * encipher the password, then write the user, the rights and the key check in one transaction.
 * Questions to the installer come before the transaction, so a cancel throws while no row has been
 * written. The forgetting functions run afterwards, once a user can log in without the configured
 * password.
 */
#include "security/FirstUser.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "security/KeyCheck.h"
#include "security/PasswordCipher.h"
#include "security/UserAccounts.h"

#include <QDate>
#include <QRandomGenerator>
#include <stdexcept>

namespace telvo::security {

namespace {

const QString kTitle = QStringLiteral("First User");
constexpr int kMaxPasswordLength = 12;

// A new random key for the password cipher: 48 hexadecimal digits from the
// system's secure random source.
QString newCipherKey() {
    // 24 bytes are exactly six quint32 values, so the generator's range fills the array without
    // running past it; toHex then gives two digits per byte. A new length must stay a multiple of
    // four.
    QByteArray bytes(24, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                         reinterpret_cast<quint32*>(bytes.data() + bytes.size()));
    return QString::fromLatin1(bytes.toHex());
}

// A key already configured is kept, because passwords enciphered with it depend on it. When a new
// key can't be saved, the setting is emptied again, so that a later attempt makes and saves a key
// instead of taking the unsaved one for configured.
void ensureCipherKey() {
    if (!settings().value(QStringLiteral("PasswordCipherKey")).isEmpty())
        return;
    settings().setValue(QStringLiteral("PasswordCipherKey"), newCipherKey());
    QString why;
    if (!settings().save(&why)) {
        settings().setValue(QStringLiteral("PasswordCipherKey"), QString());
        throw std::runtime_error(
            QStringLiteral("The password key could not be saved to telvo.conf: %1.").arg(why).toStdString());
    }
}

// The length is counted without outer blanks: three blanks fail as empty, while 12 characters with
// a blank on each side pass.
bool acceptable(const QString& password) {
    const QString p = password.trimmed();
    return !p.isEmpty() && p.size() <= kMaxPasswordLength;
}

// The first user's password: the installation setting, or asked twice.
QString firstPassword(const QString& userName) {
    const QString configured = settings().value(QStringLiteral("DefaultUserPassword"));
    if (!configured.isEmpty()) {
        if (!acceptable(configured))
            throw std::runtime_error("DefaultUserPassword in telvo.conf must hold 1 to 12 characters.");
        return configured;
    }
    // An invalid or unconfirmed password starts again from the first question, with both strings
    // empty. Cancelling either question leaves the loop by an exception.
    for (;;) {
        QString first, second;
        if (!messages().askText(
                QStringLiteral("Password for the user %1 (1 to 12 characters):").arg(userName), kTitle, first,
                true))
            throw std::runtime_error("The first user's password was not given.");
        if (!acceptable(first)) {
            messages().show(QStringLiteral("Invalid Password"), kTitle, MessageService::Icon::Information);
            continue;
        }
        if (!messages().askText(QStringLiteral("Confirm the password:"), kTitle, second, true))
            throw std::runtime_error("The first user's password was not given.");
        if (first.trimmed() != second.trimmed()) {
            messages().show(QStringLiteral("Validation Failed. Re enter your Password."), kTitle,
                            MessageService::Icon::Information);
            continue;
        }
        return first;
    }
}

} // namespace

bool prepareNewDatabase(db::Db& db) {
    QString userName = settings().value(QStringLiteral("DefaultUserName")).trimmed().toUpper();
    if (userName.isEmpty())
        userName = QStringLiteral("ADMIN");
    // Checked after trimming and upper-casing, so the length tested is that of the name as stored.
    if (userName.size() > 12)
        throw std::runtime_error("DefaultUserName in telvo.conf must hold at most 12 characters.");

    {
        // Either the fixed id or the name being taken is enough to stop, before a key is made or a
        // question asked.
        db::SqlQuery q(
            db, QStringLiteral("SELECT COUNT(*) FROM USER_MASTER WHERE USER_ID = :id OR USERNAME = :n"));
        q.bind(QStringLiteral(":id"), UserAccounts::kFirstUserId).bind(QStringLiteral(":n"), userName).exec();
        if (q.next() && q.value(0).toInt() > 0)
            return false;
    }

    // The key must be in the settings before the password is enciphered, or the stored password
    // would not belong to the key whose check is written below.
    ensureCipherKey();
    const QByteArray stored = encipherPassword(firstPassword(userName));

    // User, rights and key check become valid together at the commit; an exception on the way
    // leaves none of them.
    db::Transaction tx(db);
    const QDate today = QDate::currentDate();
    db::SqlQuery ins(
        db,
        QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME, PASSWORD, USER_TYPE_ID, UNIVERSITY_ID, "
                       "EMPLOYEE_NAME, CREATE_DATE, CREATED_BY, LAST_ACCESS_DATE, ID_VALID_UPTO, STATUS, "
                       "GROUP_CODE) VALUES (1, :name, :pw, 1, NULL, :name2, :today, 1, :today2, :valid, "
                       "'Active', 1)"));
    ins.bind(QStringLiteral(":name"), userName)
        .bindBlob(QStringLiteral(":pw"), stored)
        .bind(QStringLiteral(":name2"), userName)
        .bind(QStringLiteral(":today"), today)
        .bind(QStringLiteral(":today2"), today)
        .bindNull(QStringLiteral(":valid"), QMetaType::QDate)
        .exec();
    // Every right on every module, numbered after the rows already there.
    db::SqlQuery::run(db, QStringLiteral("DELETE FROM ROLE_MANAGER WHERE USER_ID = 1"));
    // Keys from the key series, one per module, taken together (consecutive)
    // and handed out in module order: never one a removed row had.
    const int modules =
        db::SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) FROM SUB_MENU_MASTER")).toInt();
    // One less than the first key reserved, because ROW_NUMBER starts at 1: with 3 modules and a
    // first key of 41 the base is 40 and the rows get 41, 42 and 43. Without modules no key is
    // requested, and the INSERT below selects no rows.
    const qint64 base = modules == 0 ? 0
                                     : db::KeyAllocator::next(db, QStringLiteral("ROLE_MANAGER"),
                                                              QStringLiteral("ROLE_ID"), modules)
                                               .constFirst() -
                                           1;
    db::SqlQuery rights(
        db,
        QStringLiteral("INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, "
                       "SEARCH_STATUS, DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) "
                       "SELECT CAST(:base AS BIGINT) + ROW_NUMBER() OVER (ORDER BY SUB_MENU_ID), 1, "
                       "SUB_MENU_ID, 'Y', 'Y', "
                       "'Y', 'Y', 'Y', 'Y' FROM SUB_MENU_MASTER"));
    rights.bind(QStringLiteral(":base"), base).exec();
    // The database keeps a check of the key its passwords are enciphered with.
    writeKeyCheck(db);
    tx.commit();
    return true;
}

void forgetFirstUserPassword(db::Db& db) {
    const QString key = QStringLiteral("DefaultUserPassword");
    if (settings().value(key).isEmpty())
        return;
    // While the table has no user the password is kept, as prepareNewDatabase still has to read
    // it. The cheaper look at the settings comes first and spares the query at an ordinary start.
    if (db::SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) FROM USER_MASTER")).toLongLong() == 0)
        return;
    forgetFirstUserPassword();
}

void forgetFirstUserPassword() {
    const QString key = QStringLiteral("DefaultUserPassword");
    if (settings().value(key).isEmpty())
        return;
    // Removed from memory before the save, so this run no longer holds it even when the file can't
    // be written. A failed save is logged and not thrown, which lets the start go on.
    settings().remove(key);
    // Left in telvo.conf the password stays readable there: said in the log,
    // by its cause, for the one who looks after the workstation.
    QString why;
    if (!settings().save(&why))
        appendErrorLog(
            0, QStringLiteral("DefaultUserPassword could not be removed from telvo.conf: %1").arg(why),
            QStringLiteral("First User"));
}

} // namespace telvo::security
