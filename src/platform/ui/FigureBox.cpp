#include "platform/ui/FigureBox.h"

#include "platform/core/TypedText.h"

#include <QLineEdit>

namespace telvo::ui {

void showNumberWhenLeft(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        const QString t = leadingNumberText(box->text());
        if (t != box->text())
            box->setText(t);
    });
}

} // namespace telvo::ui
