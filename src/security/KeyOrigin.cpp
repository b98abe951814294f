/*
 * Packs a computer name and a data folder into bytes and turns such bytes back into a phrase for
 * the user. keyOriginWords tests size, encoding, name and folder in that order, and falls back to
 * a vaguer phrase when one fails.
 */
#include "security/KeyOrigin.h"

#include <QRegularExpression>
#include <QStringList>

namespace telvo::security {

namespace {
// The most bytes of an origin read: a computer name and a folder.
constexpr int kOriginBytes = 600;
} // namespace

QByteArray keyOriginContent(const QString& computer, const QString& dataFolder) {
    return (computer + QLatin1Char('\n') + dataFolder).toUtf8();
}

QString keyOriginWords(const QByteArray& content) {
    const QString unnamed = QStringLiteral("the installation the database was made on");
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    static const QRegularExpression plainFolder(
        QStringLiteral("^/[^\\x00-\\x1f\\x7f\\x{80}-\\x{9f}]{0,400}$"));
    if (content.size() > kOriginBytes)
        return unnamed;
    const QString text = QString::fromUtf8(content);
    if (text.toUtf8() != content)
        return unnamed; // not UTF-8: no installation wrote it
    const QStringList parts = text.split(QLatin1Char('\n'));
    // A newline inside the name or the folder gives more than two parts, so such content reads as
    // unnamed.
    if (parts.size() != 2 || !plainName.match(parts[0]).hasMatch())
        return unnamed;
    // A folder that does not start with a slash, such as "C:/data", loses only the folder; the
    // computer is still named.
    if (!plainFolder.match(parts[1]).hasMatch())
        return QStringLiteral("the installation on the computer %1").arg(parts[0]);
    return QStringLiteral("the installation on the computer %1 (data folder %2)").arg(parts[0], parts[1]);
}

} // namespace telvo::security
