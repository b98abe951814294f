#pragma once
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace telvo::security {

// One refused action of the log, as the viewer lists it.
struct RefusedAction {
    QDate date;
    QString time, module, status, computer, ipAddress, hddSerial, detail;
    std::optional<QString> userName; // nothing when the log row has none
};

// The refusals logged between two dates (both included), newest date first,
// then by module and action word; of one user (by the id stored in the log
// row) or, without `userId`, of all users.
std::vector<RefusedAction> refusedActions(const QDate& from, const QDate& to, std::optional<qint64> userId);

} // namespace telvo::security
