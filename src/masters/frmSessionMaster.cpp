/*
 * Builds the session screen from sessionDefinition(), with Loaded{} in place of a load() call.
 */
#include "masters/frmSessionMaster.h"

#include "masters/AddressMasters.h"

namespace telvo::masters {

frmSessionMaster::frmSessionMaster(QWidget* parent) : MasterScreen(sessionDefinition(), parent, Loaded{}) {}

} // namespace telvo::masters
