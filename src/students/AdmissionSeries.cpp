/*
 * Builds the fixed list of table and column pairs that AdmissionStore hands to lockSeries before
 * it takes its first number.
 */
#include "students/AdmissionSeries.h"

#include "platform/db/NumberAllocator.h"

namespace telvo::students {

QStringList admissionSeries() {
    using db::NumberAllocator;
    // The list doesn't depend on edition or input: a school save without a photo still locks
    // INST_ID and IMG_ID. A further series the save draws from needs an entry here to be locked up
    // front.
    return {NumberAllocator::series(QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION")),
            NumberAllocator::series(QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID")),
            NumberAllocator::series(QStringLiteral("STUDENT_MASTER"), QStringLiteral("REG_NO_NUM")),
            NumberAllocator::series(QStringLiteral("STUDENT_MASTER"), QStringLiteral("FORM_NO")),
            NumberAllocator::series(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID")),
            NumberAllocator::series(QStringLiteral("STUDENT_DOCS"), QStringLiteral("DOC_ID")),
            NumberAllocator::series(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("LIB_REG_ID")),
            NumberAllocator::series(QStringLiteral("STUDENT_FEE_CHART"), QStringLiteral("INST_ID")),
            NumberAllocator::series(QStringLiteral("STUDENT_IMG"), QStringLiteral("IMG_ID"))};
}

} // namespace telvo::students
