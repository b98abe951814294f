#include "masters/Screens.h"

#include "platform/ui/ScreenRegistry.h"

namespace telvo::masters {

void registerScreens() {}

} // namespace telvo::masters
