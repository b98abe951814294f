/*
 * Picks each caption by asking schoolEdition() at the time of the call, so nothing is cached when
 * the session changes.
 */
#include "platform/core/EditionCaptions.h"

#include "platform/core/Session.h"

namespace telvo {

// Any kind other than SCHOOL, an empty one included, counts as college.
bool schoolEdition() {
    return session().institutionKind.compare(QLatin1String("SCHOOL"), Qt::CaseInsensitive) == 0;
}

QString classCaption() {
    return schoolEdition() ? QStringLiteral("Class :") : QStringLiteral("Course :");
}

QString sectionCaption() {
    return schoolEdition() ? QStringLiteral("Sec :") : QStringLiteral("Sem :");
}

QString classWord() {
    return schoolEdition() ? QStringLiteral("Class") : QStringLiteral("Course");
}

QString sectionWord() {
    return schoolEdition() ? QStringLiteral("Section") : QStringLiteral("Semester");
}

} // namespace telvo
