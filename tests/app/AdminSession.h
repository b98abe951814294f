#pragma once
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/Db.h"
#include "security/FirstUser.h"

#include <QDate>

namespace telvo::test {

// A new database set up as the first start does (its first user ADMIN with the
// given password), and ADMIN logged in to the school edition for 2024-2025.
inline void logInAsAdmin(db::Db& db, const QString& password) {
    settings().setValue(QStringLiteral("DefaultUserPassword"), password);
    security::prepareNewDatabase(db);
    SessionState& s = session();
    s.institutionKind = QStringLiteral("SCHOOL");
    s.firmScopeMode = 1;
    s.currentUserId = QStringLiteral("1");
    s.currentUserName = QStringLiteral("ADMIN");
    s.financialYearText = QStringLiteral("2024-2025");
    s.financialYearStart = QDate(2024, 7, 1);
    s.financialYearEnd = QDate(2025, 6, 30);
}

} // namespace telvo::test
