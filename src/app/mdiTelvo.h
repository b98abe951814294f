#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <map>

class QMdiArea;
class QMenu;

namespace telvo::app {

// The main window: menus along the top, child screens in its work area, the
// nine-panel status bar along the bottom. One per run, created at its first use
// after the first good log-in (instance()); it lives until the program ends.
class mdiTelvo : public QMainWindow {
    Q_OBJECT
public:
    static mdiTelvo& instance();
    static bool exists();
    ~mdiTelvo() override;

    QMdiArea* mdiArea() const { return m_mdi; }

    // Top-level menus by name ("mnuEM" ... "exit"): shown or hidden.
    void setMenuVisible(const QString& topName, bool visible);
    bool isMenuVisible(const QString& topName) const;
    // The action of a menu item or top-level menu by name (tests, MenuGroup).
    QAction* menuAction(const QString& name) const;
    // Enables each item whose screen is registered (run again when screens register late).
    void refreshMenuStates();

    // Status-bar panels 1..9.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // What a double-click on a panel does.
    void panelDoubleClicked(int panel);

    // The firm rules, as run on activation.
    void applyFirmRules();
    // Closes the active child screen, if any.
    void closeActiveChild();

    QTimer& clipboardTimer() { return m_clipboardTimer; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    explicit mdiTelvo(QWidget* parent = nullptr);
    void load();
    void buildMenus();
    void buildStatusBar();
    void showChildScreen(QWidget* screen);
    void openRegistered(const QString& windowName);
    void startCalculator();

    QMdiArea* m_mdi = nullptr;
    QLabel* m_panels[9] = {};
    std::map<QString, QAction*> m_actions; // item and top-level menu actions by name
    std::map<QString, QMenu*> m_topMenus;
    QTimer m_clipboardTimer;
    QTimer m_clockTimer;
    bool m_firmRulesPending = false;
    bool m_inFirmRules = false;
};

} // namespace telvo::app
