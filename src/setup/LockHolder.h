#pragma once
#include <QByteArray>
#include <QString>

namespace telvo::setup {

// What the holder of the installation lock writes into its lock file
// ("<computer>\n<process>\n"), and the words the others read from it. The
// file's bytes are anyone's (a power cut, another program, a hand edit): the
// words take a plain computer name and a process number from them or say
// "another workstation", never more than they hold.
QByteArray lockHolderContent(const QString& computer, qint64 pid);
QString lockHolderWords(const QByteArray& content);

} // namespace telvo::setup
