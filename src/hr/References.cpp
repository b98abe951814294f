/*
 * Keeps one in-memory table that maps a master table to the table and column pairs whose rows
 * point at it. referencesTo reads it, and addEmployeeReference extends the employee entry, so
 * additions have to be made before the lookups that should see them.
 */
#include "hr/References.h"

#include <map>

namespace telvo::hr {

namespace {

// Built on the first call, so a caller at start-up finds it ready. The reference is mutable
// because addEmployeeReference appends to it.
std::map<QString, QList<ui::MasterReference>>& table() {
    using R = ui::MasterReference;
    static std::map<QString, QList<R>> refs{
        {QStringLiteral("DESIGNATION_MASTER"),
         {R{QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("DESIG_ID")}}},
        {QStringLiteral("EMPLOYEE_GROUP_MASTER"),
         {R{QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("EMP_GROUP_ID")},
          R{QStringLiteral("HR_MUSTER"), QStringLiteral("EMP_GROUP_ID")},
          R{QStringLiteral("HR_MUSTER_OT"), QStringLiteral("EMP_GROUP_ID")}}},
        {QStringLiteral("RECRUITMENT_MASTER"),
         {R{QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("RECR_ID")},
          R{QStringLiteral("MONTHLY_DETAIL"), QStringLiteral("RECR_ID")},
          R{QStringLiteral("HR_MUSTER"), QStringLiteral("RECR_ID")},
          R{QStringLiteral("HR_MUSTER_OT"), QStringLiteral("RECR_ID")}}},
        {QStringLiteral("EMPLOYEE_MASTER"),
         {R{QStringLiteral("HR_MUSTER"), QStringLiteral("SNO")},
          R{QStringLiteral("HR_MUSTER_OT"), QStringLiteral("SNO")},
          R{QStringLiteral("MONTHLY_DETAIL"), QStringLiteral("SNO")},
          R{QStringLiteral("PAYMENTS"), QStringLiteral("SNO")},
          R{QStringLiteral("GATE_PASS"), QStringLiteral("SNO")},
          R{QStringLiteral("GATE_PASS_DETAIL"), QStringLiteral("SNO")}}},
    };
    return refs;
}

} // namespace

QList<ui::MasterReference> referencesTo(const QString& masterTable) {
    // The keys are stored in capitals, so "employee_master" finds EMPLOYEE_MASTER. A find, unlike
    // [], adds no entry for an unknown table.
    const auto it = table().find(masterTable.toUpper());
    return it == table().end() ? QList<ui::MasterReference>{} : it->second;
}

void addEmployeeReference(const QString& t, const QString& column) {
    QList<ui::MasterReference>& list = table()[QStringLiteral("EMPLOYEE_MASTER")];
    // Registering "payments" with "sno" again matches PAYMENTS and SNO and changes nothing.
    for (const ui::MasterReference& r : list)
        if (r.table.compare(t, Qt::CaseInsensitive) == 0 &&
            r.column.compare(column, Qt::CaseInsensitive) == 0)
            return;
    list << ui::MasterReference{t.toUpper(), column.toUpper()};
}

} // namespace telvo::hr
