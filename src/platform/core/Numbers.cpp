/*
 * Formats in the C locale, then trims the text.
 */
#include "platform/core/Numbers.h"

#include <QLocale>

namespace telvo {

QString plainDecimal(double value, int places) {
    QString s = QLocale::c().toString(value, 'f', places);
    // Only zeros after a point go: 100 at 0 places stays "100".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace telvo
