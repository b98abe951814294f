#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace telvo::setup {

// The first-installation window "Data Restoration...": a black window without
// a title bar that, four seconds after it opens, creates the database from the
// installation backup, shows the progress as "N %", and ends with the "All
// Set..." box naming the default user (the password shown masked), or, when
// the restored backup brought the office's own users, saying so. A database
// another workstation installed meanwhile is said as "Data Restoration
// Process Already Done" and the start goes on with it. A failed restoration
// is reported and leaves nothing behind; the window then closes so the next
// start offers it again. The user cannot close the window.
class frmSqlBR : public QDialog {
    Q_OBJECT
public:
    explicit frmSqlBR(QWidget* parent = nullptr);

    // The restoration (the hidden start button's click, run by the timer).
    // Does nothing while a restoration runs or its closing message is open.
    void restoreNow();

    bool succeeded() const { return m_succeeded; }
    bool isRestoring() const { return m_busy; }
    int restorationsStarted() const { return m_started; }
    // Timed starts turned away because a restoration was running or its message open.
    int startsRefused() const { return m_refused; }
    // The delay of the timed start (4000 ms).
    void setStartDelay(int ms);

    static QString maskedPassword() { return QStringLiteral("********"); }
    // The words of "All Set...": the default user and its masked password when
    // the installation made them, else that the office's own users apply.
    static QString allSetText(bool defaultUserMade);

protected:
    void reject() override {} // Esc does not close it
    void closeEvent(QCloseEvent* e) override;

private:
    void onProgress(const QString& message, int percent);

    bool m_busy = false;
    bool m_succeeded = false;
    bool m_closing = false;
    bool m_toggle = false;
    int m_started = 0;
    int m_refused = 0;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_timer3 = nullptr;
    QLabel* m_label10 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label11 = nullptr;
    QLabel* m_label12 = nullptr;
    QLabel* m_image4 = nullptr;
    QLabel* m_image5 = nullptr;
    QPushButton* m_restore = nullptr;
};

} // namespace telvo::setup
