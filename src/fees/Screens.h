#pragma once

namespace telvo::fees {

// Registers the screens of this area with the screen registry, by window name.
void registerScreens();

} // namespace telvo::fees
