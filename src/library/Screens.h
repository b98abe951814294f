#pragma once

namespace telvo::library {

// Registers the library screens with the screen registry under their window
// names, each opened as its menu entry opens it (the right asked first).
void registerScreens();

} // namespace telvo::library
