#pragma once
#include "platform/ui/ReportCriteriaScreen.h"

#include <QList>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace telvo::feecards {

// What the fee-card and due-fee screens share: the class, section, admission
// type and session lists, the fee-head list, the progress bar with its
// counter, the "Tools..." button row, the checks on those lists and Esc to
// close. Each screen adds its own buttons, run and report.
class FeeRunScreen : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    FeeRunScreen(const QString& windowName, const QString& caption, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override; // Esc closes, as Cancel does

    // The combo rows of the criteria frame: class and section (when asked,
    // with their labels), the admission type, then the session (when asked).
    void addCombos(QGridLayout* g, int& row, bool classAndSection, const QString& courseLabel,
                   const QString& sectionLabel, bool withSession);
    // The fee-head list (tall, any number ticked).
    void addFeeHeads();
    // The progress bar and the large counter beside it, on one row.
    void addProgress(QGridLayout* g, int& row, const QString& counter);
    // A button of the "Tools..." row, which is placed under the criteria at
    // its first button.
    QPushButton* toolButton(const char* name, const QString& text);

    // Fills the admission types (the first one picked), the classes of the
    // firm and the sessions, where the screen has them. Throws db::DbError.
    void loadCombos();
    // Fills the fee heads (the ledgers of groups 26 and 27).
    void loadFeeHeads();
    // A class picked: its sections, none picked. A failing list is passed
    // over: the section list stays empty.
    void cboCourse_Click();

    // Class, section and session, in that order, where the screen has them.
    bool checkClassSection();
    bool checkAdmissionType();
    bool checkFeeHeads();

    static void information(const QString& text, const QString& title);
    static void critical(const QString& text);

    // Keeps the given buttons disabled while it lives (null ones passed over).
    class ButtonsHeld {
    public:
        explicit ButtonsHeld(QList<QPushButton*> buttons);
        ~ButtonsHeld();
        ButtonsHeld(const ButtonsHeld&) = delete;
        ButtonsHeld& operator=(const ButtonsHeld&) = delete;

    private:
        QList<QPushButton*> m_buttons;
    };

    QComboBox* m_cboCourse = nullptr;
    QComboBox* m_cboSemester = nullptr;
    QComboBox* m_cboAdmissionType = nullptr;
    QComboBox* m_cboSession = nullptr;
    QListWidget* m_lstLedger = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_lblCtr = nullptr;
    QPushButton* m_cmdCancel = nullptr;

private:
    QComboBox* addCombo(QGridLayout* g, int& row, const char* name, const QString& label);

    QGroupBox* m_tools = nullptr;
};

} // namespace telvo::feecards
