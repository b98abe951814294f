#pragma once

namespace telvo::tools {

// Registers the hostel, media and office-tool screens with the screen
// registry by window name. None asks a right: the menus that reach them are
// shown per user type. The hostel master opens modally over the main window;
// the others are modeless and come forward when already open.
void registerScreens();

} // namespace telvo::tools
