/*
 * Describes the center screen to its base class as data: one definition names the table, the key,
 * the list query and four fields, and MasterScreen is constructed from it. The constructor then
 * hides the fourth field, which the user never types into, and calls load(). On a save,
 * checkBeforeSave() copies the visible code into that hidden box, so CENTER_CODE and
 * CENTER_CODE_NUM both come from one entry.
 */
#include "setup/frmCenterMaster.h"

#include <QLabel>
#include <QLineEdit>

namespace telvo::setup {

namespace {

// Sets what the four fields share. The rule and its message stay as MasterField has them, so a
// field that must not be empty sets both after the call.
ui::MasterField text(const char* name, const char* labelName, const QString& label, const char* column,
                     ui::Store store) {
    ui::MasterField f;
    f.name = QLatin1String(name);
    f.labelName = QLatin1String(labelName);
    f.label = label;
    f.column = QLatin1String(column);
    f.store = store;
    f.maxLength = 255;
    f.icon = MessageService::Icon::Critical;
    f.title = QStringLiteral("Error Prompt");
    return f;
}

ui::MasterDefinition centerDefinition() {
    // The family's definition is the starting point, so whatever is not assigned below keeps the
    // family's value.
    ui::MasterDefinition d = ui::classFamilyDefinition();
    d.windowName = QStringLiteral("frmCenterMaster");
    d.caption = QStringLiteral("Center Master...");
    d.table = QStringLiteral("CENTER_MASTER");
    d.keyColumn = QStringLiteral("CENTER_ID");
    d.listName = QStringLiteral("cboCourse");
    d.existingCaption = QStringLiteral("Select Center...");
    // Centers of the same name would come in no fixed order without CENTER_ID as the second sort
    // key.
    d.listSql = QStringLiteral(
        "SELECT CENTER_ID, CENTER_NAME FROM CENTER_MASTER ORDER BY CENTER_NAME NULLS FIRST, CENTER_ID");
    d.listText = QStringLiteral("CENTER_NAME");
    d.listKey = QStringLiteral("CENTER_ID");
    d.listSorted = true;
    d.module = QStringLiteral("CENTER MASTER");
    d.saveRights = ui::SaveRights::AddOnly;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Center");
    d.firstField = QStringLiteral("txtCourseCode");
    d.nullText = QString();

    ui::MasterField code = text("txtCourseCode", "lblCourseCode", QStringLiteral("Center Code :"),
                                "CENTER_CODE", ui::Store::AsTyped);
    code.rule = ui::Rule::NotEmpty;
    code.message = QStringLiteral("Please Enter Center Code");
    ui::MasterField name = text("txtCourseName", "lblCourseName", QStringLiteral("Center Name :"),
                                "CENTER_NAME", ui::Store::UpperTrim);
    name.rule = ui::Rule::NotEmpty;
    name.message = QStringLiteral("Please Enter Center Name");
    ui::MasterField phone =
        text("txtFee", "lblFee", QStringLiteral("Center Phone :"), "CENTER_PHONE", ui::Store::Trim);
    phone.keepOnClear = true;
    // Not shown: carries the code's number into CENTER_CODE_NUM.
    ui::MasterField order =
        text("txtCodeNum", "lblCodeNum", QString(), "CENTER_CODE_NUM", ui::Store::Integer);
    order.focusBehaviour = false;
    d.fields << code << name << phone << order;
    return d;
}

} // namespace

frmCenterMaster::frmCenterMaster(QWidget* parent) : MasterScreen(centerDefinition(), parent) {
    // The box is hidden but not removed, because checkBeforeSave() still writes into it.
    if (QWidget* w = field(QStringLiteral("txtCodeNum"))) {
        w->hide();
        w->setFocusPolicy(Qt::NoFocus);
    }
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblCodeNum")))
        l->hide();
    load();
}

// The whole text of the code is copied; making a number of it is left to the field's Integer
// store. Copying at each save keeps the number in step with a code that was edited. The answer is
// true even when a box is not found, so this step refuses no save.
bool frmCenterMaster::checkBeforeSave() {
    if (QLineEdit* num = textField(QStringLiteral("txtCodeNum")))
        if (QLineEdit* code = textField(QStringLiteral("txtCourseCode")))
            num->setText(code->text());
    return true;
}

} // namespace telvo::setup
