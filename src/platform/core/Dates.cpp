#include "platform/core/Dates.h"

#include <QRegularExpression>
#include <QStringList>

namespace telvo {

namespace {
const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

QString formatDate(const QDate& d) {
    if (!d.isValid())
        return {};
    // Written by hand: grids format thousands of dates at a time.
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day); // one calendar conversion for all three
    if (year >= 1000 && year <= 9999) {
        QString out(11, Qt::Uninitialized);
        QChar* c = out.data();
        c[0] = QChar(u'0' + day / 10);
        c[1] = QChar(u'0' + day % 10);
        c[2] = c[6] = QLatin1Char('-');
        for (int i = 0; i < 3; ++i)
            c[3 + i] = QLatin1Char(kShort[month - 1][i]);
        for (int i = 10, y = year; i >= 7; --i, y /= 10)
            c[i] = QChar(u'0' + y % 10);
        return out;
    }
    return QStringLiteral("%1-%2-%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kShort[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString formatTime(const QTime& t) {
    if (!t.isValid())
        return {};
    int h = t.hour() % 12;
    if (h == 0)
        h = 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The usual "dd-MMM-yyyy" read straight from its characters: a grid's save
    // reads a date per row. Anything else takes the general way below.
    if (t.size() == 11 && t.at(2) == QLatin1Char('-') && t.at(6) == QLatin1Char('-')) {
        // The number written at [from, to), or -1 when a character is not a digit.
        const auto number = [&t](int from, int to) {
            int n = 0;
            for (int i = from; i < to; ++i) {
                const char16_t c = t.at(i).unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c - u'0');
            }
            return n;
        };
        const int day = number(0, 2), year = number(7, 11);
        const int month = day >= 0 && year >= 0 ? monthNumber(t.mid(3, 3)) : 0;
        if (month > 0)
            return QDate(year, month, day);
    }
    static const QRegularExpression separators(QStringLiteral("[-/ .]"));
    const QStringList parts = t.split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return {};
    if (parts[0].size() == 4) // ISO
        return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    bool okDay = false, okYear = false;
    const int day = parts[0].toInt(&okDay);
    const int year = parts[2].toInt(&okYear);
    if (!okDay || !okYear || parts[2].size() != 4)
        return {};
    bool okMonth = false;
    int month = parts[1].toInt(&okMonth);
    if (!okMonth)
        month = monthNumber(parts[1]);
    if (month < 1 || month > 12)
        return {};
    return QDate(year, month, day);
}

QString monthName(int month) {
    if (month < 1 || month > 12)
        return {};
    return QLatin1String(kMonths[month - 1]);
}

int monthNumber(const QString& name) {
    // Compared in place, without a copy per month: a save reads a month name per row.
    const QStringView u = QStringView(name).trimmed();
    if (u.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        const QLatin1String m(kMonths[i]);
        if (u.compare(m, Qt::CaseInsensitive) == 0 || u.compare(m.left(3), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

int daysInMonth(int month, int year) {
    const QDate d(year, month, 1);
    return d.isValid() ? d.daysInMonth() : 0;
}

} // namespace telvo
