#include "platform/db/Identifier.h"

#include "platform/db/DbError.h"

#include <QRegularExpression>

namespace telvo::db {

void checkName(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(s).hasMatch())
        throw DbError(kGenericDbError, QStringLiteral("Invalid identifier %1").arg(s));
}

} // namespace telvo::db
