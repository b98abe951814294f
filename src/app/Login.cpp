#include "app/Login.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "security/DatabaseKey.h"
#include "security/KeyCheck.h"
#include "security/PasswordCipher.h"

namespace telvo::app {

namespace {
const QString kVerification = QStringLiteral("Verification window");

void warn(const QString& text) {
    messages().show(text, kVerification, MessageService::Icon::Warning, MessageService::Buttons::Ok);
}

// Whether the workstation's key deciphers any of the users' stored passwords.
bool anyStoredPasswordOpens() {
    db::SqlQuery q(
        QStringLiteral("SELECT PASSWORD FROM USER_MASTER WHERE PASSWORD IS NOT NULL ORDER BY USER_ID"));
    q.exec();
    for (int read = 0; read < 50 && q.next(); ++read)
        if (security::decipherPassword(q.blob(QStringLiteral("PASSWORD"))))
            return true;
    return false;
}

// A database made before the key check gets one at its first log-in that
// succeeds with the right password: the key that deciphered it is the
// database's. One whose check names no installation gets this one's name.
void writeKeyCheckOnce() {
    try {
        security::writeKeyCheck(db::Db::main());
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), QStringLiteral("Login"));
    }
}
} // namespace

QList<FinancialYear> begunYears(const QDate& today) {
    QList<FinancialYear> out;
    db::SqlQuery q(QStringLiteral("SELECT FIN_YR_ID, FIN_YEAR, FIN_DATE_MIN, FIN_DATE_MAX FROM FIN_YEARS "
                                  "WHERE FIN_DATE_MIN <= :today ORDER BY FIN_YR_ID DESC"));
    q.bind(QStringLiteral("today"), today).exec();
    while (q.next())
        out.push_back({int(q.integer(QStringLiteral("FIN_YR_ID"))), q.text(QStringLiteral("FIN_YEAR")),
                       q.date(QStringLiteral("FIN_DATE_MIN")), q.date(QStringLiteral("FIN_DATE_MAX"))});
    return out;
}

bool chooseYear(int yearId, const QString& listText) {
    if (listText.isEmpty()) {
        warn(QStringLiteral("Invalid Financial Year"));
        return false;
    }
    db::SqlQuery q(QStringLiteral("SELECT FIN_DATE_MIN, FIN_DATE_MAX FROM FIN_YEARS WHERE FIN_YR_ID = :id"));
    q.bind(QStringLiteral("id"), yearId).exec();
    if (!q.next()) {
        warn(QStringLiteral("Invalid Financial Year"));
        return false;
    }
    session().financialYearText = listText.trimmed();
    session().financialYearStart = q.date(QStringLiteral("FIN_DATE_MIN"));
    session().financialYearEnd = q.date(QStringLiteral("FIN_DATE_MAX"));
    return true;
}

LoginCheck& LoginCheck::instance() {
    static LoginCheck c;
    return c;
}

void LoginCheck::resetCounts() {
    m_refusedNames = 0;
    m_refusedPasswords = 0;
}

std::optional<LoginCheck::UserRow> LoginCheck::findUser(const QString& typedName) {
    db::SqlQuery q(QStringLiteral("SELECT USER_ID, USERNAME, PASSWORD FROM USER_MASTER "
                                  "WHERE UPPER(USERNAME) = :name AND UPPER(STATUS) = 'ACTIVE' "
                                  "AND (ID_VALID_UPTO IS NULL OR ID_VALID_UPTO >= :today) ORDER BY USER_ID"));
    q.bind(QStringLiteral("name"), typedName.trimmed().toUpper())
        .bind(QStringLiteral("today"), QDate::currentDate())
        .exec();
    if (!q.next())
        return std::nullopt;
    UserRow row;
    row.id = q.integer(QStringLiteral("USER_ID"));
    row.userName = q.text(QStringLiteral("USERNAME"));
    row.password = q.blob(QStringLiteral("PASSWORD"));
    return row;
}

void LoginCheck::setSessionUser(const UserRow& row) {
    session().currentUserId = QString::number(row.id);
    session().currentUserName = row.userName.trimmed();
}

bool LoginCheck::checkUserName(const QString& typed) {
    std::optional<UserRow> row;
    try {
        row = findUser(typed);
    } catch (const db::DbError&) {
        row.reset(); // a failing query refuses the name
    }
    // The stored name must equal what was typed, upper-cased but not trimmed.
    if (row && row->userName == typed.toUpper()) {
        setSessionUser(*row);
        return true;
    }
    ++m_refusedNames;
    warn(QStringLiteral("Invalid User. Chances left = %1").arg(4 - m_refusedNames));
    if (m_refusedNames > 3)
        endProgram(0);
    return false;
}

bool LoginCheck::checkPassword(const QString& typedName, const QString& typedPassword) {
    bool good = false;
    bool keyFails = false;
    std::optional<UserRow> row;
    const auto opensWithTheKeyInForce = [&] {
        // matchesLogin refuses an empty password and a stored value that does not decipher.
        return row && security::PasswordCipher::instance().matchesLogin(row->password, typedPassword);
    };
    try {
        const security::KeyCheck key = security::checkInstallationKey(db::Db::main());
        row = findUser(typedName);
        good = key != security::KeyCheck::DoesNotMatch && opensWithTheKeyInForce();
        // Without a check in the database yet, stored passwords of which not
        // one deciphers tell the same: the key is another one (one garbled
        // row alone is that user's wrong password).
        keyFails = key == security::KeyCheck::DoesNotMatch ||
                   (!good && key == security::KeyCheck::NoCheck && row && !row->password.isEmpty() &&
                    !security::decipherPassword(row->password) && !anyStoredPasswordOpens());
        if (keyFails) {
            // Not the user's mistake: logged, not counted against the user's
            // chances, and the key of the installation that made the
            // passwords asked for, in force at once when it is the database's.
            appendErrorLog(
                err::LoginRefused,
                QStringLiteral("The workstation's PasswordCipherKey does not match the database's"),
                QStringLiteral("Login"));
            if (!security::takeDatabaseKey(db::Db::main(), opensWithTheKeyInForce)) {
                warn(security::keyMismatchMessage(security::keyOrigin(db::Db::main())));
                return false;
            }
            good = opensWithTheKeyInForce();
        }
    } catch (...) {
        good = false;
    }
    if (good) {
        writeKeyCheckOnce();
        setSessionUser(*row);
        return true;
    }
    ++m_refusedPasswords;
    warn(QStringLiteral("Wrong Password. Chances left = %1").arg(4 - m_refusedPasswords));
    if (m_refusedPasswords > 3)
        endProgram(0);
    return false;
}

void LoginCheck::escape(const QString& typedName) {
    bool found = false;
    try {
        found = findUser(typedName).has_value();
    } catch (const db::DbError&) {
        found = false;
    }
    if (found)
        endProgram(0);
    warn(QStringLiteral("User name is Mandatory"));
}

} // namespace telvo::app
