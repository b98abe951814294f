#pragma once
#include "platform/core/MessageService.h"
#include "platform/core/TypedText.h"
#include "platform/db/DbError.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/MasterDefinition.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::db {
class Db;
class DbError;
class SqlQuery;
} // namespace telvo::db

namespace telvo::ui {

// The error number a delete is refused with while other rows still refer to the entry.
using db::kEntryInUse;

// ---------------------------------------------------------------------------
// The master screen: an entry frame with the fields of one entry, a toolbar
// with Add/Save, Edit, Delete and Close/Cancel, and the list of existing
// entries. States: idle (Add and Close usable; a click on the list shows an
// entry and enables Edit and Delete), adding and editing (Save and Cancel).
// A new entry's key is the table's largest key plus 1, taken inside the saving
// transaction; every value reaches the database as a bound parameter.
class MasterScreen : public QDialog {
    Q_OBJECT
public:
    enum class State { Idle, Adding, Editing };

    explicit MasterScreen(MasterDefinition definition, QWidget* parent = nullptr);
    // A screen that is its definition alone (it overrides nothing): its lists
    // are read at once, as load() would.
    struct Loaded {};
    MasterScreen(MasterDefinition definition, QWidget* parent, Loaded);
    ~MasterScreen() override;

    const MasterDefinition& definition() const { return m_def; }

    // The buttons as the user presses them (with the rights configured).
    void clickAdd();
    void clickEdit();
    void clickDelete();
    void clickClose();

    // The procedures behind the buttons.
    void onLoad();
    void onAdd();
    bool onEdit();
    bool onSave();
    bool onDelete();
    void onClose();

    // Shows the entry with the key, as a click on the list would.
    bool chooseEntry(qint64 key);
    // Reads the list of existing entries again.
    void reloadList();

    State state() const { return m_state; }
    std::optional<qint64> chosenKey() const;
    EntryList* existingList() const { return m_list; }
    QWidget* field(const QString& name) const;
    QComboBox* comboField(const QString& name) const;
    QLineEdit* textField(const QString& name) const;
    QPushButton* button(int index) const { return m_buttons[index]; }
    // The text a field shows (a list's shown text, a date field's date text).
    QString fieldText(const QString& name) const;
    // A date field (Kind::Date).
    DateEdit* dateField(const QString& name) const;

    // The picture (MasterPhoto): takes the image file as the entry's new
    // picture, to be written by the next save; a file that is missing, empty
    // or no picture is refused with a message. The picture shown, and whether
    // a new one waits to be saved.
    bool takePhoto(const QString& path);
    const QImage& shownPicture() const { return m_picture; }
    bool hasNewPhoto() const { return m_newPhoto.has_value(); }

    // The refusal of a hundredths field past the program's bound, in the words
    // of what it holds: the amount message, or the field's name for a
    // percentage or marks.
    static QString boundRefusal(const MasterField& f);

protected:
    // Reads the lists and shows the idle state; the screens call it at the end
    // of their constructors.
    void load();
    // A check made before the fields' own checks when saving; false stops the save.
    virtual bool checkBeforeSave() { return true; }
    // After a chosen entry's row was shown.
    virtual void afterShow(db::SqlQuery&) {}
    // The F2 lookup has returned: lists that follow the other master are read again.
    void afterLookup();

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    const MasterField* fieldDef(const QString& name) const;
    // Fills a list field from its query or fixed entries (its pick is lost).
    void fillListField(const MasterField& f);
    void refillKeepingPick(const MasterField& f);

private:
    void buildUi();
    void setEntering(bool entering);
    void clearEntry(bool includeList);
    void showChosen(qint64 key);
    void showRow(db::SqlQuery& row);
    void applyLeave(const MasterField& f, QWidget* w);
    bool validateField(const MasterField& f, bool report);
    bool validateAll();
    bool passesFirstChecks();
    QVariant valueOf(const MasterField& f) const;
    qint64 write(std::optional<qint64> key);
    void deleteRow(qint64 key);
    void refillAfterChange();
    void reportFailure(const FailureReport& how, const db::DbError& e);
    void focusField(const QString& name);
    void onFocusChanged(QWidget* old, QWidget* now);
    void onTypedOver();
    void noEntryChosen(const QString& what);
    // A number field that still shows the null text its empty column gave it.
    bool showsStoredNull(const MasterField& f) const;
    // A number field that still shows the stored value its column gave it.
    bool showsStoredValue(const MasterField& f) const;

    MasterDefinition m_def;
    State m_state = State::Idle;
    bool m_editing = false; // the edit flag: set by Add and Edit, read by Save
    bool m_checking = false;
    bool m_shown = false;
    bool m_changed = false; // a save or delete has run: the list follows listSqlAfterChange
    QGroupBox* m_entry = nullptr;
    QGroupBox* m_existing = nullptr;
    QGroupBox* m_toolbar = nullptr;
    EntryList* m_list = nullptr;
    QPushButton* m_buttons[4] = {nullptr, nullptr, nullptr, nullptr};
    QGroupBox* m_photoFrame = nullptr;
    QLabel* m_image = nullptr;
    QImage m_picture;
    std::optional<QByteArray> m_newPhoto;
    void showPicture(const QByteArray& bytes);
    void showDecoded(const QImage& picture);
    void clearPicture();
    QList<QWidget*> m_fieldWidgets; // in the order of m_def.fields
    QSet<QString> m_storedNull;     // number fields whose column held no value when shown
    QHash<QString, QVariant> m_storedNumber; // number fields' stored values, as shown
    QMetaObject::Connection m_focusConn;
};

} // namespace telvo::ui
