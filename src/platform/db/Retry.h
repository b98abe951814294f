#pragma once
#include "platform/db/Transaction.h"

#include <type_traits>

namespace telvo::db {

// Runs `body` as one whole write transaction and commits it. When PostgreSQL
// ends it with a deadlock or a serialization failure, everything is rolled back
// and the whole body runs again, a few times with a short random pause; past
// that the caller gets DbError kDbBusy ("Another workstation is saving; try
// again."), never the engine's words. Any other error rolls back and escapes
// unchanged.
//
// The body must do all its reading and writing inside (it may run more than
// once) and must not keep results of a failed run. Called inside a running
// transaction it simply joins it, and the outermost caller retries.
//
//     const SavedReceipt r = db::withRetry(m_db, [&] { return write(...); });
constexpr int kTransactionAttempts = 6;

namespace detail {
// Sleeps a little before the next attempt; logs the final failure.
void pauseBeforeRetry(int attempt);
[[noreturn]] void giveUp(Db& db, const DbError& last);
// A lock waited for in vain, said in a restore's words when a restore holds
// the database (RestoreMark.h); the transaction has been rolled back.
[[noreturn]] void sayBusy(Db& db, const DbError& busy);
} // namespace detail

template <class Body> auto withRetry(Db& db, Body&& body) -> std::invoke_result_t<Body&> {
    using Result = std::invoke_result_t<Body&>;
    const bool nested = db.transactionDepth() > 0;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db);
            if constexpr (std::is_void_v<Result>) {
                body();
                tx.commit();
                return;
            } else {
                Result r = body();
                tx.commit();
                return r;
            }
        } catch (const DbError& e) {
            if (nested)
                throw;
            if (e.number() == kDbBusy)
                detail::sayBusy(db, e);
            if (!e.isRetryable())
                throw;
            if (attempt >= kTransactionAttempts)
                detail::giveUp(db, e);
            detail::pauseBeforeRetry(attempt);
        }
    }
}

} // namespace telvo::db
