#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace telvo::report {

// A report's statement, fixed in code, with every value the user chose bound
// as a parameter, and the title text it is shown under (empty: the design's own).
struct ReportQuery {
    QString sql;
    QVariantMap binds;
    QString title;
};

// " AND <column> IN (:<prefix>0, :<prefix>1 ...)": the keys a user ticked in a
// criteria list, one bound placeholder each (put into `binds`); empty when
// none is ticked, so the list does not narrow the report.
inline QString andKeyIn(const QString& column, const QString& prefix, const QList<qint64>& keys,
                        QVariantMap& binds) {
    if (keys.isEmpty())
        return {};
    QStringList params;
    for (int i = 0; i < keys.size(); ++i) {
        const QString p = QStringLiteral(":%1%2").arg(prefix).arg(i);
        params << p;
        binds[p] = QVariant::fromValue<qlonglong>(keys[i]);
    }
    return QStringLiteral(" AND %1 IN (%2)").arg(column, params.join(QStringLiteral(", ")));
}

} // namespace telvo::report
