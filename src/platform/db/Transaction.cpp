#include "platform/db/Transaction.h"

namespace telvo::db {

Transaction::Transaction(Db& db) : m_db(db) {
    m_outer = m_db.m_depth == 0;
    if (m_outer)
        m_db.exec(m_db.dialect().beginWrite());
    ++m_db.m_depth;
}

Transaction::~Transaction() {
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
            // A connection that is gone has rolled back by itself.
        }
    }
}

void Transaction::commit() {
    if (m_done)
        return;
    m_done = true;
    --m_db.m_depth;
    if (m_outer) {
        m_db.transactionEnded();
        m_db.exec(QStringLiteral("COMMIT"));
    }
}

void Transaction::rollback() {
    if (m_done)
        return;
    m_done = true;
    --m_db.m_depth;
    if (m_outer) {
        m_db.transactionEnded();
        m_db.exec(QStringLiteral("ROLLBACK"));
    }
}

} // namespace telvo::db
