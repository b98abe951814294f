/*
 * Turns the month of a date into its English name from a fixed table, whatever the locale, and
 * gives an empty string for an invalid date.
 */
#include "frontoffice/Rows.h"

#include <QDate>

namespace telvo::frontoffice {

QString monthText(const QDate& d) {
    static const char* const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    // Months count from 1, so March (3) reads names[2]. Validity is tested first because month()
    // is 0 for an invalid date, which would read names[-1].
    return d.isValid() ? QString::fromLatin1(names[d.month() - 1]) : QString();
}

} // namespace telvo::frontoffice
