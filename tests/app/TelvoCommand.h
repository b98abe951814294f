#pragma once
// The built program run as a user runs it from a terminal: a process of its
// own, with no display (neither DISPLAY nor QT_QPA_PLATFORM set), waited for
// while it works, its status and both of its outputs kept.
#include "TelvoProgram.h"
#include "fixtures/ProcessWait.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace telvo::test {

struct TelvoRun {
    bool ended = false; // ended by itself, not stalled, crashed or killed
    int status = -1;
    QString out;
    QString err;
};

// Runs `program args...` as runTelvo() runs the program.
inline TelvoRun runWithoutDisplay(const QString& program, const QStringList& args, const QString& home,
                                  qint64 stalledMs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    if (!home.isEmpty())
        env.insert(QStringLiteral("HOME"), home);
    p.setProcessEnvironment(env);
    p.start(program, args);
    TelvoRun run;
    run.ended =
        p.waitForStarted() && finishedWhileWorking(p, stalledMs) && p.exitStatus() == QProcess::NormalExit;
    run.status = p.exitCode();
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

// Runs `telvo args...`; `home`, when given, is its HOME (the default data
// folder's place). A run that makes no progress for `stalledMs` (one waiting
// on something for ever) is ended and said not to have ended by itself.
inline TelvoRun runTelvo(const QStringList& args, const QString& home = {}, qint64 stalledMs = 60'000) {
    return runWithoutDisplay(QStringLiteral(TELVO_PROGRAM), args, home, stalledMs);
}

// Runs the program with arguments given as the system's bytes, which need
// not be text in its encoding: the shell's printf makes each from its `%b`
// form ("\\0377" for the byte 0xFF), so the test passes them as they are.
inline TelvoRun runTelvoWithBytes(const QStringList& printfForms, const QString& home) {
    QString script = QStringLiteral("exec \"$0\"");
    for (int i = 0; i < printfForms.size(); ++i)
        script += QStringLiteral(" \"$(printf '%b' '%1')\"").arg(printfForms[i]);
    return runWithoutDisplay(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"), script, QStringLiteral(TELVO_PROGRAM)}, home, 60'000);
}

// What a run said, for a failed check.
inline QByteArray said(const TelvoRun& r) {
    return QStringLiteral("status %1\nstdout: %2\nstderr: %3").arg(r.status).arg(r.out, r.err).toLocal8Bit();
}

} // namespace telvo::test
