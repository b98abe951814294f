#include "tools/ToolsMasters.h"

#include <QComboBox>
#include <QLineEdit>

namespace telvo::tools {

namespace {

ui::MasterField textField(const char* name, const char* label, const char* column, ui::Store store,
                          ui::Leave leave, int maxLength) {
    ui::MasterField f;
    f.name = QLatin1String(name);
    f.label = QLatin1String(label);
    f.column = QLatin1String(column);
    f.store = store;
    f.leave = leave;
    f.maxLength = maxLength;
    return f;
}

ui::MasterField required(ui::MasterField f, const char* message) {
    f.rule = ui::Rule::NotEmpty;
    f.message = QLatin1String(message);
    f.title = QStringLiteral("SYS Error 1005");
    f.icon = MessageService::Icon::Warning;
    return f;
}

ui::MasterField upperName(const char* name, const char* label, const char* column, int maxLength) {
    return textField(name, label, column, ui::Store::UpperTrim, ui::Leave::UpperTrim, maxLength);
}

// A count takes any key and shows, once left, the number it reads as ("12
// rooms" shows 12, an empty box 0); a text without a number counts 0.
ui::MasterField count(const char* name, const char* label, const char* column) {
    ui::MasterField f = textField(name, label, column, ui::Store::Real, ui::Leave::NumberText, 12);
    f.noNumberIsZero = true;
    return f;
}

// What the four screens share: the "Actions..." toolbar with lower-case
// button names, no rights, failed saves and deletes logged to catcherr.txt;
// a failed save shows its description titled "Error Prompt=" with the error
// number; a refused delete "Shared Information Must not be Deleted" titled
// "SYS Error 1003". A duplicate never ends the program.
ui::MasterDefinition toolsMaster() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.module.clear();
    d.saveRights = ui::SaveRights::None;
    d.deleteIcon = MessageService::Icon::Question;
    d.duplicateEndsProgram = false;
    d.nullText = QStringLiteral(" ");
    d.listSorted = true;
    return d;
}

ui::MasterField typeList(const char* name, const char* label, const char* sql, const char* keyColumn,
                         const char* textColumn, const char* message) {
    ui::MasterField f;
    f.kind = ui::MasterField::Kind::EditableList;
    f.name = QLatin1String(name);
    f.label = QLatin1String(label);
    f.column = QLatin1String(keyColumn);
    f.store = ui::Store::Key;
    f.sql = QLatin1String(sql);
    f.keyColumn = QLatin1String(keyColumn);
    f.textColumn = QLatin1String(textColumn);
    f.rule = ui::Rule::Chosen;
    f.message = QLatin1String(message);
    f.title = QStringLiteral("SYS Error 1005");
    f.icon = MessageService::Icon::Warning;
    return f;
}

} // namespace

ui::MasterDefinition hostelTypeDefinition() {
    ui::MasterDefinition d = toolsMaster();
    d.windowName = QStringLiteral("frmHostelTypes");
    d.caption = QStringLiteral("Hostel Types...");
    d.table = QStringLiteral("HOSTEL_TYPE_MASTER");
    d.keyColumn = QStringLiteral("HOSTEL_TYPE_ID");
    d.entryFrame = QStringLiteral("fraEntry");
    d.entryCaption = QStringLiteral("Entry...");
    d.existingFrame = QStringLiteral("fraexisting");
    d.existingCaption = QStringLiteral("List...");
    d.listName = QStringLiteral("cboHostelType");
    d.listSql = QStringLiteral(
        "SELECT HOSTEL_TYPE_ID, HOSTEL_TYPE_NAME FROM HOSTEL_TYPE_MASTER ORDER BY HOSTEL_TYPE_NAME");
    d.listText = QStringLiteral("HOSTEL_TYPE_NAME");
    d.listKey = QStringLiteral("HOSTEL_TYPE_ID");
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Hostel Type");
    d.fields << required(upperName("txtTypeName", "Type Name :", "HOSTEL_TYPE_NAME", 100),
                         "Please Enter Hostel Type Name");
    return d;
}

