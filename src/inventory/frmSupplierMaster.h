#pragma once
#include "inventory/Suppliers.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace telvo::ui {
class EntryList;
}

namespace telvo::inventory {

// "Supplier Master...": the suppliers, each also a ledger of the accounts.
// Save asks add (and edit for a stored supplier), Delete asks delete, for the
// module "SUPPLIER MASTER". Edit and delete act on the supplier the screen
// loaded, whatever the list shows since.
class frmSupplierMaster : public QDialog {
    Q_OBJECT
public:
    enum class State { Idle, Adding, Editing };
    explicit frmSupplierMaster(QWidget* parent = nullptr);

    void clickAdd();
    void clickEdit();
    void clickDelete();
    void clickClose();
    bool chooseSupplier(qint64 vendorId);
    // The picture chosen for the entry (the file dialog's pick).
    bool takePhoto(const QString& path);

    State state() const { return m_state; }
    std::optional<qint64> shownSupplier() const { return m_shown; }
    const QImage& shownPicture() const { return m_picture; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void onLoad();
    bool onSave();
    bool onDelete();
    void fillSuppliers();
    void clearFields();
    void setEntering(bool entering);
    bool checkFields();
    void showPicture(const QByteArray& bytes);

    State m_state = State::Idle;
    std::optional<qint64> m_shown;
    std::optional<QByteArray> m_newPhoto;
    QImage m_picture;
    QGroupBox *m_entry = nullptr, *m_photo = nullptr, *m_existing = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_close = nullptr,
                *m_photoButton = nullptr;
    QLineEdit *m_name = nullptr, *m_code = nullptr, *m_tin = nullptr, *m_phone = nullptr;
    QPlainTextEdit *m_ad1 = nullptr, *m_ad2 = nullptr, *m_detail = nullptr;
    QComboBox *m_group = nullptr, *m_station = nullptr, *m_status = nullptr;
    QLabel* m_image = nullptr;
    QCheckBox* m_byName = nullptr;
    ui::EntryList* m_list = nullptr;
};

} // namespace telvo::inventory
