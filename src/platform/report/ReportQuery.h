#pragma once
#include "platform/report/ReportPictures.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace telvo::report {

// A report's statement, fixed in code, with every value the user chose bound
// as a parameter, and the title text it is shown under (empty: the design's own);
// the pictures it prints are read apart from its rows, once each.
struct ReportQuery {
    ReportQuery() = default;
    ReportQuery(QString sql, QVariantMap binds = {}, QString title = {}, QList<PictureQuery> pictures = {})
        : sql(std::move(sql)), binds(std::move(binds)), title(std::move(title)),
          pictures(std::move(pictures)) {}

    QString sql;
    QVariantMap binds;
    QString title;
    QList<PictureQuery> pictures;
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
