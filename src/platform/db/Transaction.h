#pragma once
#include "platform/db/Db.h"

namespace telvo::db {

// RAII transaction. The outermost guard opens a write transaction (SQLite
// BEGIN IMMEDIATE takes the write lock at once; PostgreSQL BEGIN) and rolls it
// back in its destructor unless commit() was called. A guard opened while a
// transaction is already running joins it: its commit does nothing and its
// rollback is left to the outermost guard (which rolls back when an error
// escapes past it).
class Transaction {
public:
    explicit Transaction(Db& db = Db::main());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isOuter() const { return m_outer; }
    Db& db() { return m_db; }

private:
    Db& m_db;
    bool m_outer = false;
    bool m_done = false;
};

} // namespace telvo::db
