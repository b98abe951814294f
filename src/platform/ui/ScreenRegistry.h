#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <map>

namespace telvo::ui {

// Screens are opened by their window name ("frmClassMaster"). Each area
// registers the openers of the screens it has built; the main menu enables an
// entry only when its screen is registered. An opener asks no right: the main
// menu asks the right its table names for the entry before opening, and a
// screen opened from a button of another screen asks none of its own.
class ScreenRegistry {
public:
    using Opener = std::function<void(QWidget* mainWindow)>;
    static ScreenRegistry& instance();

    void add(const QString& windowName, Opener opener);
    bool has(const QString& windowName) const;
    // Opens the screen; returns false when none is registered under the name.
    bool open(const QString& windowName, QWidget* mainWindow) const;
    QStringList names() const;

private:
    std::map<QString, Opener> m_openers;
};

// Shows a modeless child screen: inside the main window's MDI area when there
// is one (the main window installs the hook), otherwise as a window of its own.
// The screen is deleted when closed.
void showChild(QWidget* screen);
void setShowChildHook(std::function<void(QWidget*)> hook);
// Brings an open screen forward: its MDI frame is restored when minimised and
// made the active one (a window of its own is raised and activated), and the
// screen takes the focus. Openers call it when a screen asked for is open.
void bringForward(QWidget* screen);

// Opens a screen once: the first call makes it with `make` and shows it as a
// child screen; while it is open, a later call only brings it forward.
// Returns the open screen (nullptr when `make` gives none).
using ScreenFactory = std::function<QWidget*()>;
QWidget* openOnce(const QString& windowName, const ScreenFactory& make);

template <class Screen> QWidget* openOnce(const QString& windowName) {
    return openOnce(windowName, [] { return static_cast<QWidget*>(new Screen()); });
}

// The registry opener of a screen class, opened once under its window name.
template <class Screen> ScreenRegistry::Opener openerOf(const QString& windowName) {
    return [windowName](QWidget*) { openOnce<Screen>(windowName); };
}

} // namespace telvo::ui
