#pragma once
#include <QApplication>
#include <exception>

namespace telvo::app {

// The program's application object. Its event dispatch is the last-resort
// guard: an exception that escapes a screen's handler (a figure too large for
// the checked arithmetic, a database failure nobody trapped...) never reaches
// the event loop. The guard rolls back any transaction the program's
// connection still has open, writes one record to catcherr.txt, shows one
// message through the message service that says truly what of the action
// stays saved, and the program goes on.
//
// It is a net, not a road: every box and cell takes at most what its writer
// accepts, so in daily work nothing gets this far.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // What the failed action had done to the database when the guard caught
    // its exception: nothing begun; a transaction begun and rolled back (by
    // the action's own guard on the way out, or by this one), nothing of it
    // committed; or some of its work committed before it failed.
    enum class Outcome { NothingBegun, RolledBack, PartSaved };

    // The program's connection's counts of commits and rollbacks when an
    // action began (see CommitCount.h).
    struct ActionStart {
        quint64 commits = 0;
        quint64 rollbacks = 0;
        static ActionStart now();
    };

    // What the guard does with an exception that reached it (`error` null for
    // one that is not a std::exception), thrown by the action that began at
    // `start`. Public for the start-up's own use.
    static void reportEscaped(QObject* receiver, const std::exception* error, const ActionStart& start);

    // The message the guard shows for the action's outcome.
    static QString escapedMessage(Outcome outcome);

private:
    // reportEscaped, itself guarded: a failure while reporting (short of
    // memory) ends there.
    static void reportSafely(QObject* receiver, const std::exception* error,
                             const ActionStart& start) noexcept;
};

} // namespace telvo::app
