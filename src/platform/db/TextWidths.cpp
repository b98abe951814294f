/*
 * Reads column widths from the catalogue, for callers that ask for one and for the SQLite triggers
 * that enforce them. Lookups go through a cache shared by all connections and guarded by one
 * mutex. The triggers are built from a fresh catalogue read, past that cache, so clearing it does
 * not affect them.
 */
#include "platform/db/TextWidths.h"

#include "platform/db/Catalogue.h"
#include "platform/db/SqlQuery.h"

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <map>

namespace telvo::db {

namespace {

QMutex g_mutex;
std::map<QString, int>& cache() {
    static std::map<QString, int> c;
    return c;
}

// Names go into the trigger text unescaped, so a table or column that fails this test gets no
// check.
bool plainName(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

} // namespace

int TextWidths::width(Db& db, const QString& table, const QString& column) {
    const QString key = table.toUpper() + QLatin1Char('.') + column.toUpper();
    {
        QMutexLocker lock(&g_mutex);
        if (const auto it = cache().find(key); it != cache().end())
            return it->second;
    }
    // The catalogue is read with the mutex free, so a slow read holds up no other thread. Two
    // threads may then read the same column, and both store the same width. A 0 is cached as well.
    int w = 0;
    for (const CatalogueColumn& c : Catalogue::columns(db, table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            w = c.width;
    QMutexLocker lock(&g_mutex);
    cache()[key] = w;
    return w;
}

void TextWidths::clearCache() {
    QMutexLocker lock(&g_mutex);
    cache().clear();
}

void TextWidths::installChecks(Db& db) {
    if (!db.dialect().isSqlite())
        return;
    for (const QString& table : Catalogue::tables(db)) {
        if (!plainName(table))
            continue;
        // One check per width: the message names the width the user must keep to.
        std::map<int, QStringList> byWidth;
        for (const CatalogueColumn& c : Catalogue::columns(db, table))
            if (c.width > 0 && plainName(c.name))
                byWidth[c.width] << c.name;
        for (const char* when : {"INSERT", "UPDATE"}) {
            // An update checks only the values it changes, so an old row stays editable.
            const bool update = QLatin1String(when) == QLatin1String("UPDATE");
            const QString trigger =
                QStringLiteral("TELVO_WIDTH_%1_%2").arg(QLatin1String(when).left(1), table);
            // Dropped even when no width is left to check, so a trigger from an earlier schema
            // does not linger.
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
            if (byWidth.empty())
                continue;
            QString body;
            for (const auto& [width, columns] : byWidth) {
                QStringList conditions;
                // A NULL passes, as its length is NULL and the comparison not true. IS NOT is
                // needed for the old value: with <> a NULL there would make the test NULL and let
                // a long text through.
                for (const QString& c : columns)
                    conditions << (update ? QStringLiteral(
                                                "(length(NEW.\"%1\") > %2 AND NEW.\"%1\" IS NOT OLD.\"%1\")")
                                          : QStringLiteral("length(NEW.\"%1\") > %2"))
                                      .arg(c)
                                      .arg(width);
                // Widths come in rising order, so a row that breaks both 10 and 40 is refused with
                // 10.
                body += QStringLiteral("SELECT RAISE(ABORT, 'TELVO_TOO_LONG:%1') WHERE %2; ")
                            .arg(width)
                            .arg(conditions.join(QStringLiteral(" OR ")));
            }
            db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" BEGIN %4END")
                        .arg(trigger, QLatin1String(when), table, body));
        }
    }
}

} // namespace telvo::db
