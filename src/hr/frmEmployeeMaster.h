#pragma once
#include "hr/Employee.h"

#include <QMap>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace telvo::ui {
class DateEdit;
class EntryList;
class MasterAdd;
} // namespace telvo::ui

namespace telvo::hr {

// "Employee Master...": the entry screen of the staff register. It lists the
// employees of the current firm ("Search..."), shows the chosen one, adds,
// edits and deletes employees, takes a photo, and opens the designation,
// department, recruitment-type and city masters from the small buttons beside
// their lists (a list named by the last button used is filled again, keeping
// its choice when the entry is still there, whenever the screen is activated).
// The writes are EmployeeStore's; the screen gathers, checks and shows.
class frmEmployeeMaster : public QWidget {
    Q_OBJECT
public:
    enum class State { Idle, Adding, Editing };
    // The list a picture button names for refilling on activation.
    enum class Refill { None = 0, Designations, Departments, PayAt, Cities, Recruitment };

    explicit frmEmployeeMaster(QWidget* parent = nullptr);
    ~frmEmployeeMaster() override;

    // The toolbar as the user presses it (rights asked where the screen asks them).
    void clickAdd(); // Add, or Save while entering
    void clickEdit();
    void clickDelete();
    void clickClose(); // Close, or Cancel while entering
    void clickMasterButton(Refill which);

    // The record cycle.
    void OnLoad();
    void OnAdd();
    void OnEdit();
    bool OnSave();
    bool OnDelete();
    void OnClose();
    void FillEmployeeList();
    // Shows the employee with this SNO, as a click in the search list does.
    bool chooseEmployee(qint64 sno);

    // The photo file chosen with "Click to Add Photo" (the dialog's answer).
    void choosePhotoFile(const QString& path);
    // Fills the list named by the last picture button again (the activation does it).
    void refillNamedList();

    State state() const { return m_state; }
    QString photoPath() const { return m_photoPath; }
    bool showsPhoto() const { return m_hasPhoto; }
    std::optional<qint64> chosenEmployee() const;
    // What the fields hold, as the save would write it.
    EmployeeRecord gatherRecord() const;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void fillMasterList(Refill which, bool keepChoice);
    void fillLists();
    void showEmployee(qint64 sno);
    void showPicture(const QByteArray& bytes);
    void showDecoded(QImage picture);
    void setState(State s);
    void quarterChanged();
    void amountLeft(QLineEdit* box);
    bool checkField(QWidget* field, bool report);
    bool validateAll();
    void onFocusChanged(QWidget* old, QWidget* now);
    QWidget* checkedFieldOf(QWidget* w) const;
    void backToIdleAfterGone(const QString& message);
    QString caption() const { return windowTitle(); }

    State m_state = State::Idle;
    bool m_addMode = false;
    bool m_checking = false;
    bool m_hasPhoto = false;
    Refill m_refill = Refill::None;
    QMap<Refill, ui::MasterAdd*> m_masterAdds;
    QString m_photoPath;
    QMetaObject::Connection m_focusConn;

    QGroupBox *m_general = nullptr, *m_other = nullptr, *m_search = nullptr, *m_photoFrame = nullptr,
              *m_toolbar = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_close = nullptr;
    QPushButton* m_photoButton = nullptr;
    QLabel* m_photo = nullptr;
    QCheckBox* m_namewise = nullptr;
    ui::EntryList* m_employees = nullptr;
    QMap<QString, QLineEdit*> m_lines;
    QMap<QString, QPlainTextEdit*> m_texts;
    QMap<QString, QComboBox*> m_combos;
    QMap<QString, ui::DateEdit*> m_dates;
};

} // namespace telvo::hr
