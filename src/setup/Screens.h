#pragma once

namespace telvo::setup {

// Registers the screens of this area with the screen registry, by window name.
void registerScreens();

} // namespace telvo::setup
