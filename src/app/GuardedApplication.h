#pragma once
#include <QApplication>
#include <exception>

namespace telvo::app {

// The program's application object. Its event dispatch is the last-resort
// guard: an exception that escapes a screen's handler (a figure too large for
// the checked arithmetic, a database failure nobody trapped...) never reaches
// the event loop. The guard rolls back any transaction the program's
// connection still has open, writes one record to catcherr.txt, shows one
// message through the message service, and the program goes on.
//
// It is a net, not a road: every box and cell takes at most what its writer
// accepts, so in daily work nothing gets this far.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // What the guard does with an exception that reached it (`error` null for
    // one that is not a std::exception). Public for the start-up's own use.
    static void reportEscaped(QObject* receiver, const std::exception* error);

    // The message the guard shows: `rolledBack` when the failed action's open
    // transaction was rolled back (nothing of it saved); otherwise the action
    // stopped part way and what it committed before stays.
    static QString escapedMessage(bool rolledBack);

private:
    // reportEscaped, itself guarded: a failure while reporting (short of
    // memory) ends there.
    static void reportSafely(QObject* receiver, const std::exception* error) noexcept;
};

} // namespace telvo::app
