#include "exams/CodeField.h"

#include "platform/ui/MasterScreen.h"

#include <QEvent>

namespace telvo::exams {

namespace {

class TidyOnLeave : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            if (auto* e = qobject_cast<QLineEdit*>(watched))
                tidyCode(e);
        return false;
    }
};

} // namespace

void tidyCode(QLineEdit* field) {
    if (field && !field->text().trimmed().isEmpty())
        field->setText(ui::leadingNumberText(field->text()));
}

void tidyCodeOnLeave(QLineEdit* field) {
    if (field)
        field->installEventFilter(new TidyOnLeave(field));
}

} // namespace telvo::exams
