#include "accounts/Screens.h"

#include "platform/ui/ScreenRegistry.h"

namespace telvo::accounts {

void registerScreens() {}

} // namespace telvo::accounts
