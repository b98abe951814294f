#pragma once
#include <QStringList>

namespace telvo::students {

// Every number series a save of an admission (new, provisional, re-admission
// or a change of one) may take: the account holder, the student's key, roll
// and form numbers, the enrolment, its documents, library membership,
// instalment chart and photo. A save locks them together, up front (after the
// student's own lock when the student is stored already), so an admission
// never waits in a circle with another admission or the class upgrade.
QStringList admissionSeries();

} // namespace telvo::students
