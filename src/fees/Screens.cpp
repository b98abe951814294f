#include "fees/Screens.h"

#include "fees/collection/CollectionScreens.h"
#include "platform/ui/ScreenRegistry.h"

namespace telvo::fees {

void registerScreens() { registerCollectionScreens(); }

} // namespace telvo::fees
