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
    explicit frmSupplierMaster(QWidget* parent = nullptr);

    bool chooseSupplier(qint64 vendorId) { return chooseRecord(vendorId); }
    // The picture chosen for the entry (the file dialog's pick).
    bool takePhoto(const QString& path);

    std::optional<qint64> shownSupplier() const { return shownRecord(); }
    const QImage& shownPicture() const { return m_picture; }

protected:
    bool chooseRecord(qint64 vendorId) override;
    void clearEntry() override;
    void emptied() override;
    void addOpened() override;
    void editOpened() override;
    void entryShown(bool entering) override;
    bool onSave() override;
    void removeRecord(qint64 vendorId) override;

private:
    void buildUi();
    bool checkFields();
    void showPicture(const QByteArray& bytes);
    void showDecoded(const QImage& picture);

    std::optional<QByteArray> m_newPhoto;
    QImage m_picture;
    QByteArray m_pictureBytes; // the stored bytes m_picture shows
    QGroupBox *m_entry = nullptr, *m_photo = nullptr;
    QPushButton* m_photoButton = nullptr;
    QPushButton* m_newGroup = nullptr;
    QLineEdit *m_name = nullptr, *m_code = nullptr, *m_tin = nullptr, *m_phone = nullptr;
    QPlainTextEdit *m_ad1 = nullptr, *m_ad2 = nullptr, *m_detail = nullptr;
    QComboBox *m_group = nullptr, *m_station = nullptr, *m_status = nullptr;
    QLabel* m_image = nullptr;
};

} // namespace telvo::inventory
