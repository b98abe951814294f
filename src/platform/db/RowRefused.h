#pragma once
#include <QString>
#include <stdexcept>

namespace telvo::db {

// A row a writer refuses by a rule of the program (a figure past the amount
// bound), before anything is written. Its message is the text to show, as it
// stands; it is no failure of the database and carries no error number.
class RowRefused : public std::runtime_error {
public:
    explicit RowRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace telvo::db
