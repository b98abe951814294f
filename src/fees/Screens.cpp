/*
 * Passes one registration call on to the collection screens, then to the setup screens of this
 * area.
 */
#include "fees/Screens.h"

#include "fees/collection/CollectionScreens.h"
#include "fees/collection/rptFeesExemption.h"
#include "fees/setup/SetupScreens.h"
#include "platform/ui/ScreenRegistry.h"

namespace telvo::fees {

void registerScreens() {
    registerCollectionScreens();
    registerSetupScreens();
}

} // namespace telvo::fees
