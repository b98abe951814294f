/*
 * Describes three small master tables as data and hands each description to the shared
 * MasterScreen. Small builders make the fields, and one definition function per screen fills in
 * the table, key column, list query, rights and messages. Each constructor passes its definition
 * to the base, adjusts the widgets that exist by then and calls load() last. The late-fee screen
 * alone works by firm: its list is bound to the session's firm, and a hidden field carries that
 * firm into the row.
 */
#include "fees/setup/SetupMasters.h"

#include "platform/core/Session.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace telvo::fees {

namespace {

using ui::MasterField;

// The store mode concerns the value written to the column, the leave mode the text in the field as
// it is left, so the two can differ: a student type is ProperCase on leaving but UpperTrim in the
// table.
MasterField textField(const QString& name, const QString& label, const QString& column, ui::Store store,
                      ui::Leave leave, int maxLength) {
    MasterField f;
    f.name = name;
    f.label = label;
    f.column = column;
    f.store = store;
    f.leave = leave;
    f.maxLength = maxLength;
    return f;
}

// Takes the field by value and returns the changed copy, so it can wrap any builder's result and
// more can be set afterwards, as bankDefinition does with minLength.
MasterField required(MasterField f, const QString& message, const QString& title) {
    f.rule = ui::Rule::NotEmpty;
    f.message = message;
    f.title = title;
    f.icon = MessageService::Icon::Warning;
    return f;
}

// The caller still picks the store mode: Integer for the day limits, Hundredths for the penalty
// and the opening balance.
MasterField numberField(const QString& name, const QString& label, const QString& column, ui::Store store) {
    MasterField f = textField(name, label, column, store, ui::Leave::NumberText, 0);
    f.numericKeys = true;
    f.colonKey = true; // ":" is typed too; the number read stops there
    return f;
}

ui::MasterDefinition studentTypeDefinition() {
    ui::MasterDefinition d;
    d.windowName = QStringLiteral("frmStudentType");
    d.caption = QStringLiteral("Student Type Master...");
    d.table = QStringLiteral("STUDENT_TYPE");
    d.keyColumn = QStringLiteral("TYPE_ID");
    d.listName = QStringLiteral("cboCity");
    d.listSql = QStringLiteral("SELECT TYPE_ID, TYPE_NAME FROM STUDENT_TYPE ORDER BY TYPE_NAME, TYPE_ID");
    d.listText = QStringLiteral("TYPE_NAME");
    d.listKey = QStringLiteral("TYPE_ID");
    // The order of the names is the button index: 0 add, 1 edit, 2 delete, 3 close. The
    // constructor relies on it when it picks buttons 1 and 2.
    d.buttonNames = QStringList{QStringLiteral("cmdadd"), QStringLiteral("cmdedit"),
                                QStringLiteral("cmddelete"), QStringLiteral("cmdclose")};
    d.module = QStringLiteral("STUDENT TYPE MASTER");
    d.saveRights = ui::SaveRights::AddOnly;
    d.fields << required(
        textField(QStringLiteral("txtCityName"), QStringLiteral("Type :"), QStringLiteral("TYPE_NAME"),
                  ui::Store::UpperTrim, ui::Leave::ProperCase, 50),
        QStringLiteral("Please Enter Type of Student"), QStringLiteral("STUDENT TYPE MASTER"));
    return d;
}

// Starts from the shared actions-family settings and overrides what is particular to this table.
// The list shows one firm's rows, so a new row must carry the firm too or it would be missing from
// its own list; the txtFirm field at the end does that.
ui::MasterDefinition lateFeeDefinition() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmLateFee");
    d.caption = QStringLiteral("Late Fee Penalty Schedule...");
    d.table = QStringLiteral("LATE_FEE_SCHEDULE");
    d.keyColumn = QStringLiteral("LATE_FEE_ID");
    d.listName = QStringLiteral("cboSchedule");
    d.listSql =
        QStringLiteral("SELECT LATE_FEE_ID, DAY_RANGE FROM LATE_FEE_SCHEDULE WHERE UNIVERSITY_ID = :firm "
                       "ORDER BY LATE_FEE_ID");
    // A function, not a fixed map: the session's firm is read when the binds are asked for, not
    // when the definition is built.
    d.listBinds = [] { return QVariantMap{{QStringLiteral(":firm"), session().currentFirmId}}; };
    d.listText = QStringLiteral("DAY_RANGE");
    d.listKey = QStringLiteral("LATE_FEE_ID");
    // Keeps the query's LATE_FEE_ID order. DAY_RANGE is free text, and sorted as text a range
    // 11-20 would come before 2-10.
    d.listSorted = false;
    d.existingFrame = QStringLiteral("fraSchedules");
    d.existingCaption = QStringLiteral("Schedules...");
    d.entryCaption = QStringLiteral("Entry...");
    d.module = QStringLiteral("LATE FEES SCHEDULE");
    d.saveRights = ui::SaveRights::AddAndEditIfEditing;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Late Fee Range");
    d.deleteIcon = MessageService::Icon::Question;
    d.fields << required(textField(QStringLiteral("txtRange"), QStringLiteral("Range :"),
                                   QStringLiteral("DAY_RANGE"), ui::Store::UpperTrim, ui::Leave::UpperTrim,
                                   100),
                         QStringLiteral("Please Enter Range"), QStringLiteral("SYS Error 1005"));
    d.fields << numberField(QStringLiteral("txtFrom"), QStringLiteral("Day From :"),
                            QStringLiteral("MIN_DAY"), ui::Store::Integer);
    d.fields << numberField(QStringLiteral("txtTo"), QStringLiteral("To :"), QStringLiteral("MAX_DAY"),
                            ui::Store::Integer);
    d.fields << numberField(QStringLiteral("txtPenalty"), QStringLiteral("Penalty (Rs.) :"),
                            QStringLiteral("PENALTY_AMT"), ui::Store::Hundredths);
    // The firm of the row, set to the current firm on every save (not shown).
    MasterField firm = textField(QStringLiteral("txtFirm"), QString(), QStringLiteral("UNIVERSITY_ID"),
                                 ui::Store::Integer, ui::Leave::None, 10);
    // The constructor finds the label by this name to hide it.
    firm.labelName = QStringLiteral("lblFirm");
    // Code sets this value, nobody types it, so clearing the form leaves it alone and the typing
    // behaviour of the other fields is switched off.
    firm.keepOnClear = true;
    firm.focusBehaviour = false;
    d.fields << firm;
    d.firstField = QStringLiteral("txtRange");
    return d;
}

