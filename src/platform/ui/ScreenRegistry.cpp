/*
 * Opens screens by window name and keeps a single live copy of those made through openOnce().
 * ScreenRegistry maps a name to an opener, which may call openOnce(); that either brings the
 * living screen forward or makes one and passes it to showChild(). The hook must be set before a
 * screen is shown for it to take effect on that screen.
 */
#include "platform/ui/ScreenRegistry.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace telvo::ui {

ScreenRegistry& ScreenRegistry::instance() {
    static ScreenRegistry r;
    return r;
}

void ScreenRegistry::add(const QString& windowName, Opener opener) {
    // Registering a name again replaces its opener.
    m_openers[windowName] = std::move(opener);
}

bool ScreenRegistry::has(const QString& windowName) const {
    return m_openers.count(windowName) > 0;
}

bool ScreenRegistry::open(const QString& windowName, QWidget* mainWindow) const {
    const auto it = m_openers.find(windowName);
    if (it == m_openers.end())
        return false;
    it->second(mainWindow);
    return true;
}

QStringList ScreenRegistry::names() const {
    QStringList out;
    for (const auto& [k, v] : m_openers)
        out << k;
    return out;
}

namespace {
std::function<void(QWidget*)>& hook() {
    static std::function<void(QWidget*)> h;
    return h;
}
} // namespace

void showChild(QWidget* screen) {
    screen->setAttribute(Qt::WA_DeleteOnClose);
    if (hook()) {
        hook()(screen);
        return;
    }
    screen->show();
    screen->activateWindow();
}

void bringForward(QWidget* screen) {
    if (!screen)
        return;
    // Inside the MDI area the frame is the screen's parent, and it is the frame that must be
    // restored and activated.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        else
            sub->show();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
    } else {
        if (screen->isMinimized())
            screen->showNormal();
        else
            screen->show();
        screen->raise();
        screen->activateWindow();
    }
    screen->setFocus();
}

QWidget* openOnce(const QString& windowName, const ScreenFactory& make) {
    // A QPointer turns null when its screen is deleted, which showChild() arranges on closing, so
    // the next call makes a new one.
    static std::map<QString, QPointer<QWidget>> open;
    QPointer<QWidget>& slot = open[windowName];
    if (slot) {
        bringForward(slot);
        return slot;
    }
    QWidget* screen = make();
    if (!screen)
        return nullptr;
    // Stored before showing, so a request for the same name made while it is being shown finds
    // this screen.
    slot = screen;
    showChild(screen);
    screen->activateWindow();
    screen->setFocus();
    return screen;
}

void setShowChildHook(std::function<void(QWidget*)> hook_) {
    hook() = std::move(hook_);
}

} // namespace telvo::ui
