#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace telvo::app {

// One financial year of FIN_YEARS.
struct FinancialYear {
    int id = 0;
    QString name;
    QDate start, end;
};

// The years that have begun by `today` (first day today or earlier), the
// highest id first: the list of the year window.
QList<FinancialYear> begunYears(const QDate& today = QDate::currentDate());

// The year window's Go: with no year chosen (`listText` empty) it shows
// "Invalid Financial Year" and answers false; otherwise it reads the year
// `yearId` and keeps its name (the list's text, trimmed), first and last day
// in the session. Answers false, after the same message, when no such year exists.
bool chooseYear(int yearId, const QString& listText);

// The checks of the log-in window. The counts of refused user names and of
// refused passwords are kept apart for the whole run (a later log-in from the
// status bar goes on counting); the program ends when either passes three.
class LoginCheck {
public:
    static LoginCheck& instance();

    // User-name check: the typed name must be an active user's, valid today,
    // typed in capitals and without blanks around it. Accepted: the session's
    // user is set and true returned. Refused: counted, "Invalid User. Chances
    // left = n" shown, and the program ended when the count passes three.
    bool checkUserName(const QString& typed);
    // Password check for the user typed in the name box: the typed password,
    // upper-cased, must equal the stored one deciphered. An empty password, a
    // stored value that does not decipher and a failing query all refuse.
    // Refused: counted, "Wrong Password. Chances left = n", the program ended
    // past three. Accepted: the session's user is set and true returned (and a
    // database without a key check, or without the name of the installation
    // whose key it is, gets them). A workstation whose PasswordCipherKey is
    // not the database's is asked for the key of the installation that made
    // the passwords (takeDatabaseKey), without counting: a key that is the
    // database's is in force at once and the password checked with it; with
    // none given it is told in words naming that installation, and logged.
    bool checkPassword(const QString& typedName, const QString& typedPassword);
    // Esc in the log-in window: with no active user of that name it shows
    // "User name is Mandatory" and returns; with one it ends the program
    // (Esc never logs anyone in).
    void escape(const QString& typedName);

    int refusedNames() const { return m_refusedNames; }
    int refusedPasswords() const { return m_refusedPasswords; }
    void resetCounts(); // tests

private:
    struct UserRow {
        qint64 id = 0;
        QString userName;
        QByteArray password;
    };
    // The active user valid today whose name is the typed one trimmed and
    // upper-cased; nothing when there is none. Throws DbError.
    std::optional<UserRow> findUser(const QString& typedName);
    void setSessionUser(const UserRow& row);

    int m_refusedNames = 0;
    int m_refusedPasswords = 0;
};

} // namespace telvo::app
