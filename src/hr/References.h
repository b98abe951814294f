#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::hr {

// The tables whose rows name a designation, a department, a recruitment type
// or an employee. A row still named by one of them is not deleted: the delete
// is refused as the database refuses it on PostgreSQL (where these tables
// declare their foreign keys), so no stored key is left pointing at nothing.
// Tables of areas that are not installed are passed over.
QList<ui::MasterReference> referencesTo(const QString& table);

// A table of a later area that names employees (its column holding SNO) and
// so keeps an employee from being deleted. Areas call it once at start-up.
void addEmployeeReference(const QString& table, const QString& column);

} // namespace telvo::hr
