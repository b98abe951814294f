#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace telvo {

// The program's own date and time forms, independent of the desktop's locale:
// dates "dd-MMM-yyyy" with English month names, times "hh:mm:ss AM".
QString formatDate(const QDate& d);
QString formatTime(const QTime& t);
// Accepts "dd-MMM-yyyy" (any case), "d-M-yyyy", "dd/MM/yyyy" and ISO "yyyy-MM-dd".
QDate parseDate(const QString& text);

// "JANUARY" .. "DECEMBER" for 1..12; "" otherwise.
QString monthName(int month);
// 1..12 for an English month name (full or three letters, any case); 0 otherwise.
int monthNumber(const QString& name);
int daysInMonth(int month, int year);

} // namespace telvo
