/*
 * Holds a stock line's amounts, a typed quantity and a bill's figures to the amount bound, and
 * words the refusal of whatever passes it. The line and quantity checks return an empty string or
 * the finished sentence. The two refuse functions throw such a sentence as a Refusal, so a writer
 * must call them before it stores anything.
 */
#include "inventory/LineAmount.h"

#include "inventory/Refusal.h"
#include "platform/core/AmountBound.h"
#include "platform/db/SqlQuery.h"

namespace telvo::inventory {

QString lineBoundRefusal(const QString& item, TenThousandths quantity, TenThousandths rate,
                         const std::function<QList<Money>()>& amounts) {
    QString comesTo;
    // The callback runs inside the try, so an overflow while it multiplies ends in a worded
    // refusal too.
    try {
        // Starts at zero and compares sizes without their sign: amounts of -5 and 3 leave 5, and
        // an empty list leaves 0.
        Money largest;
        for (const Money m : amounts())
            if ((m.isNegative() ? -m : m) > largest)
                largest = m.isNegative() ? -m : m;
        if (withinAmountBound(largest))
            return {};
        comesTo = groupedMoneyText(largest) + QStringLiteral(" rupees");
    } catch (const FigureOverflow&) {
        comesTo = QStringLiteral("more than %1 rupees").arg(largestAmountText());
    }
    return QStringLiteral("The line of %1, %2 x %3, comes to %4. %5")
        .arg(item.trimmed(), quantity.groupedText(), rate.groupedText(), comesTo, amountBoundMessage());
}

QString quantityRefusal(const QString& text, const QString& what) {
    if (typedWithinAmountBound(text))
        return {};
    return QStringLiteral("%1 can be at most %2.")
        .arg(what.trimmed(), groupedDigits(QString::number(kLargestAmount.roundedRupees())));
}

void refuseLinePastBound(db::Db& db, qint64 itemId, const QString& name, TenThousandths quantity,
                         TenThousandths rate, const std::function<QList<Money>()>& amounts,
                         const QString& title) {
    // Tested before a name is looked up, so the query runs only for a nameless line that is being
    // refused.
    if (lineBoundRefusal(name, quantity, rate, amounts).isEmpty())
        return;
    QString item = name.trimmed();
    if (item.isEmpty()) {
        db::SqlQuery q(db, QStringLiteral("SELECT ITEM_NAME FROM ITEM_MASTER WHERE ITEM_ID = :i"));
        q.bind(QStringLiteral(":i"), itemId).exec();
        item = q.next() ? q.value(0).toString() : QStringLiteral("item %1").arg(itemId);
    }
    // `amounts` is called a second time here, so it must give the same figures on each call.
    throw Refusal(lineBoundRefusal(item, quantity, rate, amounts), title);
}

void refuseBillPastBound(const BillFigures& bill, Money net, const QString& title) {
    // The order decides which figure is named: with total and net both too large, the total is.
    const std::pair<const char*, Money> figures[] = {{"total", bill.total},     {"discount", bill.discount},
                                                     {"freight", bill.freight}, {"labour", bill.labour},
                                                     {"petrol", bill.petrol},   {"net", net}};
    for (const auto& [what, amount] : figures)
        if (!withinAmountBound(amount))
            throw Refusal(billPastBoundMessage(QLatin1String(what)), title);
}

QString billPastBoundMessage(const QString& figure) {
    return QStringLiteral("The bill's %1 is past the amount bound. %2").arg(figure, amountBoundMessage());
}

} // namespace telvo::inventory
