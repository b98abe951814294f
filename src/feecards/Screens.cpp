#include "feecards/Screens.h"

#include "feecards/FeeCardScreen.h"

namespace telvo::feecards {

void registerScreens() {
    registerFeeCardScreens();
}

} // namespace telvo::feecards