ui::MasterDefinition hostelDefinition() {
    ui::MasterDefinition d = toolsMaster();
    d.windowName = QStringLiteral("frmHostelMaster");
    d.caption = QStringLiteral("Hostel Master...");
    d.table = QStringLiteral("HOSTEL_MASTER");
    d.keyColumn = QStringLiteral("HOSTEL_ID");
    d.entryFrame = QStringLiteral("fraentry");
    d.entryCaption = QStringLiteral("General Details...");
    d.existingFrame = QStringLiteral("fraexisting");
    d.existingCaption = QStringLiteral("Search...");
    d.listName = QStringLiteral("cboHostel");
    d.listSql = QStringLiteral("SELECT HOSTEL_NAME, HOSTEL_ID FROM HOSTEL_MASTER ORDER BY HOSTEL_NAME");
    d.listText = QStringLiteral("HOSTEL_NAME");
    d.listKey = QStringLiteral("HOSTEL_ID");
    d.listFocusColour = true;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Hostel");
    // An enrolment keeps the hostel's id: a hostel still named there stays.
    d.fields << typeList("cboHostelType", "Hostel Type :",
                         "SELECT HOSTEL_TYPE_ID, HOSTEL_TYPE_NAME FROM HOSTEL_TYPE_MASTER ORDER BY "
                         "HOSTEL_TYPE_NAME",
                         "HOSTEL_TYPE_ID", "HOSTEL_TYPE_NAME", "Please Enter Hostel Type");
    d.fields << required(upperName("txtHostelName", "Hostel Name :", "HOSTEL_NAME", 100),
                         "Please Enter Hostel Name");
    d.fields << count("txtRooms", "Total Rooms :", "ROOM_NO")
             << count("txtBed", "Total Beds :", "BED_CAPACITY")
             << count("txtTable", "Total Tables :", "TABLE_NO")
             << count("txtChair", "Total Chairs :", "CHAIR_NO") << count("txtFan", "Total Fans :", "FAN_NO")
             << count("txtTubelights", "Total Tubelights :", "TUBELIGHT_NO")
             << count("txtAC", "Total A/C :", "AC_NO");
    return d;
}

ui::MasterDefinition mediaTypeDefinition() {
    ui::MasterDefinition d = toolsMaster();
    d.windowName = QStringLiteral("frmMediaTypes");
    d.caption = QStringLiteral("Media Types...");
    d.table = QStringLiteral("MEDIA_TYPE_MASTER");
    d.keyColumn = QStringLiteral("MEDIA_TYPE_ID");
    d.entryFrame = QStringLiteral("fraEntry");
    d.entryCaption = QStringLiteral("Entry...");
    d.existingFrame = QStringLiteral("fraexisting");
    d.existingCaption = QStringLiteral("List...");
    d.listName = QStringLiteral("cboMediaType");
    d.listSql = QStringLiteral(
        "SELECT MEDIA_TYPE_ID, MEDIA_TYPE_NAME FROM MEDIA_TYPE_MASTER ORDER BY MEDIA_TYPE_NAME");
    d.listText = QStringLiteral("MEDIA_TYPE_NAME");
    d.listKey = QStringLiteral("MEDIA_TYPE_ID");
    d.listFocusColour = true;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Media type");
    d.fields << required(upperName("txtTypeName", "Media Type :", "MEDIA_TYPE_NAME", 100),
                         "Please Enter Media Type Name");
    return d;
}

