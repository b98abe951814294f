#include "platform/db/Retry.h"

#include "platform/db/RestoreMark.h"

#include <QRandomGenerator>
#include <QThread>

namespace telvo::db {

namespace detail {

void pauseBeforeRetry(int attempt) {
    // Random, growing pauses so that two workstations that met once do not meet again.
    const int ceiling = 10 << std::min(attempt, 5);
    QThread::msleep(5 + QRandomGenerator::global()->bounded(ceiling));
}

void sayBusy(Db& db, const DbError& busy) {
    throw inRestoreWords(db, busy);
}

void giveUp(Db& db, const DbError& last) {
    appendErrorLog(last.number(), last.engineText().isEmpty() ? last.description() : last.engineText(),
                   last.sql().left(200));
    DbError busy(kDbBusy, DbError::userMessage(kDbBusy), last.sql());
    busy.markLogged();
    throw inRestoreWords(db, busy);
}

} // namespace detail

} // namespace telvo::db
