#include "platform/core/SettingsFile.h"

#include "platform/core/Settings.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace telvo {

namespace {

// What stands in a regular file's place, as the user would name it.
QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

} // namespace

QStringList dataFolderFileNames() {
    return {QStringLiteral("telvo.conf"),    QStringLiteral("conn.txt"),  QStringLiteral("catcherr.txt"),
            QStringLiteral("RUNNERerr.txt"), QStringLiteral("Stkrr.txt"), QStringLiteral("telvo.lock"),
            QStringLiteral("telvo.db"),      QStringLiteral("temp.bkf")};
}

QString settingsFileRefusal(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {}; // nothing there (a missing file is the reader's to judge), or a file to read
    return QStringLiteral("The settings file %1 is %2, not a file: the program reads its settings only from "
                          "a regular file, and left it as it is.")
        .arg(path, kindOf(st.st_mode));
}

QString settingsFilesRefusal() {
    for (const char* name : {"telvo.conf", "conn.txt"})
        if (QString why = settingsFileRefusal(dataFile(QLatin1String(name))); !why.isEmpty())
            return why;
    return {};
}

} // namespace telvo
