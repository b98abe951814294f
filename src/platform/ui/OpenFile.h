#pragma once
#include <QString>

namespace telvo::ui {

// Opens a file the program wrote (a workbook, a PDF) with the desktop's
// program for its kind. False, with `why` in words, when no program on this
// computer opens such files or the desktop could not start it: the caller
// says so (openFileOrSay) rather than leaving the user waiting for nothing.
bool openWithDesktop(const QString& path, QString* why = nullptr);

// The message when a written file could not be opened: what was wrong and
// where the file is, so it can be opened by hand.
QString cannotOpenMessage(const QString& path, const QString& why);

} // namespace telvo::ui
