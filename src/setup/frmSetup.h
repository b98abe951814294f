#pragma once
#include <QDialog>
#include <QList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace telvo::setup {

// The general details: the organisation's name, address and numbers, a logo,
// and the twelve numbering flags (checked: the series starts from 1 in each
// firm; unchecked: one series over all firms). One fixed record, states idle
// and editing. Save asks the add and the edit right of "GENERAL DETAILS" and
// afterwards reads the flags again into the session, so they act at once.
class frmSetup : public QDialog {
    Q_OBJECT
public:
    static const QString kModule; // "GENERAL DETAILS"

    explicit frmSetup(QWidget* parent = nullptr);

    void clickSave();  // cmdadd
    void clickEdit();  // cmdedit
    void clickClose(); // Cancel while editing, Close in idle
    void onLoad();
    void onEdit();
    bool onSave();
    // A picture chosen for the logo, as the file dialog returns it; it stays
    // chosen until the screen closes.
    bool choosePicture(const QString& path);

    bool isEditing() const { return m_editing; }
    QString chosenPicture() const { return m_picture; }

protected:
    void reject() override;

private:
    void buildUi();
    void readRow();
    void pickPicture();

    bool m_editing = false;
    QString m_picture;
    QGroupBox* m_entry = nullptr;
    QList<QLineEdit*> m_texts; // in the order of the SETUP text columns
    QList<QCheckBox*> m_flags; // in the order of the flag columns
    QLabel* m_image = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace telvo::setup
