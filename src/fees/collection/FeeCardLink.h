#pragma once
#include <QWidget>
#include <functional>

namespace telvo::fees {

// The single student's fee card that F6 opens at the fee counter. The fee
// cards area builds on this one, so it installs the opener; the counter hands
// it the enrolment of the row as a value, which the card keeps.
using FeeCardOpener = std::function<void(qint64 semId, QWidget* owner)>;
void setFeeCardOpener(FeeCardOpener opener);
// Opens the card of the enrolment; false when no opener is installed.
bool openFeeCard(qint64 semId, QWidget* owner);

} // namespace telvo::fees
