#pragma once

namespace telvo::frontoffice {

// Registers the front-office screens under their window names and the
// report designs they print on.
void registerScreens();

} // namespace telvo::frontoffice
