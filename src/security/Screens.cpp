#include "security/Screens.h"

#include "platform/ui/ScreenRegistry.h"

namespace telvo::security {

void registerScreens() {}

} // namespace telvo::security
