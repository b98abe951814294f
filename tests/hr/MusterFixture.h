#pragma once
// The muster's tests: the HR office of HrFixture with a third department,
// the attendance codes of the worked example and employees added through the
// staff register.
#include "HrFixture.h"
#include "hr/EmployeeStore.h"
#include "hr/muster/MusterSettings.h"
#include "hr/muster/MusterStore.h"

namespace telvo::test::hr {

constexpr int kStores = 3;

inline void seedCodes() {
    telvo::hr::MusterSettingsStore s(db::Db::main());
    s.addCode(QStringLiteral("P"), QStringLiteral("8"), true, QStringLiteral("Present"));
    s.addCode(QStringLiteral("A"), QStringLiteral("0"), false, QStringLiteral("Absent"));
    s.addCode(QStringLiteral("SUN"), QStringLiteral("16"), true, QStringLiteral("Sunday worked"));
    s.addCode(QStringLiteral("S-HF"), QStringLiteral("12"), false, QStringLiteral("Sunday half"));
}

inline void seedStoresDepartment() {
    run(QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES "
                       "(3, 'STORES', 'Stores')"));
}

// Adds `n` employees of a firm and department; returns their SNOs.
inline QList<qint64> addStaff(int n, int firm, int group, const QString& prefix = QStringLiteral("STAFF")) {
    telvo::hr::EmployeeStore store;
    QList<qint64> out;
    for (int i = 0; i < n; ++i) {
        auto r = sampleRecord(QStringLiteral("%1 %2").arg(prefix).arg(i + 1, 2, 10, QLatin1Char('0')));
        r.firmId = firm;
        r.groupId = group;
        out << store.add(r).sno;
    }
    return out;
}

// A month's codes: `counts` of each code in turn, then blanks.
inline QStringList month(const QList<QPair<QString, int>>& counts, int days) {
    QStringList out;
    for (const auto& c : counts)
        for (int i = 0; i < c.second; ++i)
            out << c.first;
    while (out.size() < days)
        out << QString();
    return out;
}

inline QStringList blanks(int days) {
    return month({}, days);
}

} // namespace telvo::test::hr
