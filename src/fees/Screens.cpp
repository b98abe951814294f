#include "fees/Screens.h"

#include "fees/collection/CollectionDesigns.h"
#include "fees/collection/CollectionScreens.h"
#include "fees/collection/rptFeesExemption.h"
#include "fees/setup/SetupScreens.h"
#include "platform/ui/ScreenRegistry.h"

namespace telvo::fees {

void registerScreens() {
    registerCollectionScreens();
    registerSetupScreens();
    // The report designs too, so that every built-in design is known from start-up.
    registerCollectionDesigns();
    registerExemptionDesign();
}

} // namespace telvo::fees
