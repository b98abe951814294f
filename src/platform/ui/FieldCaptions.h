#pragma once
#include <QString>
#include <QWidget>

namespace telvo::ui {

// The caption of an entry field as the user sees it: the label whose buddy it
// is, the label beside it in its form, grid or row layout (or above it in a
// grid when nothing stands to its left), or the nearest label to its left on
// the same line; a grid cell's column heading. Mnemonic "&" is
// dropped. Empty when the field has no caption.
QString fieldCaption(QWidget* field);

// The caption of the field of the open windows (the active one first) whose
// text is `text`, compared without regard to case and surrounding blanks;
// empty when no field holds it.
QString captionOfFieldHolding(const QString& text);

// Lets the data layer name the field of a text too long for its column
// (db::DbError::setFieldCaptionLookup). Called by every entry form; once is enough.
void installFieldCaptionLookup();

} // namespace telvo::ui
