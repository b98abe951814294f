#pragma once
#include "platform/core/ErrorHandler.h"

#include <QSqlError>
#include <QString>
#include <stdexcept>

namespace telvo::db {

// A database failure mapped onto the error numbers the program tells apart:
// err::CannotConnect, err::LoginRefused, err::DuplicateKey, err::RowInsertion,
// or err::CannotConnect-free generic codes for everything else.
class DbError : public std::runtime_error {
public:
    DbError(qint32 number, const QString& description, const QString& sql = {});
    qint32 number() const { return m_number; }
    QString description() const { return m_description; }
    QString sql() const { return m_sql; }
    bool isDuplicate() const { return m_number == err::DuplicateKey; }
    AppError toAppError(const QString& source = QStringLiteral("Telvo")) const {
        return AppError{m_number, m_description, source};
    }

    // Maps a driver error onto the program's numbers.
    static qint32 mapError(const QSqlError& e, bool whileConnecting = false);
    static DbError from(const QSqlError& e, const QString& sql = {}, bool whileConnecting = false);

private:
    qint32 m_number;
    QString m_description;
    QString m_sql;
};

// Generic number for a statement that failed for another reason.
constexpr qint32 kGenericDbError = qint32(0x80040E14u);

} // namespace telvo::db
