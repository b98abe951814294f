#pragma once
#include <QDialog>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace telvo::ui {
class EntryList;
}

namespace telvo::setup {

// The firm master: the firms (institutions) that share the database, with
// their board, names, prefixes, fee heading, default bank ledger and logo.
// States idle, adding and editing; the list of existing firms; Save asks the
// add and the edit right of "FIRM MASTER", Delete the delete right.
class frmUniversityMaster : public QDialog {
    Q_OBJECT
public:
    enum class State { Idle, Adding, Editing };
    static const QString kModule; // "FIRM MASTER"

    explicit frmUniversityMaster(QWidget* parent = nullptr);

    // Called by the main window: shows firm 1 (CboClick), puts the screen
    // into editing (OnEdit).
    void cboClick();
    void onEdit();
    // The first start of an installation (no firm in the database): the screen
    // starts adding a firm, and while the table holds no firm its Save asks no
    // right, so that the user setting the program up is never locked out.
    void startFirstFirm();

    // The buttons as the user presses them.
    void clickAdd(); // Add in idle, Save while adding or editing
    void clickEdit();
    void clickDelete();
    void clickClose(); // Cancel while adding or editing, Close in idle
    // The screen's procedures.
    void onLoad();
    void onAdd();
    bool onSave();
    bool onDelete();

    // Shows the firm with the key, as a click on the list would.
    bool chooseEntry(qint64 id);
    // What activating the screen does: shows the first firm of the list.
    void activate();
    // A picture chosen for the logo, as the file dialog returns it; checked
    // to be a picture (an unreadable one is refused with a message).
    bool choosePicture(const QString& path);

    State state() const { return m_state; }
    std::optional<qint64> chosenKey() const;
    QString chosenPicture() const { return m_picture; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override; // Esc works the Close/Cancel button
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void fillLists();
    void refillList();
    void showEntry(qint64 id);
    void setEntering(bool entering);
    void clearFields();
    bool save();
    bool checkBank();
    void reportSaveFailure(qint32 number, const QString& description);
    void pickPicture();

    State m_state = State::Idle;
    bool m_editing = false;   // the edit flag: adding or editing, read by Save
    bool m_firstFirm = false; // opened by startFirstFirm
    bool m_activated = false;
    QString m_picture; // the chosen picture file; empty when none

    QGroupBox* m_entry = nullptr;
    QGroupBox* m_search = nullptr;
    QGroupBox* m_photo = nullptr;
    QLabel* m_lblID = nullptr;
    QLabel* m_lblName = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_address1 = nullptr;
    QLineEdit* m_prefix1 = nullptr;
    QLineEdit* m_prefix2 = nullptr;
    QLineEdit* m_firmCode = nullptr;
    QLineEdit* m_firmName = nullptr;
    QLineEdit* m_heading = nullptr;
    QLineEdit* m_phone = nullptr;
    QPlainTextEdit* m_address2 = nullptr;
    QComboBox* m_bank = nullptr;
    ui::EntryList* m_list = nullptr;
    QLabel* m_image = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace telvo::setup
