#pragma once
#include <QString>

namespace telvo::ui {

// The words for a document number the clerk was shown (proposed by Add, or
// said by an earlier message) that another workstation took before the save,
// and the number the document was stored under instead: "Form No 12 is
// already given to another student. This admission is given Form No 13."
// `number` names the number ("Form No"), `holder` what else holds it
// ("student") and `document` what is being saved ("admission").
QString numberTakenMessage(const QString& number, const QString& holder, const QString& document,
                           const QString& taken, const QString& given);

} // namespace telvo::ui
