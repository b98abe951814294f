#include "setup/Screens.h"

#include "platform/ui/ScreenRegistry.h"

namespace telvo::setup {

void registerScreens() {}

} // namespace telvo::setup
