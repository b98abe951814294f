/*
 * Rewrites typed codes as plain numbers and builds the field descriptions of master screens. The
 * makers build on one another: a code field starts as a number field, gains its check, then gives
 * up the number rule on leaving, so its tidying depends on the two tidy functions here.
 */
#include "exams/CodeField.h"

#include "platform/core/MessageService.h"
#include "platform/core/TypedText.h"
#include "platform/ui/MasterDefinition.h"

#include <QEvent>

namespace telvo::exams {

namespace {

class TidyOnLeave : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter sees the event before the field does, so the text is already tidied when the
        // field handles the loss of focus.
        if (event->type() == QEvent::FocusOut)
            if (auto* e = qobject_cast<QLineEdit*>(watched))
                tidyCode(e);
        // Returning true would keep the event from the field.
        return false;
    }
};

} // namespace

void tidyCode(QLineEdit* field) {
    // Blank text is left as typed, spaces included.
    if (field && !field->text().trimmed().isEmpty())
        field->setText(ui::leadingNumberText(field->text()));
}

void tidyCodeOnLeave(QLineEdit* field) {
    // The field is the filter's parent and deletes it; call this once per field, as each call adds
    // another filter.
    if (field)
        field->installEventFilter(new TidyOnLeave(field));
}

ui::MasterField numberField(const char* name, const char* label, const char* column, ui::Store store) {
    ui::MasterField f;
    f.name = QLatin1String(name);
    f.label = QLatin1String(label);
    f.column = QLatin1String(column);
    f.store = store;
    f.leave = ui::Leave::NumberText;
    f.numericKeys = true;
    // Every figure of the exams' masters kept in hundredths is marks.
    if (store == ui::Store::Hundredths)
        f.holds = ui::MasterField::Holds::Marks;
    return f;
}

// Works on its own copy and leaves the store, leave and key settings as they came.
ui::MasterField checked(ui::MasterField f, ui::Rule rule, const char* message) {
    f.rule = rule;
    f.message = QLatin1String(message);
    f.title = QStringLiteral("SYS Error 1005");
    f.icon = MessageService::Icon::Warning;
    return f;
}

ui::MasterField codeField(const char* label, const char* column, const char* message) {
    ui::MasterField code =
        checked(numberField("txtPaperCode", label, column, ui::Store::Real), ui::Rule::NotEmpty, message);
    code.leave = ui::Leave::None; // tidied by tidyCode: an empty code must stay empty for its check
    return code;
}

ui::MasterField nameField(const char* label, const char* column, const char* message) {
    ui::MasterField name;
    name.name = QStringLiteral("txtPaperName");
    name.label = QLatin1String(label);
    name.column = QLatin1String(column);
    name.store = ui::Store::UpperTrim;
    name.leave = ui::Leave::UpperTrim;
    name.maxLength = 150;
    return checked(name, ui::Rule::NotEmpty, message);
}

} // namespace telvo::exams
