#include "app/GuardedApplication.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Money.h"
#include "platform/db/Db.h"
#include "platform/db/DbError.h"

#include <QWidget>

namespace telvo::app {

namespace {

// Number of the record of an exception that is neither an overflow nor a
// database failure ("internal error").
constexpr qint32 kInternalError = 51;

// The screen the failed action belonged to, as the last field of the record:
// the nearest widget around the receiver with a title of its own (a screen
// inside the main window has one, its boxes and cells have none).
QString screenOf(QObject* receiver) {
    QWidget* w = qobject_cast<QWidget*>(receiver);
    if (!w) // a timer, a model or a window of the system: the control the user was in
        w = QApplication::focusWidget();
    if (!w)
        w = QApplication::activeWindow();
    for (QWidget* p = w; p; p = p->parentWidget())
        if (const QString title = p->windowTitle().trimmed(); !title.isEmpty())
            return title;
    return QStringLiteral("Telvo");
}

bool& reporting() {
    static bool on = false;
    return on;
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const ProgramEnded&) {
        throw; // the program's own ending (a test's handler), not an error
    } catch (const std::exception& e) {
        reportEscaped(receiver, &e);
    } catch (...) {
        reportEscaped(receiver, nullptr);
    }
    return false;
}

QString GuardedApplication::escapedMessage() {
    return QStringLiteral("The last action could not be completed and nothing of it was saved.\n\n"
                          "The program goes on; the details are kept in catcherr.txt.");
}

void GuardedApplication::reportEscaped(QObject* receiver, const std::exception* error) {
    // Nothing half-done stays: the transaction the failed action left open goes first.
    QString rollbackFailure;
    if (db::Db::hasMain()) {
        try {
            db::Db::main().rollbackOpenTransaction();
        } catch (const db::DbError& e) {
            rollbackFailure = e.description(); // a connection that is gone has rolled back by itself
        }
    }

    qint32 number = kInternalError;
    QString description = error ? QString::fromLocal8Bit(error->what()) : QStringLiteral("Unknown exception");
    QString words; // said beside the message when the data layer put it in words
    if (const auto* d = dynamic_cast<const db::DbError*>(error)) {
        number = d->number();
        description = d->engineText().isEmpty() ? d->description() : d->engineText();
        if (d->toAppError().describedInWords && engineWordIn(d->description()).isEmpty())
            words = d->description();
    } else if (dynamic_cast<const std::overflow_error*>(error)) {
        number = err::Overflow;
    }
    if (!rollbackFailure.isEmpty())
        description += QStringLiteral(" (rollback: %1)").arg(rollbackFailure);
    appendErrorLog(number, description, screenOf(receiver));

    // A failure while the message itself is on screen is logged, not shown again.
    if (reporting())
        return;
    reporting() = true;
    QString text = escapedMessage();
    if (!words.isEmpty())
        text = words + QStringLiteral("\n\n") + text;
    try {
        messages().show(text, QStringLiteral("Telvo"), MessageService::Icon::Critical,
                        MessageService::Buttons::Ok);
    } catch (...) {
    }
    reporting() = false;
}

} // namespace telvo::app
