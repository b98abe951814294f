#pragma once

namespace telvo::feecards {

// Registers the fee-card screens with the screen registry.
void registerScreens();

} // namespace telvo::feecards
