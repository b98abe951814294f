#pragma once
#include "inventory/InventoryMasterDialog.h"
#include "inventory/Suppliers.h"

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace telvo::inventory {

// "Supplier Master...": the suppliers, each also a ledger of the accounts.
// Save asks add (and edit for a stored supplier), Delete asks delete, for the
// module "SUPPLIER MASTER". Edit and delete act on the supplier the screen
// loaded, whatever the list shows since.
class frmSupplierMaster : public InventoryMasterDialog {
    Q_OBJECT
public:
    enum class State { Idle, Adding, Editing };
    explicit frmSupplierMaster(QWidget* parent = nullptr);

    void clickAdd() override;
    void clickEdit() override;
    bool chooseSupplier(qint64 vendorId);
    // The picture chosen for the entry (the file dialog's pick).
    bool takePhoto(const QString& path);

    State state() const { return m_state; }
    std::optional<qint64> shownSupplier() const { return m_shown; }
    const QImage& shownPicture() const { return m_picture; }

protected:
    bool canDelete() const override { return m_state == State::Idle && m_shown.has_value(); }
    bool entering() const override { return m_state != State::Idle; }
    void cancelEntry() override { onLoad(); }
    void forgetEntry() override { m_state = State::Idle; }

private:
    void buildUi();
    void onLoad();
    bool onSave();
    bool onDelete() override;
    void fillSuppliers();
    void clearFields();
    void setEntering(bool entering);
    bool checkFields();
    void showPicture(const QByteArray& bytes);

    State m_state = State::Idle;
    std::optional<qint64> m_shown;
    std::optional<QByteArray> m_newPhoto;
    QImage m_picture;
    QGroupBox *m_entry = nullptr, *m_photo = nullptr;
    QPushButton* m_photoButton = nullptr;
    QLineEdit *m_name = nullptr, *m_code = nullptr, *m_tin = nullptr, *m_phone = nullptr;
    QPlainTextEdit *m_ad1 = nullptr, *m_ad2 = nullptr, *m_detail = nullptr;
    QComboBox *m_group = nullptr, *m_station = nullptr, *m_status = nullptr;
    QLabel* m_image = nullptr;
};

} // namespace telvo::inventory
