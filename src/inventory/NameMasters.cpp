/*
 * Describes four small master screens as data and hands each description to the shared
 * MasterScreen, which does the work. nameMaster sets what the four have in common, nameField makes
 * a required text field, and one definition function per screen adds its fields and its
 * exceptions. Each constructor passes its definition to the base class and then calls load. Only
 * the unit screen has behaviour of its own: a warning when a new unit's code is already stored.
 */
#include "inventory/NameMasters.h"

#include "platform/core/MessageService.h"
#include "platform/db/SqlQuery.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace telvo::inventory {

namespace {

// Makes a required field whose text is trimmed and put in upper case both on leaving it and on
// storing it. The length of 100 is a starting value that a caller may lower on the returned copy,
// as the unit screen does for its code and name.
ui::MasterField nameField(const QString& name, const QString& label, const QString& column,
                          const QString& emptyMessage) {
    ui::MasterField f;
    f.name = name;
    f.label = label;
    f.column = column;
    f.store = ui::Store::UpperTrim;
    f.leave = ui::Leave::UpperTrim;
    f.maxLength = 100;
    f.rule = ui::Rule::NotEmpty;
    f.message = emptyMessage;
    f.title = QStringLiteral("SYS Error 1005");
    f.icon = MessageService::Icon::Warning;
    return f;
}

// The frame the four screens share: the "Actions..." toolbar, the list of
// existing names in alphabetical order, Save asking add (and edit for a
// stored row), Delete asking delete.
ui::MasterDefinition nameMaster(const QString& window, const QString& caption, const QString& table,
                                const QString& key, const QString& nameColumn, const QString& list,
                                const QString& listCaption, const QString& entryCaption,
                                const QString& module, const QString& deleteQuestion) {
    // Starts from the shared family definition and overwrites only what is set below, so a change
    // to that family reaches these four screens as well. The parameters are nearly all plain
    // strings, and two of them swapped would still compile; check their order when adding a
    // screen.
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = window;
    d.caption = caption;
    d.table = table;
    d.keyColumn = key;
    d.listName = list;
    d.existingCaption = listCaption;
    d.entryCaption = entryCaption;
    d.entryFrame = QStringLiteral("fraentry");
    // Table and column names cannot be bound as values, so they are put into the text and must
    // stay constants of the program, never typed input. For units this gives SELECT UNIT_ID,
    // UNIT_NAME FROM ITEM_UNIT. The query has no ORDER BY; the order is left to listSorted.
    d.listSql = QStringLiteral("SELECT %1, %2 FROM %3").arg(key, nameColumn, table);
    // Text and key columns must be the two names the query selects.
    d.listText = nameColumn;
    d.listKey = key;
    d.listSorted = true;
    d.listFocusColour = true;
    d.module = module;
    d.saveRights = ui::SaveRights::AddAndEditIfEditing;
    d.deleteQuestion = deleteQuestion;
    d.logErrors = false;
    d.saveFailure = ui::FailureReport{ui::FailureReport::Text::Description, QString(),
                                      QStringLiteral("Error Prompt"), false, MessageService::Icon::Critical};
    return d;
}

ui::MasterDefinition unitDefinition() {
    ui::MasterDefinition d =
        nameMaster(QStringLiteral("frmUnitMaster"), QStringLiteral("Unit Master..."),
                   QStringLiteral("ITEM_UNIT"), QStringLiteral("UNIT_ID"), QStringLiteral("UNIT_NAME"),
                   QStringLiteral("cboUNITName"), QStringLiteral("Units..."), QStringLiteral("Entry..."),
                   QStringLiteral("ITEM UNIT MASTER"), QStringLiteral("Are you sure to Delete this UNIT"));
    // The unit screen keeps the error log and titles a failed save with the number.
    d.logErrors = true;
    d.saveFailure.numberInTitle = true;
    ui::MasterField code = nameField(QStringLiteral("txtUnitCode"), QStringLiteral("Unit Code :"),
                                     QStringLiteral("UNIT_CODE"), QStringLiteral("Please Enter UNIT CODE"));
    // Lowers the 100 that nameField set; the name below gets 50 in the same way.
    code.maxLength = 20;
    ui::MasterField name = nameField(QStringLiteral("txtUNITName"), QStringLiteral("Unit Name :"),
                                     QStringLiteral("UNIT_NAME"), QStringLiteral("Please Enter UNIT Name"));
    name.maxLength = 50;
    // Both fields come from nameField, so a unit needs a code as well as a name, each with its own
    // message when empty.
    d.fields << code << name;
    return d;
}

ui::MasterDefinition supplierGroupDefinition() {
    ui::MasterDefinition d =
        nameMaster(QStringLiteral("frmSupplierGroup"), QStringLiteral("Details of Supplier Groups..."),
                   QStringLiteral("SUPPLIER_GROUP"), QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_NAME"),
                   QStringLiteral("cboGroup"), QStringLiteral("Existing..."), QStringLiteral("Group..."),
                   QStringLiteral("SUPPLIER GROUPS"), QStringLiteral("Are you sure to Delete this GROUP"));
    d.fields << nameField(QStringLiteral("txtGroupName"), QStringLiteral("Name :"),
                          QStringLiteral("GROUP_NAME"), QStringLiteral("Please Enter Group Name"));
    // "Code :" is shown but holds nothing and writes nothing.
    ui::MasterField code;
    // Neither a column nor a rule is set, which is what keeps this box out of the stored row.
    code.name = QStringLiteral("Text1");
    code.label = QStringLiteral("Code :");
    d.fields << code;
    return d;
}

ui::MasterDefinition stockGroupDefinition() {
    ui::MasterDefinition d = nameMaster(
        QStringLiteral("frmGroupsMaster"), QStringLiteral("Stock Groups..."),
        QStringLiteral("STOCKGROUPMASTER"), QStringLiteral("ST_GR_ID"), QStringLiteral("NAME"),
        QStringLiteral("cboGroupName"), QStringLiteral("List..."), QStringLiteral("Group Entry..."),
        QStringLiteral("ITEM GROUPS"), QStringLiteral("Are you sure to Delete this GROUP"));
    // Built by hand and not with nameField, because it carries no not-empty rule and no message: a
    // group may be described without a system text. Its trimming, upper case and length match
    // those of the name.
    ui::MasterField system;
    system.name = QStringLiteral("txtSystem");
    system.label = QStringLiteral("System :");
    system.column = QStringLiteral("SYSTEM");
    system.store = ui::Store::UpperTrim;
    system.leave = ui::Leave::UpperTrim;
    system.maxLength = 100;
    d.fields << system
             << nameField(QStringLiteral("txtGroupName"), QStringLiteral("Name :"), QStringLiteral("NAME"),
                          QStringLiteral("Please Enter GROUP Name"));
    return d;
}

ui::MasterDefinition tagDefinition() {
    ui::MasterDefinition d =
        nameMaster(QStringLiteral("frmTagMaster"), QStringLiteral("Tag Master..."),
                   QStringLiteral("TAG_MASTER"), QStringLiteral("TAG_ID"), QStringLiteral("TAG_NAME"),
                   QStringLiteral("cboTAGName"), QStringLiteral("Tags..."), QStringLiteral("Entry..."),
                   QStringLiteral("ITEM TAG MASTER"), QStringLiteral("Are you sure to Delete this TAG"));
    // Only the number in the title is switched on here; the error log stays off, unlike on the
    // unit screen.
    d.saveFailure.numberInTitle = true;
    d.fields << nameField(QStringLiteral("txtTAGName"), QStringLiteral("Tag Name :"),
                          QStringLiteral("TAG_NAME"), QStringLiteral("Please Enter TAG Name"));
    return d;
}

} // namespace

