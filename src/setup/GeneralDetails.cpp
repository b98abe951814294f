/*
 * Reads and writes the first SETUP row from two column tables, which build the SELECT as well as
 * the UPDATE. Reading takes the first row in SETUP_ID order; saving finds that row by its smallest
 * key and, inside one transaction, inserts it first when the table is empty.
 */
#include "setup/GeneralDetails.h"

#include "platform/db/KeyAllocator.h"
#include "platform/db/NumberAllocator.h"
#include "platform/picture/PictureColumn.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "setup/SetupFlags.h"

namespace telvo::setup {

// Position ties a text to its column: texts[2] is ADDRESS1 in reading and in saving, so moving an
// entry changes which column a caller's text goes to.
const char* const kGeneralTextColumns[12] = {"Authority",     "City",          "ADDRESS1", "ADDRESS2",
                                             "Telephone_No1", "Telephone_No2", "Fax",      "Email",
                                             "Licence_no",    "Pan_no",        "REMARK1",  "REMARK2"};

GeneralDetails readGeneralDetails(db::Db& db) {
    GeneralDetails g;
    // Twelve blank texts go in first, so callers can index them even when no row is found.
    for (int i = 0; i < 12; ++i)
        g.texts << QString();
    // The columns the screen shows; the logo only when it is within the
    // picture file limit (an earlier version took logos of any size).
    QStringList columns;
    for (const char* c : kGeneralTextColumns)
        columns << QLatin1String(c);
    for (const FlagColumn& c : kFlagColumns)
        columns << QLatin1String(c.column);
    // The alias gives the expression the plain name that q.value looks up below.
    columns << db::pictureWithin(QStringLiteral("PHOTO1")) + QStringLiteral(" AS PHOTO1")
            << QStringLiteral("PHOTO_LEN1");
    db::SqlQuery q(
        db, QStringLiteral("SELECT %1 FROM SETUP ORDER BY SETUP_ID").arg(columns.join(QStringLiteral(", "))));
    q.exec();
    if (!q.next())
        return g;
    g.found = true;
    for (int i = 0; i < 12; ++i)
        g.texts[i] = q.text(QLatin1String(kGeneralTextColumns[i]));
    // Anything but an exact "Y", a missing value or "y" included, reads as false.
    for (const FlagColumn& c : kFlagColumns)
        g.flags.*(c.flag) = q.text(QLatin1String(c.column)) == QLatin1String("Y");
    g.photo = q.value(QStringLiteral("PHOTO1"));
    g.photoLength = q.value(QStringLiteral("PHOTO_LEN1"));
    return g;
}

void saveGeneralDetails(db::Db& db, const QStringList& texts, const NumberingFlags& flags,
                        const std::optional<QByteArray>& logo) {
    db::Transaction tx(db);
    // MIN over an empty table still returns one row holding NULL, which marks the row as missing.
    QVariant key = db::SqlQuery::scalar(db, QStringLiteral("SELECT MIN(SETUP_ID) FROM SETUP"));
    if (key.isNull()) {
        key = db::KeyAllocator::next(db, QStringLiteral("SETUP"), QStringLiteral("SETUP_ID"));
        db::SqlQuery::run(db, QStringLiteral("INSERT INTO SETUP (SETUP_ID) VALUES (:id)"),
                          {{QStringLiteral(":id"), key}});
    }
    QStringList sets;
    // Numbered placeholders pair with the binds below: i = 4 gives "Telephone_No1 = :t4".
    for (int i = 0; i < 12; ++i)
        sets << QStringLiteral("%1 = :t%2").arg(QLatin1String(kGeneralTextColumns[i])).arg(i);
    for (int i = 0; i < 12; ++i)
        sets << QStringLiteral("%1 = :f%2").arg(QLatin1String(kFlagColumns[i].column)).arg(i);
    if (logo && !logo->isEmpty())
        sets << QStringLiteral("PHOTO1 = :p") << QStringLiteral("PHOTO_LEN1 = :l");
    db::SqlQuery q(
        db, QStringLiteral("UPDATE SETUP SET %1 WHERE SETUP_ID = :id").arg(sets.join(QStringLiteral(", "))));
    // value(i) yields an empty string past the end of a short list, so the remaining columns are
    // saved blank.
    for (int i = 0; i < 12; ++i)
        q.bind(QStringLiteral(":t%1").arg(i), texts.value(i).trimmed());
    for (int i = 0; i < 12; ++i)
        q.bind(QStringLiteral(":f%1").arg(i),
               flags.*(kFlagColumns[i].flag) ? QStringLiteral("Y") : QStringLiteral("N"));
    // Must be the same condition as the one that added :p and :l to the statement.
    if (logo && !logo->isEmpty())
        q.bindBlob(QStringLiteral(":p"), *logo).bind(QStringLiteral(":l"), int(logo->size()));
    q.bind(QStringLiteral(":id"), key);
    q.exec();
    tx.commit();
}

} // namespace telvo::setup
