#pragma once
#include <QtGlobal>

namespace telvo::ui {

// Whether the student's record carries a transfer certificate number
// (STUDENT_MASTER.TC_NUMBER neither NULL, empty nor 0) (HasTransferCertificate).
// The book-issue screens leave such students out of their lists. Throws DbError.
bool hasTransferCertificate(qint64 studentId);

} // namespace telvo::ui