ui::MasterDefinition mediaManagerDefinition() {
    ui::MasterDefinition d = toolsMaster();
    d.windowName = QStringLiteral("frmMediaManager");
    d.caption = QStringLiteral("Media Managers...");
    d.table = QStringLiteral("MEDIA_MANAGER");
    d.keyColumn = QStringLiteral("MEDIA_ID");
    d.entryFrame = QStringLiteral("fraentry");
    d.entryCaption = QStringLiteral("General Details...");
    d.existingFrame = QStringLiteral("fraexisting");
    d.existingCaption = QStringLiteral("Search...");
    d.listName = QStringLiteral("cboMediaManager");
    d.listSql = QStringLiteral("SELECT MEDIA_NAME, MEDIA_ID FROM MEDIA_MANAGER ORDER BY MEDIA_NAME");
    d.listText = QStringLiteral("MEDIA_NAME");
    d.listKey = QStringLiteral("MEDIA_ID");
    d.listFocusColour = true;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Media");
    d.firstField = QStringLiteral("cboMediaType");
    using S = ui::Store;
    using L = ui::Leave;
    d.fields << typeList(
        "cboMediaType", "Media Type :",
        "SELECT MEDIA_TYPE_ID, MEDIA_TYPE_NAME FROM MEDIA_TYPE_MASTER ORDER BY MEDIA_TYPE_NAME",
        "MEDIA_TYPE_ID", "MEDIA_TYPE_NAME", "Please Select Media Type");
    d.fields << upperName("txtMediaCode", "Media Code :", "MEDIA_CODE", 50);
    d.fields << required(upperName("txtMediaName", "Media Name :", "MEDIA_NAME", 44),
                         "Please Enter Media Name");
    d.fields << required(upperName("txtContact1", "Contact Person 1 :", "CONTACT_PERSON1", 44),
                         "Please Enter Contact Person Name");
    d.fields << textField("txtPhone1", "Phone 1 :", "PHONE1", S::Trim, L::Trim, 50)
             << textField("txtMobile1", "Mobile 1 :", "MOBILE1", S::Trim, L::Trim, 50)
             << textField("txtAddress1", "Address 1 :", "ADDRESS1", S::Trim, L::Trim, 255);
    d.fields << upperName("txtContact2", "Contact Person 2 :", "CONTACT_PERSON2", 44);
    d.fields << textField("txtPhone2", "Phone 2 :", "PHONE2", S::Trim, L::Trim, 50)
             << textField("txtMobile2", "Mobile 2 :", "MOBILE2", S::Trim, L::Trim, 50)
             << textField("txtAddress2", "Address 2 :", "ADDRESS2", S::Trim, L::Trim, 255);
    return d;
}

frmHostelTypes::frmHostelTypes(QWidget* parent) : MasterScreen(hostelTypeDefinition(), parent) {
    load();
}

frmHostelMaster::frmHostelMaster(QWidget* parent) : MasterScreen(hostelDefinition(), parent) {
    load();
}

frmMediaTypes::frmMediaTypes(QWidget* parent) : MasterScreen(mediaTypeDefinition(), parent) {
    load();
}

frmMediaManager::frmMediaManager(QWidget* parent) : MasterScreen(mediaManagerDefinition(), parent) {
    load();
}

// An edit needs a chosen contact; with a type chosen, the first contact person
// is asked for before the media's name.
bool frmMediaManager::checkBeforeSave() {
    if (state() == State::Editing && !chosenKey()) {
        messages().show(QStringLiteral("No work saved due to Improper selection of Media..."), QString(),
                        MessageService::Icon::None);
        return false;
    }
    const QComboBox* type = comboField(QStringLiteral("cboMediaType"));
    const QLineEdit* contact = textField(QStringLiteral("txtContact1"));
    if (type && type->currentIndex() >= 0 && contact && contact->text().trimmed().isEmpty()) {
        messages().show(QStringLiteral("Please Enter Contact Person Name"), QStringLiteral("SYS Error 1005"),
                        MessageService::Icon::Warning);
        const_cast<QLineEdit*>(contact)->setFocus();
        return false;
    }
    return true;
}

} // namespace telvo::tools
