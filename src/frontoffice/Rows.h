#pragma once
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>
#include <stdexcept>
#include <utility>
#include <vector>

namespace telvo::frontoffice {

// A save refused for a reason the user can act on: its message and title
// reach the message service; nothing has been written.
class Refusal : public std::runtime_error {
public:
    Refusal(QString message, QString title)
        : std::runtime_error(message.toStdString()), m_message(std::move(message)),
          m_title(std::move(title)) {}
    const QString& message() const { return m_message; }
    const QString& title() const { return m_title; }

private:
    QString m_message, m_title;
};

// Named column values of one row, in writing order.
using Columns = std::vector<std::pair<QString, QVariant>>;

// The session's audit stamp (USER_ID and the seven workstation columns).
void appendStamp(Columns& c);
void insertRow(db::Db& db, const QString& table, const Columns& cols);
// Updates the row whose `keyColumn` is `key`; returns the rows changed.
int updateRow(db::Db& db, const QString& table, const QString& keyColumn, qint64 key, const Columns& cols);

QVariant dateOrNull(const QDate& d);
QVariant textOrNull(const QString& s);

// "March": the English month name as the receipts write it.
QString monthText(const QDate& d);

} // namespace telvo::frontoffice
