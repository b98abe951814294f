#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QString>

namespace telvo::fees {

// The receipt number series: per firm of the student's class and financial
// year; cancelled receipts keep their numbers in it. The numbers stored carry
// their firm and year (UNIVERSITY_ID, FIN_YEAR) under a unique index.
class ReceiptNumbers {
public:
    explicit ReceiptNumbers(db::Db& db = db::Db::main()) : m_db(db) {}

    // The most digits a typed document number of the fee documents has: a
    // longer one is refused as typed, never cut to fit nor stored.
    static constexpr int kMostDigits = 12;
    static bool typedTooLong(const QString& typed) { return typed.trimmed().size() > kMostDigits; }

    // The proposal of a new receipt before the student is known: the largest
    // number of every firm's series of the year, plus 1 (the numbers of a
    // year's series are the receipts dated within that year).
    qint64 proposeAnyFirm(const QString& financialYear);
    // The proposal for the student's firm (read without a lock).
    qint64 proposeForFirm(qint64 firmId, const QString& financialYear);
    // True when the firm's series of the year already holds the number.
    bool exists(qint64 firmId, const QString& financialYear, qint64 number);
    // The number a save takes: inside the saving transaction, under the write lock.
    qint64 take(qint64 firmId, const QString& financialYear);

private:
    db::Db& m_db;
};

} // namespace telvo::fees
