#pragma once

namespace telvo::masters {

// Registers the screens of this area with the screen registry, by window name.
void registerScreens();

} // namespace telvo::masters
