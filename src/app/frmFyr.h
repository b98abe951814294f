#pragma once
#include <QDialog>
#include <QTimer>

class QComboBox;
class QLabel;
class QPushButton;

namespace telvo::app {

// The financial-year window: the years that have begun, the latest first and
// chosen; Go keeps the year for the session. A 120-second countdown, during
// which the clipboard is emptied every second, ends the program.
class frmFyr : public QDialog {
    Q_OBJECT
public:
    explicit frmFyr(QWidget* parent = nullptr);

    // Go: keeps the chosen year and closes the window (accepted); refuses an empty choice.
    bool go();
    // One second of the countdown (the timer calls it).
    void tick();
    int countdown() const { return m_countdown; }

private:
    QComboBox* m_years;
    QLabel* m_time;
    QPushButton* m_go;
    QTimer m_timer;
    int m_countdown = 120;
    bool m_blink = false;
};

// Paints the countdown label of the year and log-in windows.
void paintCountdown(QLabel* label, const QColor& colour);

} // namespace telvo::app
