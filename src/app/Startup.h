#pragma once

namespace telvo::app {

// The program's entry: parses the command line, prepares the data folder and
// settings, connects, reads the numbering flags and opens the first window.
int runProgram(int argc, char** argv);

} // namespace telvo::app
