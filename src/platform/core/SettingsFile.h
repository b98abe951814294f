#pragma once
#include <QString>
#include <QStringList>

namespace telvo {

// The files the program keeps in its data folder under names of its own:
// its settings (telvo.conf, conn.txt), its logs (catcherr.txt and the
// others), its lock, the default database and the installation's backup.
QStringList dataFolderFileNames();

// The settings files the start reads from the data folder (telvo.conf,
// conn.txt) are read only when they are regular files, or through a link to
// one: a named pipe, a device, a socket or a folder in their place would
// hold the reader for ever, or hand it anything.
//
// Why the settings file `path` is not read, as a whole sentence naming it;
// empty when it is a regular file or nothing is there (the caller then reads
// it, or takes it as missing). Looked at with stat alone: nothing is opened.
QString settingsFileRefusal(const QString& path);

// The same for every settings file of the data folder, the first refused.
QString settingsFilesRefusal();

} // namespace telvo
