#include "students/Screens.h"

#include "platform/ui/ScreenRegistry.h"

namespace telvo::students {

void registerScreens() {}

} // namespace telvo::students
