/*
 * Maps Contact objects to PHONE_BOOK rows and back, and builds the contact lists. The list methods
 * differ just in the WHERE text and binds they hand to rows(), which owns the columns, the order
 * and the conversion to ContactRow. add() and update() share columnsOf(), so a new field needs a
 * line there and its counterpart in contact(). The writing methods do their work inside
 * db::withRetry and carry results out through variables declared before the block.
 */
#include "tools/PhoneBook.h"

#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/EmptyText.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/LikePattern.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"

namespace telvo::tools {

namespace {

// Ends right after the table name, so a condition added to it must begin with a blank.
const char* const kListColumns =
    "SELECT PHONE_ID, Title, BIG_NAME, PHONE1, PHONE2, MAIL1, COMPANY, B_DAY, ANNIVERSARY FROM PHONE_BOOK";

// The columns in writing order with their values: each text trimmed, an
// empty text stored as empty (not null), the dates or null.
db::Columns columnsOf(const Contact& c) {
    // QString::trimmed() also takes tabs and line breaks off both ends, while those inside a text,
    // such as between address lines, stay.
    auto t = [](const QString& s) { return QVariant(db::textOrEmpty(s.trimmed())); };
    // PHONE_ID is left out on purpose: add() puts it in front itself and update() must not change
    // it. BIG_NAME does not pass through t, because trimming would strip the outer blanks that
    // bigName() keeps.
    return {{QStringLiteral("Title"), t(c.title)},
            {QStringLiteral("F_NAME"), t(c.firstName)},
            {QStringLiteral("M_NAME"), t(c.middleName)},
            {QStringLiteral("L_NAME"), t(c.lastName)},
            {QStringLiteral("BIG_NAME"), QVariant(c.bigName())},
            {QStringLiteral("NICK_NAME"), t(c.nickName)},
            {QStringLiteral("MAIL1"), t(c.mail1)},
            {QStringLiteral("MAIL2"), t(c.mail2)},
            {QStringLiteral("PHONE1"), t(c.phone1)},
            {QStringLiteral("PHONE2"), t(c.phone2)},
            {QStringLiteral("MOBILE1"), t(c.mobile1)},
            {QStringLiteral("MOBILE2"), t(c.mobile2)},
            {QStringLiteral("FAX1"), t(c.fax1)},
            {QStringLiteral("FAX2"), t(c.fax2)},
            {QStringLiteral("URL1"), t(c.url1)},
            {QStringLiteral("URL2"), t(c.url2)},
            {QStringLiteral("H_ADDRESS"), t(c.homeAddress)},
            {QStringLiteral("H_CITY"), t(c.homeCity)},
            {QStringLiteral("H_STATE"), t(c.homeState)},
            {QStringLiteral("H_ZIP"), t(c.homeZip)},
            {QStringLiteral("H_COUNTRY"), t(c.homeCountry)},
            {QStringLiteral("COMPANY"), t(c.company)},
            {QStringLiteral("C_ADDRESS"), t(c.businessAddress)},
            {QStringLiteral("C_CITY"), t(c.businessCity)},
            {QStringLiteral("C_STATE"), t(c.businessState)},
            {QStringLiteral("C_ZIP"), t(c.businessZip)},
            {QStringLiteral("C_COUNTRY"), t(c.businessCountry)},
            {QStringLiteral("JOB_TITLE"), t(c.jobTitle)},
            {QStringLiteral("DEPT"), t(c.department)},
            {QStringLiteral("SPOUSE"), t(c.spouse)},
            {QStringLiteral("Children"), t(c.children)},
            {QStringLiteral("B_DAY"), db::dateOrNull(c.birthday)},
            {QStringLiteral("ANNIVERSARY"), db::dateOrNull(c.anniversary)}};
}

} // namespace

// The two separators are there even when parts are empty: "Anna", "" and "Rao" give "Anna  Rao",
// and a last name alone gives "  Rao". The value is stored in BIG_NAME, so lists and search see
// these blanks too.
QString Contact::bigName() const {
    return firstName.trimmed() + QLatin1Char(' ') + middleName.trimmed() + QLatin1Char(' ') +
           lastName.trimmed();
}

// `where` is put into the statement as SQL, so it must be empty or a fixed condition starting with
// a blank; what the user types goes through `binds`, whose keys are the placeholders used in
// `where`. NULLS FIRST is spelled out because SQLite and PostgreSQL place nulls differently by
// default, and PHONE_ID settles the order of equal names.
QList<ContactRow> PhoneBook::rows(const QString& where, const QVariantMap& binds) const {
    db::SqlQuery q(m_db, QLatin1String(kListColumns) + where +
                             QStringLiteral(" ORDER BY BIG_NAME NULLS FIRST, PHONE_ID"));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QList<ContactRow> out;
    while (q.next()) {
        ContactRow r;
        r.id = q.integer(QStringLiteral("PHONE_ID"));
        // The blank is added even without a title, so such a name starts with one.
        r.name = q.text(QStringLiteral("Title")) + QLatin1Char(' ') + q.text(QStringLiteral("BIG_NAME"));
        // PHONE1 is the home number and PHONE2 the business one; the column names do not tell, so
        // keep this pairing.
        r.businessPhone = q.text(QStringLiteral("PHONE2"));
        r.homePhone = q.text(QStringLiteral("PHONE1"));
        r.mail = q.text(QStringLiteral("MAIL1"));
        r.company = q.text(QStringLiteral("COMPANY"));
        r.birthday = q.date(QStringLiteral("B_DAY"));
        r.anniversary = q.date(QStringLiteral("ANNIVERSARY"));
        out << r;
    }
    return out;
}

QList<ContactRow> PhoneBook::all() const {
    return rows(QString(), {});
}

// The text is a prefix: " an " becomes the pattern "an%" and finds "Anna  Rao", while a typed
// "%ao" becomes "%ao%" and matches anywhere in the name. Empty text gives "%", which a null
// BIG_NAME does not match, so all() can list more rows than this.
QList<ContactRow> PhoneBook::search(const QString& text) const {
    // Case is ignored on both backends (SQLite's LIKE already does, PostgreSQL's does not).
    return rows(
        QStringLiteral(" WHERE ") + m_db.dialect().ciLike(QStringLiteral("BIG_NAME"), QStringLiteral(":p")),
        {{QStringLiteral(":p"), db::likeText(text.trimmed(), db::Wildcards::Kept) + QLatin1Char('%')}});
}

namespace {
// Compares day and month without the year: a date of 5 December 1990 matches 5 December of any
// year, and one of 29 February matches in leap years only. A null date fails both comparisons, so
// contacts without one drop out. `column` becomes part of the SQL and must be a fixed column name.
QString dayMatch(const db::Dialect& d, const QString& column) {
    return QStringLiteral(" WHERE %1 = :day AND %2 = :month").arg(d.dayOf(column), d.monthOf(column));
}
} // namespace

QList<ContactRow> PhoneBook::birthdaysOn(const QDate& day) const {
    return rows(dayMatch(m_db.dialect(), QStringLiteral("B_DAY")),
                {{QStringLiteral(":day"), day.day()}, {QStringLiteral(":month"), day.month()}});
}

QList<ContactRow> PhoneBook::anniversariesOn(const QDate& day) const {
    return rows(dayMatch(m_db.dialect(), QStringLiteral("ANNIVERSARY")),
                {{QStringLiteral(":day"), day.day()}, {QStringLiteral(":month"), day.month()}});
}

// Uses the same dayMatch() condition as the lists, so the count and the list of a day agree as
// long as the table does not change in between.
int PhoneBook::countOn(const QString& column, const QDate& day) const {
    return db::SqlQuery::scalar(
               m_db, QStringLiteral("SELECT COUNT(*) FROM PHONE_BOOK") + dayMatch(m_db.dialect(), column),
               {{QStringLiteral(":day"), day.day()}, {QStringLiteral(":month"), day.month()}})
        .toInt();
}

int PhoneBook::countBirthdays(const QDate& day) const {
    return countOn(QStringLiteral("B_DAY"), day);
}

int PhoneBook::countAnniversaries(const QDate& day) const {
    return countOn(QStringLiteral("ANNIVERSARY"), day);
}

// Columns are fetched by name, so the order of SELECT * does not matter, but each name must be the
// one columnsOf() writes. BIG_NAME is not read back, since Contact derives it from the three name
// parts.
std::optional<Contact> PhoneBook::contact(qint64 id) const {
    db::SqlQuery q(m_db, QStringLiteral("SELECT * FROM PHONE_BOOK WHERE PHONE_ID = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    auto t = [&](const char* c) { return q.text(QLatin1String(c)); };
    Contact c;
    c.title = t("Title");
    c.firstName = t("F_NAME");
    c.middleName = t("M_NAME");
    c.lastName = t("L_NAME");
    c.nickName = t("NICK_NAME");
    c.mail1 = t("MAIL1");
    c.mail2 = t("MAIL2");
    c.phone1 = t("PHONE1");
    c.phone2 = t("PHONE2");
    c.mobile1 = t("MOBILE1");
    c.mobile2 = t("MOBILE2");
    c.fax1 = t("FAX1");
    c.fax2 = t("FAX2");
    c.url1 = t("URL1");
    c.url2 = t("URL2");
    c.homeAddress = t("H_ADDRESS");
    c.homeCity = t("H_CITY");
    c.homeState = t("H_STATE");
    c.homeZip = t("H_ZIP");
    c.homeCountry = t("H_COUNTRY");
    c.company = t("COMPANY");
    c.businessAddress = t("C_ADDRESS");
    c.businessCity = t("C_CITY");
    c.businessState = t("C_STATE");
    c.businessZip = t("C_ZIP");
    c.businessCountry = t("C_COUNTRY");
    c.jobTitle = t("JOB_TITLE");
    c.department = t("DEPT");
    c.spouse = t("SPOUSE");
    c.children = t("Children");
    c.birthday = q.date(QStringLiteral("B_DAY"));
    c.anniversary = q.date(QStringLiteral("ANNIVERSARY"));
    return c;
}

qint64 PhoneBook::add(const Contact& c) {
    // Declared outside the block so the key can be returned; each run of the block takes a key
    // anew and overwrites it.
    qint64 id = 0;
    db::withRetry(m_db, [&] {
        id = db::KeyAllocator::next(m_db, QStringLiteral("PHONE_BOOK"), QStringLiteral("PHONE_ID"));
        db::Columns cols{{QStringLiteral("PHONE_ID"), db::bigint(id)}};
        const db::Columns rest = columnsOf(c);
        cols.insert(cols.end(), rest.begin(), rest.end());
        db::insertRow(m_db, QStringLiteral("PHONE_BOOK"), cols);
    });
    return id;
}

void PhoneBook::update(qint64 id, const Contact& c) {
    db::withRetry(m_db, [&] {
        // An UPDATE for a missing key would change no row and raise no error, so the typed data
        // would be lost silently. Checking first turns that case into a refusal, thrown before
        // anything is written.
        if (!db::DocumentLock(m_db, QStringLiteral("PHONE_BOOK"), QStringLiteral("PHONE_ID"), id,
                              QStringLiteral("PHONE_ID"))
                 .found())
            throw PhoneBookRefusal("This contact was deleted by another workstation; it is not saved.");
        // Writes every column of columnsOf(), so `c` must be the complete contact: a field left
        // empty clears the stored value.
        db::updateRow(m_db, QStringLiteral("PHONE_BOOK"), QStringLiteral("PHONE_ID"), id, columnsOf(c));
    });
}

bool PhoneBook::remove(qint64 id) {
    // Holds the number of rows deleted; 0 is a normal outcome, not a failure.
    int n = 0;
    db::withRetry(m_db, [&] {
        n = db::SqlQuery::run(m_db, QStringLiteral("DELETE FROM PHONE_BOOK WHERE PHONE_ID = :id"),
                              {{QStringLiteral(":id"), id}});
    });
    return n > 0;
}

} // namespace telvo::tools
