#pragma once
#include "platform/core/MessageService.h"

namespace telvo::ui {

// The message service of the windowed program: a modal message box (or a
// one-line input dialog) over the active window. A message without a title of
// its own shows the application's title. A password asked (askText with
// `secret`) is never empty: OK on an empty one is refused with a message and
// the input dialog stays open.
class WidgetMessages : public MessageService {
protected:
    Answer present(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    bool ask(const QString& prompt, const QString& title, QString& value, bool secret) override;
};

// Installs WidgetMessages as the program's message service (called once at start).
void installWidgetMessages();

// The title a message box shows when it is given none: the application's name.
QString applicationTitle();

} // namespace telvo::ui
