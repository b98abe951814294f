/*
 * Qt dialogs carry out the two virtual calls of the message service: present() shows a message box
 * and turns the pressed button into an Answer, and ask() runs a one-line prompt that writes the
 * caller's value back only on OK. Both sit over the active window and fall back to
 * applicationTitle(). Nothing here takes effect until installWidgetMessages() has handed an
 * instance to the message service.
 */
#include "platform/ui/WidgetMessages.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace telvo::ui {

QString applicationTitle() {
    const QString name = QApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Telvo") : name;
}

MessageService::Answer WidgetMessages::present(const QString& text, const QString& title, Icon icon,
                                               Buttons buttons) {
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    // exec() blocks until the box is closed. Whatever is not OK, Yes, No or Retry ends as Cancel,
    // so a caller need not expect another outcome.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    default:
        return Answer::Cancel;
    }
}

namespace {
// The one-line input dialog. A password is never empty: OK on an empty one
// says so and the dialog stays open, waiting, with the focus in the field.
class TextPrompt : public QInputDialog {
public:
    TextPrompt(QWidget* parent, bool secret) : QInputDialog(parent), m_secret(secret) {}
    // OK and Cancel both end here, so this is the one place to hold the dialog back: returning
    // without the base done() leaves exec() running. Only the emptiness test trims: "   " is
    // refused, while " ab " is accepted and returned with its spaces. Cancel skips the test, so
    // the user can always leave.
    void done(int result) override {
        if (result == QDialog::Accepted && m_secret && textValue().trimmed().isEmpty()) {
            messages().show(QStringLiteral("Please enter a password."), windowTitle(),
                            MessageService::Icon::Warning);
            if (auto* field = findChild<QLineEdit*>())
                field->setFocus(Qt::OtherFocusReason);
            return;
        }
        QInputDialog::done(result);
    }

private:
    bool m_secret;
};
} // namespace

bool WidgetMessages::ask(const QString& prompt, const QString& title, QString& value, bool secret) {
    TextPrompt dlg(QApplication::activeWindow(), secret);
    dlg.setObjectName(QStringLiteral("textPrompt"));
    dlg.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    // The text is set before the label is looked up, since QInputDialog creates its child widgets
    // on demand.
    dlg.setLabelText(prompt);
    // A prompt of several sentences is wrapped to the dialog's width, never
    // wider than the screen.
    if (auto* label = dlg.findChild<QLabel*>()) {
        label->setWordWrap(true);
        // Sixty average characters, capped at 520 pixels: at 7 pixels a character the minimum is
        // 420, at 9 it would be 540 and becomes 520.
        label->setMinimumWidth(qMin(label->fontMetrics().averageCharWidth() * 60, 520));
    }
    dlg.setTextEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setTextValue(value);
    // On Cancel the caller's value keeps what it held before, which is also the text the prompt
    // started with.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.textValue();
    return true;
}

void installWidgetMessages() {
    installMessageService(std::make_unique<WidgetMessages>());
}

} // namespace telvo::ui
