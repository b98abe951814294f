#pragma once
#include "platform/db/SqlQuery.h"

#include <QComboBox>
#include <QVariantMap>

namespace telvo::ui {

// Lists filled from the database: each entry shows the text column and keeps
// the key column (a whole number) as its item data (FillCombo).
//
// Refills `combo` from the rows of `sql`, run with the bound values `binds`:
//   fillCombo(cboCity, "SELECT CITY_ID, CITY_NAME FROM CITY_MASTER WHERE STATE_ID = :s ORDER BY CITY_NAME
//   NULLS FIRST",
//             {{"s", stateId}}, "CITY_NAME", "CITY_ID");
// The list is emptied first; an editable list's text becomes "". On an error
// (a failing query, a missing column, a key that is not a whole number) the
// error is written to catcherr.txt with an empty last field and its description
// shown in a plain message box; the entries added before it stay. Returns the
// number of entries added, or -1 after an error.
int fillCombo(QComboBox* combo, const QString& sql, const QVariantMap& binds, const QString& textColumn,
              const QString& keyColumn);
// The same from a query the caller has already run (read from where it stands).
int fillCombo(QComboBox* combo, db::SqlQuery& query, const QString& textColumn, const QString& keyColumn);

// True when some entry's text equals `text` exactly (case-sensitive) (ComboHasItem).
bool comboHasItem(const QComboBox* combo, const QString& text);
// Selects the entry whose key equals `key`; with several the last one wins; with
// none the selection stays as it was (SelectComboItem).
void selectComboItem(QComboBox* combo, qint64 key);
// The key of the chosen entry; 0 when nothing is chosen.
qint64 comboKey(const QComboBox* combo);
// True when an entry is chosen.
bool comboHasSelection(const QComboBox* combo);
// The one reader of a list's text, never a null string: the typed text of an
// editable list, the chosen entry's text, and the empty text when a list that
// cannot be typed in has nothing chosen (Qt reads that as a null text, which a
// bound value stores as NULL). Every reading of a list's text goes through it.
QString comboText(const QComboBox* combo);

} // namespace telvo::ui
