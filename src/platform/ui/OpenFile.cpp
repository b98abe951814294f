/*
 * Hands a file to the desktop's default program and words the failure when that cannot be done.
 * The checks run from cheapest to last resort: the file exists, on Unix desktops a default program
 * is registered for its type, and only then is the file opened.
 */
#include "platform/ui/OpenFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace telvo::ui {

namespace {
// "Report.XLSX" gives ".xlsx"; a name without a suffix gives "such", so the message still reads
// "opens such files".
QString kindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? QStringLiteral("such") : QStringLiteral(".") + suffix.toLower();
}
} // namespace

bool openWithDesktop(const QString& path, QString* why) {
    const auto fail = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("The file is not there."));
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's opener starts in the background and says nothing when no
    // program takes the kind of file: ask the desktop's list of default
    // programs first (found on the PATH, run without a shell).
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return fail(QStringLiteral("No program on this computer opens %1 files.").arg(kindOf(path)));
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), mime});
    // Blocks the caller for at most five seconds. A query that never started, timed out or crashed
    // counts the same as an empty answer, which means no default program is set.
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit ||
        QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().isEmpty()) {
        // After a timeout the query may still be running, so it is ended before its QProcess is
        // destroyed.
        p.kill();
        return fail(QStringLiteral("No program on this computer opens %1 files.").arg(kindOf(path)));
    }
#endif
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return fail(QStringLiteral("The program for %1 files could not be started.").arg(kindOf(path)));
    return true;
}

QString cannotOpenMessage(const QString& path, const QString& why) {
    return QStringLiteral("%1\nThe file is saved in %2; open it with a program that reads it.")
        .arg(why, QDir::toNativeSeparators(path));
}

} // namespace telvo::ui
