#include "platform/ui/WidgetMessages.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace telvo::ui {

QString applicationTitle() {
    const QString name = QApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Telvo") : name;
}

MessageService::Answer WidgetMessages::show(const QString& text, const QString& title, Icon icon,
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

bool WidgetMessages::askText(const QString& prompt, const QString& title, QString& value, bool secret) {
    bool ok = false;
    const QString typed =
        QInputDialog::getText(QApplication::activeWindow(), title.isEmpty() ? applicationTitle() : title,
                              prompt, secret ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (ok)
        value = typed;
    return ok;
}

void installWidgetMessages() {
    installMessageService(std::make_unique<WidgetMessages>());
}

} // namespace telvo::ui
