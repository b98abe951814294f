/*
 * Passes one registration call on to the fee-card screens, then to the due-fee screens.
 */
#include "feecards/Screens.h"

#include "feecards/DueFeeScreen.h"
#include "feecards/DueReports.h"
#include "feecards/FeeCardScreen.h"

namespace telvo::feecards {

void registerScreens() {
    registerFeeCardScreens();
    registerDueFeeScreens();
}

} // namespace telvo::feecards
