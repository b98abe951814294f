/*
 * Works out the figures of an issue slip's lines and moves whole slips between IssueSlip and the
 * header and lines tables of their series. The slip's kind picks that series through seriesOf(),
 * which save(), remove() and load() share. save() checks the lines and then the bill before it
 * hands rows to StockDocumentWriter. load() reads the header, then the lines, and puts each line's
 * saved figures in `stored`; from then on net(), amount() and amountWithVat() answer with those
 * instead of multiplying again.
 */
#include "inventory/IssueSlips.h"

#include "inventory/LineAmount.h"
#include "inventory/Refusal.h"

#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"

namespace telvo::inventory {

namespace {
const TenThousandths kOne = TenThousandths::fromInt(1);
} // namespace

TenThousandths IssueLine::factor() const {
    return units >= kOne ? units : kOne;
}

// Free pieces count here though they are not charged: X 12, QTY 2 and FREE 1 give 24 + 12 = 36.
TenThousandths IssueLine::net() const {
    // Saved figures win over units, quantity and free, so code that changes a line has to reset
    // `stored`, or the old figures keep coming back.
    if (stored)
        return stored->net;
    return factor().times(quantity) + factor().times(free);
}

// FREE stays out of the product: X 12, QTY 2 and RATE 10.50 give 252.00 whatever was given free.
Money IssueLine::amount() const {
    if (stored)
        return stored->amount;
    // X x Q x R in one product, rounded once.
    return productAt<2>({}, factor(), quantity, rate);
}

// Starts again from the factors rather than from amount(), so VAT is not laid on a figure already
// rounded. The line of 252.00 at 13 percent gives 284.76.
Money IssueLine::amountWithVat() const {
    if (stored)
        return stored->amountWithVat;
    // X x Q x R x (1 + VAT/100).
    return productAt<2>({}, factor(), quantity, rate, percentFactor(vatPer));
}

// Repeats the products of net(), amount() and amountWithVat() on raw units in 128 bits, where an
// overflow can be noticed. It works from the factors and ignores `stored`, so a line read back is
// measured by its units, quantity and rate too.
bool IssueLine::fits() const {
    // A line's amounts stay within a thousand crore crore paise (1e15), so a
    // slip of many lines still adds up in 64 bits; its NET within 1e14.
    constexpr __int128 kMaxPaise = 1000000000000000;
    // Scaled up because NET is compared in ten-thousandths, while the two amounts are compared in
    // paise.
    constexpr __int128 kMaxNet = __int128(100000000000000) * TenThousandths::kScale;
    const __int128 u = factor().units();
    __int128 uq = 0, uf = 0, uqr = 0, withVat = 0;
    // Each builtin returns true on overflow, and the order matters: uqr needs uq, and withVat
    // needs uqr. The VAT factor is held in millionths: 13 percent is 130000 units, so 1000000 +
    // 130000 stands for 1.13.
    if (__builtin_mul_overflow(u, __int128(quantity.units()), &uq) ||
        __builtin_mul_overflow(u, __int128(free.units()), &uf) ||
        __builtin_mul_overflow(uq, __int128(rate.units()), &uqr) ||
        __builtin_mul_overflow(uqr, __int128(1000000) + vatPer.units(), &withVat))
        return false;
    // Both signs are measured, so a large negative figure is turned down as well. With X 12, QTY 2
    // and RATE 10.50, uq is 2.4e9 and uqr 2.52e14; dividing by 1e10 leaves 25200 paise. At 13
    // percent withVat is 2.8476e20, and dividing by 1e16 leaves 28476 paise.
    auto within = [](__int128 v, __int128 max) { return v <= max && v >= -max; };
    // uq and uf are in 10^-8, uqr in 10^-12 rupees, withVat in 10^-18 rupees.
    return within((uq + uf) / TenThousandths::kScale, kMaxNet) && within(uqr / 10000000000, kMaxPaise) &&
           within(withVat / 10000000000000000, kMaxPaise);
}

// Adds amounts already rounded per line, so the total agrees with the AMT figures shown. VAT is
// not in it, and a line with `stored` set brings its saved amount.
Money IssueSlips::total(const QList<IssueLine>& lines) {
    Money t;
    for (const IssueLine& l : lines)
        t = t + l.amount();
    return t;
}

// A new SlipKind needs its case here, in stockKind() and in the switches of save() and load();
// without one here it would use the staff tables.
const StockSeries& IssueSlips::seriesOf(SlipKind kind) {
    switch (kind) {
    case SlipKind::Staff:
        return series::staffIssues();
    case SlipKind::Others:
        return series::otherIssues();
    case SlipKind::Student:
        return series::studentIssues();
    }
    // Reached only by a value outside the three kinds.
    return series::staffIssues();
}

StockKind IssueSlips::stockKind(SlipKind kind) {
    switch (kind) {
    case SlipKind::Staff:
        return StockKind::StaffIssue;
    case SlipKind::Others:
        return StockKind::OtherIssue;
    case SlipKind::Student:
        return StockKind::StudentIssue;
    }
    return StockKind::StaffIssue;
}

// Refuses by throwing, before the writer is called. The total and net are saved as the caller set
// them; they are not summed from the lines here, so bill.total has to be brought up to date first.
SavedDocument IssueSlips::save(std::optional<qint64> slipId, int firmId, const IssueSlip& s) {
    QVariantMap header{{QStringLiteral("GP_TOTAL"), s.bill.total.toVariant()},
                       {QStringLiteral("GP_DISC"), s.bill.discount.toVariant()},
                       {QStringLiteral("GP_ST"), s.bill.salesTaxPer.toVariant()},
                       {QStringLiteral("GP_VAT"), s.bill.vatPer.toVariant()},
                       {QStringLiteral("GP_NET"), s.net.toVariant()},
                       {QStringLiteral("REMARK"), s.remark.trimmed().toUpper()},
                       {QStringLiteral("PERSON"), s.requestedBy.trimmed().toUpper()},
                       {QStringLiteral("USER_ID"), session().currentUserId}};
    // The three headers name their date column differently and hold different recipient columns,
    // so only the fields of the slip's own kind are written. load() has the matching switch, and
    // the two must change together.
    switch (s.kind) {
    case SlipKind::Staff:
        header[QStringLiteral("GATE_PASS_DATE")] = db::dateOrNull(s.date);
        header[QStringLiteral("SNO")] = db::bigint(s.employeeSno);
        header[QStringLiteral("TRUCK_NO")] = s.truckNo.trimmed().toUpper();
        break;
    case SlipKind::Others:
        header[QStringLiteral("GATE_PASS_O_DATE")] = db::dateOrNull(s.date);
        header[QStringLiteral("ISSUE_TO")] = s.issueTo.trimmed().toUpper();
        header[QStringLiteral("INSTITUTE")] = s.institute.trimmed().toUpper();
        // Department, designation and address keep their typed case; the other texts of this kind
        // are stored in capitals.
        header[QStringLiteral("DEPARTMENT")] = s.department.trimmed();
        header[QStringLiteral("DESIGNATION")] = s.designation.trimmed();
        header[QStringLiteral("ADDRESS")] = s.address.trimmed();
        header[QStringLiteral("PHONE")] = s.phone.trimmed().toUpper();
        break;
    case SlipKind::Student:
        header[QStringLiteral("GATE_PASS_DATE_S")] = db::dateOrNull(s.date);
        header[QStringLiteral("SEM_ID")] = db::bigint(s.semId);
        break;
    }
    QList<QVariantMap> lines;
    for (const IssueLine& l : s.lines) {
        // A line without an item is left out without a message.
        if (l.itemId <= 0)
            continue;
        // Has to come before the amounts are asked for below, since they multiply the same
        // factors.
        if (!l.fits())
            throw Refusal(kLineTooLarge, QStringLiteral("Item Issue..."));
        // A line past the amount bound is refused by name, nothing written.
        refuseLinePastBound(
            m_db, l.itemId, l.name, l.quantity, l.rate,
            [&l] {
                return QList<Money>{l.amount(), l.amountWithVat()};
            },
            QStringLiteral("Item Issue..."));
        // PER_UNIT takes the factor, not the typed units, so 0.5 is stored as 1. NET_QTY and the
        // two amounts of an unchanged line are its saved ones, so saving a slip again does not
        // shift them.
        lines << QVariantMap{{QStringLiteral("ITEM_ID"), db::bigint(l.itemId)},
                             {QStringLiteral("UNIT"), l.unit.trimmed()},
                             {QStringLiteral("PER_UNIT"), l.factor().toVariant()},
                             {QStringLiteral("ISSUED"), l.quantity.toVariant()},
                             {QStringLiteral("FREE_ISSUED"), l.free.toVariant()},
                             {QStringLiteral("NET_QTY"), l.net().toVariant()},
                             {QStringLiteral("PRE_ISSUED"), l.remaining.toVariant()},
                             {QStringLiteral("RATE"), l.rate.toVariant()},
                             {QStringLiteral("VAT_PER"), l.vatPer.toVariant()},
                             {QStringLiteral("AMOUNT"), l.amount().toVariant()},
                             {QStringLiteral("VAT_AMOUNT"), l.amountWithVat().toVariant()},
                             {QStringLiteral("USER_ID"), session().currentUserId}};
    }
    // The bill's own figures within the amount bound, as its lines are.
    refuseBillPastBound(s.bill, s.net, QStringLiteral("Item Issue..."));
    return StockDocumentWriter(seriesOf(s.kind), m_db).save(slipId, firmId, header, lines);
}

// The kind has to be the one the slip was saved under, because it decides which tables the id is
// looked up in.
void IssueSlips::remove(SlipKind kind, qint64 slipId) {
    StockDocumentWriter(seriesOf(kind), m_db).remove(slipId);
}

// Gives nullopt when the header row is not there; a slip without lines still loads, with an empty
// list.
std::optional<IssueSlip> IssueSlips::load(SlipKind kind, qint64 slipId) const {
    const StockSeries& s = seriesOf(kind);
    // Table and column names cannot be bound, so they come from the StockSeries; the id is bound.
    db::SqlQuery h(m_db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(s.header, s.key));
    h.bind(QStringLiteral(":k"), db::bigint(slipId)).exec();
    if (!h.next())
        return std::nullopt;
    IssueSlip x;
    x.kind = kind;
    auto v = [&](const char* c) { return h.value(QLatin1String(c)); };
    x.code = h.value(s.code).toString();
    x.firmId = v("UNIVERSITY_ID").toInt();
    x.bill.total = Money::fromVariant(v("GP_TOTAL"));
    x.bill.discount = Money::fromVariant(v("GP_DISC"));
    x.bill.salesTaxPer = TenThousandths::fromVariant(v("GP_ST"));
    x.bill.vatPer = TenThousandths::fromVariant(v("GP_VAT"));
    x.net = Money::fromVariant(v("GP_NET"));
    x.remark = v("REMARK").toString();
    x.requestedBy = v("PERSON").toString();
    switch (kind) {
    case SlipKind::Staff:
        x.date = v("GATE_PASS_DATE").toDate();
        // A null SNO reads as 0, the same value a new IssueSlip starts with.
        x.employeeSno = v("SNO").toLongLong();
        x.truckNo = v("TRUCK_NO").toString();
        break;
    case SlipKind::Others:
        x.date = v("GATE_PASS_O_DATE").toDate();
        x.issueTo = v("ISSUE_TO").toString();
        x.institute = v("INSTITUTE").toString();
        x.department = v("DEPARTMENT").toString();
        x.designation = v("DESIGNATION").toString();
        x.address = v("ADDRESS").toString();
        x.phone = v("PHONE").toString();
        break;
    case SlipKind::Student:
        x.date = v("GATE_PASS_DATE_S").toDate();
        x.semId = v("SEM_ID").toLongLong();
        break;
    }
    // Outer joins: a line whose item is gone shows its id, and an edit keeps it.
    db::SqlQuery l(m_db,
                   QStringLiteral("SELECT d.ITEM_ID, d.UNIT, d.PER_UNIT, d.ISSUED, d.FREE_ISSUED, d.NET_QTY, "
                                  "d.PRE_ISSUED, d.RATE, d.VAT_PER, i.ITEM_NAME, d.AMOUNT, d.VAT_AMOUNT FROM "
                                  "%1 d LEFT JOIN ITEM_MASTER i "
                                  "ON i.ITEM_ID = d.ITEM_ID WHERE d.%2 = :k ORDER BY d.%3")
                       .arg(s.lines, s.link, s.lineKey));
    l.bind(QStringLiteral(":k"), db::bigint(slipId)).exec();
    while (l.next()) {
        IssueLine y;
        // Columns are read by their position in the SELECT, so a column added in its middle shifts
        // the numbers below.
        y.itemId = l.value(0).toLongLong();
        y.unit = l.value(1).toString();
        // This is the factor as saved: units typed as 0.5 come back as 1.
        y.units = TenThousandths::fromVariant(l.value(2));
        y.quantity = TenThousandths::fromVariant(l.value(3));
        y.free = TenThousandths::fromVariant(l.value(4));
        y.remaining = TenThousandths::fromVariant(l.value(6));
        y.rate = TenThousandths::fromVariant(l.value(7));
        y.vatPer = TenThousandths::fromVariant(l.value(8));
        // Item 57 without a name to show reads "(item 57)".
        y.name = l.value(9).isNull() ? QStringLiteral("(item %1)").arg(y.itemId) : l.value(9).toString();
        // Kept even where the factors would now multiply to something else, so an old slip shows
        // what it was saved with.
        y.stored = IssueLine::Stored{TenThousandths::fromVariant(l.value(5)), Money::fromVariant(l.value(10)),
                                     Money::fromVariant(l.value(11))};
        x.lines << y;
    }
    return x;
}

} // namespace telvo::inventory