// Banks are not tied to a firm: the list query has no condition and no field carries a firm, so
// the list is the same whichever firm is current.
ui::MasterDefinition bankDefinition() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmBankMaster");
    d.caption = QStringLiteral("Payment Modes...");
    d.table = QStringLiteral("BANK_MASTER");
    d.keyColumn = QStringLiteral("BNO");
    d.listName = QStringLiteral("cboBank");
    d.listSql = QStringLiteral("SELECT BNO, Bank_Name FROM BANK_MASTER ORDER BY BNO");
    d.listText = QStringLiteral("Bank_Name");
    d.listKey = QStringLiteral("BNO");
    d.listSorted = false;
    d.existingFrame = QStringLiteral("fraBanks");
    d.existingCaption = QStringLiteral("List of Banks...");
    d.entryCaption = QStringLiteral("Bank Entry...");
    d.module = QString(); // the screen asks no rights
    d.saveRights = ui::SaveRights::None;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Bank");
    d.deleteIcon = MessageService::Icon::Question;
    const QString title = QStringLiteral("SYS Error 1005");
    // Checked as it is left for another field, and at Save.
    MasterField code =
        required(textField(QStringLiteral("txtBankID"), QStringLiteral("Bank ID :"),
                           QStringLiteral("BANK_ID"), ui::Store::UpperTrim, ui::Leave::UpperTrim, 4),
                 QStringLiteral("Enter Atleast 3 Characters"), title);
    // With the length limit of 4 above, an id has 3 or 4 characters: AB is refused, ABC and ABCD
    // pass. The one message serves both an empty and a short id.
    code.minLength = 3;
    d.fields << code;
    d.fields << required(textField(QStringLiteral("txtBank"), QStringLiteral("Name :"),
                                   QStringLiteral("Bank_Name"), ui::Store::UpperTrim, ui::Leave::UpperTrim,
                                   150),
                         QStringLiteral("Please Enter Bank Name"), title);
    d.fields << required(textField(QStringLiteral("txtAccount"), QStringLiteral("A/C No. :"),
                                   QStringLiteral("Account_No"), ui::Store::Trim, ui::Leave::Trim, 50),
                         QStringLiteral("Please Enter Bank Account"), title);
    d.fields << textField(QStringLiteral("txtPhone_no"), QStringLiteral("Phone :"),
                          QStringLiteral("PHONE_NO"), ui::Store::Trim, ui::Leave::Trim, 50);
    d.fields << textField(QStringLiteral("txtAddress"), QStringLiteral("Address :"),
                          QStringLiteral("Address"), ui::Store::Trim, ui::Leave::Trim, 500);
    d.fields << textField(QStringLiteral("txtDetail"), QStringLiteral("Others :"),
                          QStringLiteral("Other_Detail"), ui::Store::Trim, ui::Leave::Trim, 255);
    d.fields << numberField(QStringLiteral("txtOpeningBalance"), QStringLiteral("Opening Bal :"),
                            QStringLiteral("OPENING"), ui::Store::Hundredths);
    d.firstField = QStringLiteral("txtBankID");
    return d;
}

} // namespace

// The base constructor has connected the buttons by now, so the links from Edit and Delete to this
// screen are cut afterwards. The buttons themselves stay, and the warning box tells the user why
// they do nothing.
frmStudentType::frmStudentType(QWidget* parent) : MasterScreen(studentTypeDefinition(), parent) {
    // Types are only added: Edit and Delete do nothing.
    for (int i : {1, 2})
        disconnect(button(i), &QPushButton::clicked, this, nullptr);
    auto* warning = new QGroupBox(QStringLiteral("Warning..."), this);
    warning->setObjectName(QStringLiteral("fraWarning"));
    auto* text = new QLabel(QStringLiteral("Editing/Deletion not Possible..."), warning);
    text->setObjectName(QStringLiteral("lblWarning"));
    (new QVBoxLayout(warning))->addWidget(text);
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->addWidget(warning);
    load();
}

// The firm field has to exist so that its column is saved, but it is not for the user, so both the
// field and its label are hidden.
frmLateFee::frmLateFee(QWidget* parent) : MasterScreen(lateFeeDefinition(), parent) {
    textField(QStringLiteral("txtFirm"))->hide();
    if (auto* label = findChild<QLabel*>(QStringLiteral("lblFirm")))
        label->hide();
    load();
}

// Puts the firm current at the moment of saving in the hidden field, so a change of firm since the
// screen opened is followed. It refuses nothing itself; the field rules do the checking.
bool frmLateFee::checkBeforeSave() {
    textField(QStringLiteral("txtFirm"))->setText(QString::number(session().currentFirmId));
    return true;
}

frmBankMaster::frmBankMaster(QWidget* parent) : MasterScreen(bankDefinition(), parent) {
    load();
}

} // namespace telvo::fees
