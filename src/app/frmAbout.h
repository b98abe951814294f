#pragma once
#include <QDialog>
#include <QTimer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace telvo::app {

// The About box: product, working firm, support contact, the licence on request,
// and the system information.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    void showLicence(bool show); // "User Lisence" / "Close"
    // System Info...: the configured external program (an absolute path, run
    // without a shell) when there is one, otherwise the program's own system
    // information window. A configured program that does not start is logged in
    // RUNNERerr.txt and "System Information Is Unavailable At This Time" shown.
    void startSysInfo();

private:
    QLabel* m_title;
    QLabel* m_firm;
    QPlainTextEdit* m_contact;
    QPlainTextEdit* m_licence;
    QPushButton* m_ok;
    QPushButton* m_sysInfo;
    QPushButton* m_terms;
    QPushButton* m_close;
    QLabel* m_icons[2];
    QTimer m_timer;
    bool m_flag = false;
};

// The system information shown in the program: operating system, Qt, database
// and the program's own facts, one "name: value" per line.
QString systemInformationText();

} // namespace telvo::app
