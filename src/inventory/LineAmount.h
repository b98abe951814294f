#pragma once
#include "inventory/NetRule.h"
#include "platform/core/Figure.h"
#include "platform/db/Db.h"

#include <QList>
#include <QString>
#include <functional>

namespace telvo::inventory {

// A stock line's amounts (its quantity x rate, with its VAT or units factor)
// are held to the one amount bound where the line is made and again where it
// is written, so a line the bill could never post is refused by name at once.

// The refusal of a line whose amount passes the bound, naming it: "The line of
// PEN, 10,000 x 20,000, comes to 20,00,00,000.00 rupees. An amount can be at
// most 10,00,00,000.00 rupees."; "" when every amount lies within it.
// `amounts` works the line's amounts out; amounts too large to work out at all
// are refused the same.
QString lineBoundRefusal(const QString& item, TenThousandths quantity, TenThousandths rate,
                         const std::function<QList<Money>()>& amounts);

// A typed quantity is held to the number of the amount bound, as a count:
// its refusal speaks of the quantity, never of rupees ("Qty can be at most
// 10,00,00,000."); "" when the number the text begins with lies within it.
// `what` names the box or cell.
QString quantityRefusal(const QString& text, const QString& what);

// The writers' check: a Refusal (under `title`) with that message, the item
// named by `name` or, when the line carries none, by its name in the item master.
void refuseLinePastBound(db::Db& db, qint64 itemId, const QString& name, TenThousandths quantity,
                         TenThousandths rate, const std::function<QList<Money>()>& amounts,
                         const QString& title);

// The writers' check of a bill's own figures (total, discount, freight, labour,
// petrol and the net): each within the amount bound, or a Refusal (under
// `title`) naming the figure: "The bill's discount is past the amount bound.
// An amount can be at most 10,00,00,000.00 rupees." Writers check it after
// their lines, so a line past the bound is named first.
void refuseBillPastBound(const BillFigures& bill, Money net, const QString& title);
// That refusal's words for one figure ("discount"): the screens say the same at Save.
QString billPastBoundMessage(const QString& figure);

} // namespace telvo::inventory
