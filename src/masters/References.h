#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::masters {

// The tables whose rows refer to the entries of each master. An entry that is
// still referred to is not deleted: the delete is refused as the database
// would refuse it, so no stored key is left pointing at nothing. Tables of
// areas that are not installed are passed over.
QList<ui::MasterReference> referencesTo(const QString& masterTable);

} // namespace telvo::masters
