#pragma once
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <utility>

namespace telvo::ui {

// Entry fields never take more text than their column holds: the maximum
// length of a line edit (or of an editable list's line edit) is the width of
// its column as the database declares it (db::TextWidths). The data layer
// refuses a longer text anyway; this keeps the user from typing it.
//
//     ui::limitToColumn(m_txtRemark, QStringLiteral("STUDENT_FEES"), QStringLiteral("FEE_REMARK"));
//     ui::limitFieldsToColumns(this, QStringLiteral("STUDENT_MASTER"),
//                              {{"txtStudentName", "STUDENT_NAME"}, {"txtFatherName", "F_NAME"}});
//
// A field already limited to less keeps its own limit; text columns without a
// width and fields of other kinds are left alone. Without an open database
// nothing changes.
void limitToColumn(QWidget* field, const QString& table, const QString& column);
void limitFieldsToColumns(QWidget* form, const QString& table,
                          std::initializer_list<std::pair<const char*, const char*>> fieldsAndColumns);

} // namespace telvo::ui
