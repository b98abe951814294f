#pragma once
// The race of the reference tests: a master deleted on one workstation while
// others save documents that name it. Whichever comes first, no row is left
// pointing nowhere, the server finds no deadlock, and whoever loses hears it
// in plain words.
#include "fixtures/Concurrency.h"
#include "fixtures/TestDb.h"
#include "hr/EmployeeStore.h"
#include "hr/HrFixture.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/db/MasterHold.h"
#include "platform/db/References.h"
#include "platform/db/SqlQuery.h"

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

// Empty when `text` is plain words; else what gives it away: the engine's
// words as the program's message check finds them, and for a refused save a
// table's own name (a refused delete names the table that holds the use).
inline QString engineWordIn(const QString& text, bool tableNamesAllowed) {
    if (const QString w = telvo::engineWordIn(text); !w.isEmpty())
        return w;
    // A server's own prefix and state code, which a refusal in a race never carries either.
    for (const char* w : {"sqlstate", "error:"})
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

// The masters of a race, made before the workstations start: employees by
// the employee store (their keys come from its series), the others as the
// race makes them, from its first key on.
template <typename R> QList<qint64> makeMasters(const R& race) {
    QList<qint64> keys;
    for (int r = 0; r < kRounds; ++r) {
        if (race.table == QLatin1String("EMPLOYEE_MASTER")) {
            keys << telvo::hr::EmployeeStore()
                        .add(telvo::test::hr::sampleRecord(QStringLiteral("CLERK %1").arg(r)))
                        .sno;
        } else {
            keys << race.firstKey + r;
            race.make(keys.last());
        }
    }
    return keys;
}

// What a race left: empty when sound, else what went wrong.
struct RaceOutcome {
    QStringList faults;
    int deleted = 0, deleteRefused = 0, saved = 0, saveRefused = 0;
};

// Runs `race` over the masters `keys` (one per round, made already, in
// rising order with no other row of the table between them): every round
// starts together, worker 0 deletes the round's master while the others save
// documents naming it. A save refused for a gone master, or a delete refused
// for a used one, must say so in plain words (a delete may name the table that
// uses the row, as its screens always did); `refusalNumbers` are the error
// numbers such refusals carry (anything else is a failure of the run), and a
// refusal that is not a db::DbError (a writer's own) is counted alike.
inline RaceOutcome runRace(TestDb& t, const Race& race, const QList<qint64>& keys,
                           const QList<qint32>& refusalNumbers = {db::kMasterGone, db::kEntryInUse}) {
    RaceOutcome res;
    std::barrier start(kWorkstations);
    QMutex mutex;
    std::set<std::pair<int, int>> started; // (worker, round) already at the start line
    QStringList unclear;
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
                if (!refusalNumbers.contains(e.number()))
                    throw; // anything else is a failure of the run
                refusal = e.description();
            } catch (const std::exception& e) {
                refusal = QString::fromUtf8(e.what());
            }
            QMutexLocker lock(&mutex);
            if (refusal.isEmpty()) {
                (worker == 0 ? res.deleted : res.saved)++;
                return;
            }
            (worker == 0 ? res.deleteRefused : res.saveRefused)++;
            if (const QString w = engineWordIn(refusal, worker == 0); !w.isEmpty())
                unclear << QStringLiteral("%1 (\"%2\")").arg(refusal, w);
        });
    const QString what = QLatin1String(race.name) + QLatin1String(": ");
    if (!out.failures.isEmpty())
        res.faults << what + out.failures.join(QLatin1Char('\n'));
    if (!unclear.isEmpty())
        res.faults << what + QLatin1String("unclear: ") + unclear.join(QLatin1Char('\n'));
    if (res.deleted + res.deleteRefused != kRounds)
        res.faults << what + QStringLiteral("%1 deletes ended").arg(res.deleted + res.deleteRefused);
    if (res.saved + res.saveRefused != kRounds * (kWorkstations - 1))
        res.faults << what + QStringLiteral("%1 saves ended").arg(res.saved + res.saveRefused);
    if (const QStringList nowhere = pointingNowhere(t.db()); !nowhere.isEmpty())
        res.faults << what + QLatin1String("pointing nowhere: ") + nowhere.join(QLatin1String(", "));
    // A master that is still there was kept by a save or a delete that lost;
    // one that is gone left no document naming it (checked above).
    const qint64 left =
        db::SqlQuery::scalar(t.db(),
                             QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 >= :lo AND %2 <= :hi")
                                 .arg(race.table, race.keyColumn),
                             {{QStringLiteral(":lo"), keys.first()}, {QStringLiteral(":hi"), keys.last()}})
            .toLongLong();
    if (left != kRounds - res.deleted)
        res.faults << what + QStringLiteral("%1 masters left after %2 deletes").arg(left).arg(res.deleted);
    qInfo("%s: %d deleted, %d deletes refused, %d saved, %d saves refused", race.name, res.deleted,
          res.deleteRefused, res.saved, res.saveRefused);
    return res;
}

// Runs `race` as runRace does and fails the running test on any fault.
inline void raceDeletes(TestDb& t, const Race& race, const QList<qint64>& keys) {
    const RaceOutcome out = runRace(t, race, keys);
    QVERIFY2(out.faults.isEmpty(), qPrintable(out.faults.join(QLatin1Char('\n'))));
}

// What a save refused with shows its user (its exception's text); empty when
// it saved.
inline QString refusalShown(const std::function<void()>& save) {
    try {
        save();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace telvo::test::races
