#include "app/GuardedApplication.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Money.h"
#include "platform/db/CommitCount.h"
#include "platform/db/Db.h"
#include "platform/db/DbError.h"

#include <QWidget>

#include <new>

namespace telvo::app {

namespace {

// Number of the record of an exception that is neither an overflow nor a
// database failure ("internal error").
constexpr qint32 kInternalError = 51;
// Number of the record of an allocation that failed ("out of memory").
constexpr qint32 kOutOfMemory = 7;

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

GuardedApplication::ActionStart GuardedApplication::ActionStart::now() {
    return {db::committedOnMain(), db::rolledBackOnMain()};
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // Each delivery is an action of its own (one inside a modal screen's
    // loop as well): what it commits is counted from here.
    const ActionStart start = ActionStart::now();
    try {
        return QApplication::notify(receiver, event);
    } catch (const ProgramEnded&) {
        throw; // the program's own ending (a test's handler), not an error
    } catch (const std::exception& e) {
        reportSafely(receiver, &e, start);
    } catch (...) {
        reportSafely(receiver, nullptr, start);
    }
    return false;
}

QString GuardedApplication::escapedMessage(Outcome outcome) {
    QString what;
    switch (outcome) {
    case Outcome::RolledBack:
        what = QStringLiteral("The last action could not be completed and nothing of it was saved.");
        break;
    case Outcome::PartSaved:
        what = QStringLiteral("The last action stopped part way. What it had saved before it "
                              "stopped stays saved.");
        break;
    case Outcome::NothingBegun:
        what = QStringLiteral("The last action could not be completed. It stopped before it began to "
                              "save anything, so nothing was changed.");
        break;
    }
    return what + QStringLiteral("\n\nThe program goes on; the details are kept in catcherr.txt.");
}

void GuardedApplication::reportSafely(QObject* receiver, const std::exception* error,
                                      const ActionStart& start) noexcept {
    try {
        reportEscaped(receiver, error, start);
    } catch (...) {
        // Short of memory even for the record: the program still goes on.
    }
}

void GuardedApplication::reportEscaped(QObject* receiver, const std::exception* error,
                                       const ActionStart& start) {
    // Nothing half-done stays: the transaction the failed action left open goes
    // first. What the message may promise is told by the connection's counts
    // since the action began, never guessed from what is open now: an
    // action's own transaction guard has usually rolled back already, on the
    // exception's way out.
    bool wasOpen = false;
    QString rollbackFailure;
    if (db::Db::hasMain()) {
        db::Db& d = db::Db::main();
        wasOpen = d.hasOpenTransaction();
        try {
            d.rollbackOpenTransaction();
        } catch (const db::DbError& e) {
            // A connection that is gone has rolled back by itself; a failure the
            // data layer logged already is not told twice.
            if (!e.isLogged())
                rollbackFailure = e.description();
        }
    }
    Outcome outcome = Outcome::NothingBegun;
    if (db::committedOnMain() != start.commits)
        outcome = Outcome::PartSaved;
    else if (wasOpen || db::rolledBackOnMain() != start.rollbacks)
        outcome = Outcome::RolledBack;

    qint32 number = kInternalError;
    QString description = error ? QString::fromLocal8Bit(error->what()) : QStringLiteral("Unknown exception");
    QString words; // said beside the message when the data layer put it in words
    bool logged = false;
    if (const auto* d = dynamic_cast<const db::DbError*>(error)) {
        number = d->number();
        description = d->engineText().isEmpty() ? d->description() : d->engineText();
        if (d->toAppError().describedInWords && engineWordIn(d->description()).isEmpty())
            words = d->description();
        logged = d->isLogged();
    } else if (dynamic_cast<const std::overflow_error*>(error)) {
        number = err::Overflow;
    } else if (dynamic_cast<const std::bad_alloc*>(error)) {
        number = kOutOfMemory;
        description = QStringLiteral("Out of memory");
    }
    // One failure, one record: a database failure the data layer has written
    // to the log already gets none of its own here.
    if (!logged)
        appendErrorLog(number,
                       rollbackFailure.isEmpty()
                           ? description
                           : QStringLiteral("%1 (rollback: %2)").arg(description, rollbackFailure),
                       screenOf(receiver));
    else if (!rollbackFailure.isEmpty())
        appendErrorLog(number, QStringLiteral("rollback: %1").arg(rollbackFailure), screenOf(receiver));

    // A failure while the message itself is on screen is logged, not shown again.
    if (reporting())
        return;
    reporting() = true;
    QString text = escapedMessage(outcome);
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