frmUnitMaster::frmUnitMaster(QWidget* parent) : MasterScreen(unitDefinition(), parent) {
    load();
}

// Looks the typed code up in ITEM_UNIT and warns when it is found. It runs only while a row is
// being added, since a stored row that is being edited would find its own code.
bool frmUnitMaster::warnRepeatedCode() {
    if (state() != State::Adding)
        return false;
    QLineEdit* code = textField(QStringLiteral("txtUnitCode"));
    // Put in the form in which codes are stored, so that a plain comparison finds them: " kg " is
    // looked up as "KG".
    const QString typed = code->text().trimmed().toUpper();
    if (typed.isEmpty())
        return false;
    const bool stored =
        db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM ITEM_UNIT WHERE UNIT_CODE = :c"),
                             {{QStringLiteral(":c"), typed}})
            .toLongLong() > 0;
    if (!stored)
        return false;
    messages().show(QStringLiteral("Take care! This UNIT CODE is already entered..."),
                    QApplication::applicationName(), MessageService::Icon::Information);
    // Puts the user back in the code box to change the code, though nothing here stops the same
    // code from being kept.
    code->setFocus();
    return true;
}

// The base class handles the event first and its answer is the one returned; the warning neither
// consumes the event nor changes that result.
bool frmUnitMaster::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = MasterScreen::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut && watched == textField(QStringLiteral("txtUnitCode")))
        warnRepeatedCode();
    return handled;
}

frmSupplierGroup::frmSupplierGroup(QWidget* parent) : MasterScreen(supplierGroupDefinition(), parent) {
    load();
}

frmGroupsMaster::frmGroupsMaster(QWidget* parent) : MasterScreen(stockGroupDefinition(), parent) {
    load();
}

frmTagMaster::frmTagMaster(QWidget* parent) : MasterScreen(tagDefinition(), parent) {
    load();
}

} // namespace telvo::inventory
