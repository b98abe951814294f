/*
 * Writes the lock file's two lines and turns them back into words for a message, saying less when
 * a line does not match its pattern.
 */
#include "setup/LockHolder.h"

#include <QRegularExpression>
#include <QStringList>

namespace telvo::setup {

QByteArray lockHolderContent(const QString& computer, qint64 pid) {
    return (computer + QLatin1Char('\n') + QString::number(pid) + QLatin1Char('\n')).toUtf8();
}

QString lockHolderWords(const QByteArray& content) {
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    static const QRegularExpression plainNumber(QStringLiteral("^[1-9][0-9]{0,9}$"));
    // Only the first 200 bytes are decoded; a matching name and number need at most 75 characters.
    const QStringList lines = QString::fromUtf8(content.left(200)).split(QLatin1Char('\n'));
    if (lines.size() < 2 || !plainName.match(lines[0]).hasMatch())
        return QStringLiteral("another workstation");
    if (!plainNumber.match(lines[1]).hasMatch())
        return QStringLiteral("the computer %1").arg(lines[0]);
    return QStringLiteral("the computer %1 (process %2)").arg(lines[0], lines[1]);
}

} // namespace telvo::setup
