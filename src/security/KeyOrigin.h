#pragma once
#include <QByteArray>
#include <QString>

namespace telvo::security {

// What the database keeps of the installation that made its password key
// ("<computer>\n<data folder>"), and the words a workstation reads from it.
// The bytes come back with a restored backup and are anyone's (another
// program, a hand edit): the words take a plain computer name and a folder
// path of printable characters from them, or say "the installation the
// database was made on", never more than they hold.
QByteArray keyOriginContent(const QString& computer, const QString& dataFolder);
QString keyOriginWords(const QByteArray& content);

} // namespace telvo::security
