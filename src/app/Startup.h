#pragma once
#include <QStringList>

namespace telvo::app {

// The program's entry: `telvo [--data-dir DIR]`. Loads telvo.conf from the
// data folder, sets the session's fixed values, connects (creating the
// database at the first start), brings the schema up to date, reads the
// numbering flags and opens the financial-year window; the log-in and the
// main window follow from there. `--help`, `--version`, `--backup FILE` and a
// command line refused are answered without a window (CommandLine.h).
int runProgram(int argc, char** argv);

// The start-up steps before the first window: the session's fixed values
// (InstitutionKind from telvo.conf, "SCHOOL" by default; FirmScopeMode 1; the computer name, CurrentFirmId
// 0), the connection and the numbering flags. Ends the program when it cannot connect.
void startSession();

// Registers the screens of every area, the shell's own among them.
void registerAllScreens();

} // namespace telvo::app
