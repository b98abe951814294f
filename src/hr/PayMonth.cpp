/*
 * Gives English month names under any system locale; outside 1-12, empty.
 */
#include "hr/PayMonth.h"

#include <QLocale>

namespace telvo::hr {

QString payMonthName(int month) {
    return QLocale(QLocale::English).monthName(month, QLocale::LongFormat);
}

} // namespace telvo::hr
