#pragma once
#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace telvo::app {

// The log-in window. First: opened after the year window, modeless; a good
// log-in opens the main window. Again: opened modally from the main window's
// status bar to log in anew. Nobody logging in ends the program.
class frmAuthority : public QDialog {
    Q_OBJECT
public:
    enum class Mode { First, Again };
    explicit frmAuthority(QWidget* parent = nullptr, Mode mode = Mode::First);

    // The checks as the window runs them (Enter or leaving the box).
    bool checkUser();
    bool checkPassword();
    // Esc: "User name is Mandatory" unless an active user's name is typed (then the program ends).
    void escape();
    // After a good log-in: menus of the user's type, caption, status bar, main window shown.
    void plateform();
    // One second of the countdown.
    void tick();
    int countdown() const { return m_countdown; }
    bool loggedIn() const { return m_loggedIn; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    Mode m_mode;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLabel* m_time;
    QLabel* m_pictures[2];
    QPushButton* m_exit;
    QTimer m_timer;
    QTimer m_pictureTimer;
    int m_countdown = 120;
    bool m_blink = false;
    bool m_picture = false;
    bool m_checking = false;
    bool m_loggedIn = false;
};

} // namespace telvo::app
