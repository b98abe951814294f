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

// Runs `telvo args...`; `home`, when given, is its HOME (the default data
// folder's place).
inline TelvoRun runTelvo(const QStringList& args, const QString& home = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    if (!home.isEmpty())
        env.insert(QStringLiteral("HOME"), home);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TELVO_PROGRAM), args);
    TelvoRun run;
    run.ended = p.waitForStarted() && finishedWhileWorking(p) && p.exitStatus() == QProcess::NormalExit;
    run.status = p.exitCode();
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

// What a run said, for a failed check.
inline QByteArray said(const TelvoRun& r) {
    return QStringLiteral("status %1\nstdout: %2\nstderr: %3").arg(r.status).arg(r.out, r.err).toLocal8Bit();
}

} // namespace telvo::test
