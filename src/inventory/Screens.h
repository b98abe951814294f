#pragma once

namespace telvo::inventory {

// Registers the inventory screens with the screen registry under their window
// names (the menu asks each entry's right before opening).
void registerScreens();

} // namespace telvo::inventory
