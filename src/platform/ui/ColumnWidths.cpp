/*
 * Caps what can be typed into line edits at the declared width of their database column; the
 * form-wide function finds fields by object name and passes each to the single-field one.
 */
#include "platform/ui/ColumnWidths.h"

#include "platform/db/TextWidths.h"
#include "platform/ui/FieldCaptions.h"

#include <QComboBox>
#include <QLineEdit>

namespace telvo::ui {

void limitToColumn(QWidget* field, const QString& table, const QString& column) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(field);
    if (auto* c = qobject_cast<QComboBox*>(field))
        edit = c->lineEdit();
    if (!edit || !db::Db::hasMain())
        return;
    installFieldCaptionLookup();
    int width = 0;
    try {
        width = db::TextWidths::width(db::Db::main(), table, column);
    } catch (const db::DbError&) {
        return; // the field keeps its limit; the data layer still refuses
    }
    // The limit is only tightened: a width of 50 turns Qt's default of 32767 into 50, while a
    // field already at 20 stays at 20.
    if (width > 0 && width < edit->maxLength())
        edit->setMaxLength(width);
}

void limitFieldsToColumns(QWidget* form, const QString& table,
                          std::initializer_list<std::pair<const char*, const char*>> fieldsAndColumns) {
    // A name with no matching child is skipped silently.
    for (const auto& [name, column] : fieldsAndColumns)
        if (auto* w = form->findChild<QWidget*>(QLatin1String(name)))
            limitToColumn(w, table, QLatin1String(column));
}

} // namespace telvo::ui
