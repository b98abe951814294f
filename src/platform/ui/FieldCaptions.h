#pragma once
#include <QString>
#include <QWidget>

namespace telvo::ui {

// The caption of an entry field as the user sees it: the label whose buddy it
// is, the label beside it in its form, grid or row layout (or above it in a
// grid when nothing stands to its left), or the nearest label to its left on
// the same line. Mnemonic "&" is dropped. Empty when the field has no caption.
QString fieldCaption(QWidget* field);

// The property of a grid (QTableWidget) that names the column whose cell names
// a row for the user (the employee, the document): a grid cell is named by its
// column heading and that cell, or else its row heading or line number.
inline constexpr char kRowNameColumn[] = "rowNameColumn";
inline void nameGridRowsBy(QWidget* grid, int column) {
    grid->setProperty(kRowNameColumn, column);
}

// The caption of the field of the open windows (the active one first) whose
// text is `text`, compared without regard to case and surrounding blanks (for
// a grid cell: its column heading and its row, as "PFX of ANITA" or
// "Particulars, line 2"); empty when no
// field holds it.
QString captionOfFieldHolding(const QString& text);

// Lets the data layer name the field of a text too long for its column
// (db::DbError::setFieldCaptionLookup). Called by every entry form; once is enough.
void installFieldCaptionLookup();

} // namespace telvo::ui
