#include "exams/frmExamMaster.h"

#include "exams/CodeField.h"

namespace telvo::exams {

namespace {

ui::MasterField numberField(const char* name, const char* label, const char* column, ui::Store store) {
    ui::MasterField f;
    f.name = QLatin1String(name);
    f.label = QLatin1String(label);
    f.column = QLatin1String(column);
    f.store = store;
    f.leave = ui::Leave::NumberText;
    f.numericKeys = true;
    f.maxLength = 15;
    return f;
}

ui::MasterField required(ui::MasterField f, const char* message) {
    f.rule = ui::Rule::NotEmpty;
    f.message = QLatin1String(message);
    f.title = QStringLiteral("SYS Error 1005");
    f.icon = MessageService::Icon::Warning;
    return f;
}

ui::MasterDefinition examDefinition() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmExamMaster");
    d.caption = QStringLiteral("Tests/Exams...");
    d.table = QStringLiteral("EXAM_MASTER");
    d.keyColumn = QStringLiteral("EXAM_ID");
    d.listName = QStringLiteral("cboPapers");
    d.listSql = QStringLiteral("SELECT EXAM_NAME, EXAM_ID FROM EXAM_MASTER ORDER BY EXAM_NAME, EXAM_ID");
    d.listText = QStringLiteral("EXAM_NAME");
    d.listKey = QStringLiteral("EXAM_ID");
    d.listSorted = false;
    d.listFirst = true;
    d.listFocusColour = true;
    d.existingCaption = QStringLiteral("Tests/Exams...");
    d.module = QStringLiteral("EXAM MASTER");
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Exam Type");
    d.deleteIcon = MessageService::Icon::Question;
    // An exam that exam results refer to stays.

    // The code is kept as a number and, as shown once the field is left, as a text.
    ui::MasterField code = required(numberField("txtPaperCode", "Exam Code :", "EXAM_CODE", ui::Store::Real),
                                    "Please Enter Exam Code");
    code.leave = ui::Leave::None; // tidied by tidyCode: an empty code must stay empty for its check
    code.textAlsoInto = QStringLiteral("EXAM_CODE_TXT");

    ui::MasterField name;
    name.name = QStringLiteral("txtPaperName");
    name.label = QStringLiteral("Exam Name :");
    name.column = QStringLiteral("EXAM_NAME");
    name.store = ui::Store::UpperTrim;
    name.leave = ui::Leave::UpperTrim;
    name.maxLength = 150;
    name = required(name, "Please Enter Exam Name");

    d.fields << code << name << numberField("txtMaxMarks", "Max Marks :", "MAX_MARKS", ui::Store::Hundredths)
             << numberField("txtMinMarks", "Min Marks :", "QUALIFYING", ui::Store::Hundredths);
    return d;
}

} // namespace

frmExamMaster::frmExamMaster(QWidget* parent) : MasterScreen(examDefinition(), parent) {
    load();
    tidyCodeOnLeave(textField(QStringLiteral("txtPaperCode")));
}

bool frmExamMaster::checkBeforeSave() {
    tidyCode(textField(QStringLiteral("txtPaperCode")));
    return true;
}

} // namespace telvo::exams
