#pragma once
#include "platform/db/Db.h"
#include "platform/db/RowWriter.h"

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

// Rows are written through the data layer's row writer.
using db::appendStamp;
using db::Columns;
using db::dateOrNull;
using db::insertRow;
using db::textOrNull;
using db::updateRow;

// "March": the English month name as the receipts write it.
QString monthText(const QDate& d);

} // namespace telvo::frontoffice
