#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace telvo::tools {

// One contact of the address book, as the entry fields hold it. Empty dates
// are "no date".
struct Contact {
    QString title, firstName, middleName, lastName, nickName;
    QString mail1, mail2, phone1, phone2, mobile1, mobile2, fax1, fax2, url1, url2;
    QString homeAddress, homeCity, homeState, homeZip, homeCountry;
    QString company, businessAddress, businessCity, businessState, businessZip, businessCountry;
    QString jobTitle, department, spouse, children;
    QDate birthday, anniversary;

    // First, middle and last name, each trimmed, joined by one blank each (two
    // blanks when the middle name is empty); the whole is not trimmed.
    QString bigName() const;
};

// One row of the contact list.
struct ContactRow {
    qint64 id = 0;
    QString name; // the title, a blank and BIG_NAME
    QString businessPhone, homePhone, mail, company;
    QDate birthday, anniversary;
};

// A save that cannot go on: the message says why.
class PhoneBookRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The address book: one list of contacts common to every firm and user.
// Every read goes to the database afresh; every value is bound.
class PhoneBook {
public:
    explicit PhoneBook(db::Db& db = db::Db::main()) : m_db(db) {}

    // Every contact, by BIG_NAME.
    QList<ContactRow> all() const;
    // Contacts whose BIG_NAME begins with the text (trimmed), case ignored; the wildcards of
    // LIKE the user types keep their meaning. Empty text: every contact with a name.
    QList<ContactRow> search(const QString& text) const;
    // Contacts whose birthday or anniversary falls on the day and month of `day`.
    QList<ContactRow> birthdaysOn(const QDate& day) const;
    QList<ContactRow> anniversariesOn(const QDate& day) const;
    int countBirthdays(const QDate& day) const;
    int countAnniversaries(const QDate& day) const;

    std::optional<Contact> contact(qint64 id) const;
    // A new contact, its key taken inside the saving transaction; returns the key.
    qint64 add(const Contact& c);
    // The stored contact, locked and read again first: one deleted meanwhile
    // is refused (PhoneBookRefusal) and never written again.
    void update(qint64 id, const Contact& c);
    // Deletes the contact; false when it was already gone.
    bool remove(qint64 id);

private:
    QList<ContactRow> rows(const QString& where, const QVariantMap& binds) const;
    int countOn(const QString& column, const QDate& day) const;
    db::Db& m_db;
};

} // namespace telvo::tools
