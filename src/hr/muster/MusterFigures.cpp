#include "hr/muster/MusterFigures.h"

#include <QDate>
#include <QRegularExpression>

namespace telvo::hr {

qint64 leadingMillionths(const QString& text, int decimals) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 whole = 0;
    bool digits = false;
    while (i < n && text.at(i).isDigit()) {
        digits = true;
        if (whole < 1000000000000LL) // beyond any muster figure; keeps the sum from overflowing
            whole = whole * 10 + text.at(i).digitValue();
        ++i;
    }
    qint64 fraction = 0;
    qint64 scale = kMillion;
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        int places = 0;
        while (i < n && text.at(i).isDigit()) {
            digits = true;
            if (places < decimals && places < 6) {
                scale /= 10;
                fraction += text.at(i).digitValue() * scale;
                ++places;
            }
            ++i;
        }
    }
    if (!digits)
        return 0;
    const qint64 v = whole * kMillion + fraction;
    return negative ? -v : v;
}

bool beginsWithNumber(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        ++i;
    if (i < t.size() && t.at(i) == QLatin1Char('.'))
        ++i;
    return i < t.size() && t.at(i).isDigit();
}

bool isNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(text.trimmed()).hasMatch();
}

QString millionthsText(qint64 v) {
    const bool negative = v < 0;
    const quint64 a = negative ? quint64(-v) : quint64(v);
    QString s = QString::number(a / kMillion);
    quint64 frac = a % kMillion;
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 6, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return negative ? QLatin1Char('-') + s : s;
}

QString firstUnknownCode(const QStringList& codes, const CodeMap& map) {
    for (const QString& code : codes)
        if (!code.trimmed().isEmpty() && !map.contains(code))
            return code;
    return {};
}

QString unknownCodeMessage(const QString& code) {
    return QStringLiteral("The attendance code \"%1\" is not set up. Add it in HRD > Master > Muster "
                          "Settings first.")
        .arg(code);
}

MusterTotals computeTotals(const QStringList& codes, const QStringList& overtime, int days,
                           const CodeMap& map) {
    static const QString sun = QStringLiteral("SUN");
    static const QString sunHalf = QStringLiteral("S-HF");
    const qint64 eight = kHoursPerDay * kMillion;
    qint64 hours = 0, sunHours = 0, otHours = 0;
    for (int d = 0; d < days; ++d) {
        const QString code = d < codes.size() ? codes.at(d) : QString();
        if (!code.trimmed().isEmpty()) {
            const auto it = map.constFind(code);
            if (it != map.constEnd()) {
                const qint64 h = it->hours;
                if (code == sun) {
                    hours += h - eight;
                    sunHours += h - eight;
                } else if (code == sunHalf) {
                    hours += h - eight / 2;
                    sunHours += h - eight;
                } else {
                    hours += h;
                }
            }
        }
        if (d < overtime.size())
            otHours += leadingMillionths(overtime.at(d));
    }
    MusterTotals t;
    t.totalDays = hours / kHoursPerDay;
    t.sunDays = sunHours / kHoursPerDay;
    t.lessDays = qint64(days) * kMillion - t.totalDays;
    t.otDays = otHours / kHoursPerDay;
    return t;
}

OtCheck checkOvertime(const QString& codeAbove, const QString& typed, const CodeMap& map) {
    const qint64 value = leadingMillionths(typed);
    if (value > 0 && !codeAbove.trimmed().isEmpty()) {
        const auto it = map.constFind(codeAbove);
        if (it != map.constEnd() && !it->allowOt)
            return OtCheck::NotPermitted;
        return OtCheck::Keep;
    }
    return value > 0 ? OtCheck::NoCode : OtCheck::Zero;
}

int musterDaysInMonth(int month, int year) {
    return QDate(year, month, 1).daysInMonth();
}

} // namespace telvo::hr
