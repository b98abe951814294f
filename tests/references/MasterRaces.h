#pragma once
// The race of a master's delete with the saves that name it, shared by the
// race tests of tests/references: one workstation deletes the round's master
// while the others save documents naming it; whichever comes first, no row
// is left pointing nowhere, the server finds no deadlock, and whoever loses
// hears it in plain words.
#include "fixtures/Concurrency.h"
#include "fixtures/TestDb.h"
#include "platform/db/DbError.h"
#include "platform/db/MasterHold.h"
#include "platform/db/References.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/MasterScreen.h"

#include <QMutex>
#include <QRegularExpression>
#include <QtTest>
#include <barrier>
#include <functional>
#include <set>

namespace telvo::test::races {

constexpr int kWorkstations = 4; // one deletes, three save
constexpr int kRounds = 8;       // one master per round

// One kind of race: the master, its delete road and the documents naming it.
struct Race {
    const char* name;
    QString table, keyColumn;
    qint64 firstKey;
    // Makes master `key` on the main connection.
    std::function<void(qint64 key)> make;
    // Deletes master `key` as its screen does.
    std::function<void(db::Db& conn, qint64 key)> remove;
    // Saves a document naming master `key` (worker 1.. picks its kind).
    std::function<void(db::Db& conn, int worker, qint64 key)> save;
};

// Words of the engine that must never reach a user.
inline const char* const kEngineWords[] = {"constraint", "foreign key",  "unique",   "duplicate key",
                                           "violates",   "out of range", "sqlstate", "error:"};

// Empty when `text` is plain words; else what gives it away.
inline QString engineWordIn(const QString& text, bool tableNamesAllowed) {
    for (const char* w : kEngineWords)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return QLatin1String(w);
    static const QRegularExpression tableName(QStringLiteral("\\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\\b"));
    if (!tableNamesAllowed)
        if (const auto m = tableName.match(text); m.hasMatch())
            return m.captured();
    return {};
}

// The references that hold a row pointing nowhere: the database's reference
// check, the uses a delete asks about (not enforced by the database) included.
inline QStringList pointingNowhere(db::Db& d) {
    return db::References::brokenReferences(d);
}

// Runs `race` over `keys` (one master per round, made beforehand) and checks
// what is left. A failure is recorded in the running test.
inline void raceDeletes(TestDb& t, const Race& race, const QList<qint64>& keys) {
    // Every round starts together: worker 0 deletes the round's master
    // while the others save documents naming it.
    std::barrier start(kWorkstations);
    QMutex mutex;
    std::set<std::pair<int, int>> started; // (worker, round) already at the start line
    int deleted = 0, deleteRefused = 0, saved = 0;
    QStringList refusals, unclear;
    const ConcurrentOutcome out =
        runConcurrently(t, kWorkstations, kRounds, [&](db::Db& conn, int worker, int round) {
            bool first = false;
            {
                QMutexLocker lock(&mutex);
                first = started.insert({worker, round}).second;
            }
            if (first) // a round tried again after a busy refusal does not wait twice
                start.arrive_and_wait();
            const qint64 key = keys[round];
            QString refusal;
            try {
                if (worker == 0)
                    race.remove(conn, key);
                else
                    race.save(conn, worker, key);
            } catch (const db::DbError& e) {
                if (e.number() != db::kMasterGone && e.number() != ui::kEntryInUse)
                    throw; // anything else is a failure of the run
                refusal = e.description();
            } catch (const std::exception& e) {
                refusal = QString::fromUtf8(e.what());
            }
            QMutexLocker lock(&mutex);
            if (refusal.isEmpty()) {
                (worker == 0 ? deleted : saved)++;
                return;
            }
            if (worker == 0)
                ++deleteRefused;
            else
                refusals << refusal;
            // A delete refused names the table that uses the row, as its screens always did.
            if (const QString w = engineWordIn(refusal, worker == 0); !w.isEmpty())
                unclear << QStringLiteral("%1 (\"%2\")").arg(refusal, w);
        });
    const QString what = QLatin1String(race.name);
    QVERIFY2(out.failures.isEmpty(), qPrintable(what + QLatin1String(": ") + out.failures.join('\n')));
    QVERIFY2(unclear.isEmpty(), qPrintable(what + QLatin1String(": ") + unclear.join('\n')));
    QCOMPARE(deleted + deleteRefused, kRounds);
    QVERIFY2(pointingNowhere(t.db()).isEmpty(),
             qPrintable(what + QLatin1String(": ") + pointingNowhere(t.db()).join(", ")));
    // A master that is still there was kept by a save or a delete that lost;
    // one that is gone left no document naming it (checked above).
    const qint64 left =
        db::SqlQuery::scalar(t.db(),
                             QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 >= :lo AND %2 <= :hi")
                                 .arg(race.table, race.keyColumn),
                             {{QStringLiteral(":lo"), keys.first()}, {QStringLiteral(":hi"), keys.last()}})
            .toLongLong();
    QCOMPARE(left, qint64(kRounds - deleted));
    qInfo("%s: %d deleted, %d deletes refused, %d saved, %d saves refused", race.name, deleted, deleteRefused,
          saved, int(refusals.size()));
}

} // namespace telvo::test::races
