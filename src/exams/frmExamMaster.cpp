/*
 * Describes the exam table to MasterScreen and adds only the tidying of the code field. The
 * definition comes from a free function because the base constructor needs it before the object
 * exists. The constructor then loads the screen and ties the tidying to leaving the field, and the
 * save hook tidies the field once more.
 */
#include "exams/frmExamMaster.h"

#include "exams/CodeField.h"

namespace telvo::exams {

namespace {

ui::MasterDefinition examDefinition() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmExamMaster");
    d.caption = QStringLiteral("Tests/Exams...");
    d.table = QStringLiteral("EXAM_MASTER");
    d.keyColumn = QStringLiteral("EXAM_ID");
    d.listName = QStringLiteral("cboPapers");
    // EXAM_ID as the second sort key gives exams of equal name a fixed order; exams without a name
    // come first.
    d.listSql =
        QStringLiteral("SELECT EXAM_NAME, EXAM_ID FROM EXAM_MASTER ORDER BY EXAM_NAME NULLS FIRST, EXAM_ID");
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
    ui::MasterField code = codeField("Exam Code :", "EXAM_CODE", "Please Enter Exam Code");
    code.textAlsoInto = QStringLiteral("EXAM_CODE_TXT");
    const ui::MasterField name = nameField("Exam Name :", "EXAM_NAME", "Please Enter Exam Name");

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
    // A save started from the keyboard need not take the focus out of the code field, so the
    // tidying on leaving may not have run yet. This hook never refuses the save.
    tidyCode(textField(QStringLiteral("txtPaperCode")));
    return true;
}

} // namespace telvo::exams
