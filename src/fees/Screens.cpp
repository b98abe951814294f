#include "fees/Screens.h"

#include "platform/ui/ScreenRegistry.h"

namespace telvo::fees {

void registerScreens() {}

} // namespace telvo::fees
