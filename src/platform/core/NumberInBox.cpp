/*
 * Settles blank, non-digit and overlong texts before any arithmetic, so the digits are then summed
 * without overflow checks.
 */
#include "platform/core/NumberInBox.h"

#include <algorithm>

namespace telvo {

BoxNumber readBoxNumber(const QString& text, int mostDigits) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (!std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {BoxNumber::State::NotNumber, 0};
    // Leading zeros say nothing of the number ("007" is 7, "000" is 0).
    qsizetype first = 0;
    while (first < t.size() - 1 && t.at(first) == u'0')
        ++first;
    // Eighteen digits stay below the 9.2e18 a qint64 holds; a mostDigits under 1 counts as 1, so
    // "7" still reads.
    if (t.size() - first > std::clamp(mostDigits, 1, 18))
        return {BoxNumber::State::NotNumber, 0};
    qint64 n = 0;
    for (qsizetype i = first; i < t.size(); ++i)
        n = n * 10 + (t.at(i).unicode() - u'0');
    return {BoxNumber::State::Number, n};
}

} // namespace telvo
