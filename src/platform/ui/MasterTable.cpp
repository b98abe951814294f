/*
 * Turns the constant rows that describe masters into the definitions a MasterScreen is built from.
 * The lookup by window name finds a row, which is laid over a family definition taken by value, so
 * one family can serve many masters. Each field row is converted on the way and appended to that
 * copy.
 */
#include "platform/ui/MasterTable.h"

#include <cstring>

namespace telvo::ui {

namespace {

QString text(const char* s) {
    return QString::fromUtf8(s);
}

// Reads the first character, so a row leaves a text out with "" and not with a null pointer.
void setIfGiven(QString& member, const char* s) {
    if (*s)
        member = text(s);
}

} // namespace

MasterField fieldOf(const FieldRow& r) {
    MasterField f;
    f.kind = r.kind;
    f.name = text(r.name);
    f.label = text(r.label);
    f.column = text(r.column);
    f.store = r.store;
    f.leave = r.leave;
    f.maxLength = r.maxLength;
    f.numericKeys = r.flags & FieldFlag::NumericKeys;
    f.colonKey = r.flags & FieldFlag::ColonKey;
    if (r.flags & FieldFlag::Percentage)
        f.holds = MasterField::Holds::Percentage;
    f.focusBehaviour = !(r.flags & FieldFlag::NoFocusBehaviour);
    f.noNumberIsZero = r.flags & FieldFlag::NoNumberIsZero;
    // A field showing the key is read-only even when its row sets ShowsKey alone.
    f.readOnly = r.flags & (FieldFlag::ReadOnly | FieldFlag::ShowsKey);
    f.showsKey = r.flags & FieldFlag::ShowsKey;
    f.rule = r.rule;
    f.message = text(r.message);
    f.title = text(r.title);
    f.icon = r.icon;
    f.sql = text(r.sql);
    f.keyColumn = text(r.keyColumn);
    f.textColumn = text(r.textColumn);
    // "Yes|No" gives two entries; splitting an empty text would give one blank entry, hence the
    // test.
    if (*r.items)
        f.items = text(r.items).split(QLatin1Char('|'));
    return f;
}

MasterDefinition definitionOf(const MasterRow& r, MasterDefinition d) {
    d.windowName = text(r.window);
    d.caption = text(r.caption);
    d.table = text(r.table);
    d.keyColumn = text(r.key);
    d.listName = text(r.list);
    d.listText = text(r.listText);
    d.listKey = d.keyColumn;
    d.listSql = QStringLiteral("SELECT %1, %2 FROM %3").arg(d.keyColumn, d.listText, d.table);
    // The key breaks ties, so rows with equal values keep a fixed order: NAME with key ID gives
    // "ORDER BY NAME NULLS FIRST, ID".
    if (*r.listOrder)
        d.listSql +=
            QStringLiteral(" ORDER BY ") + text(r.listOrder) + QStringLiteral(" NULLS FIRST, ") + d.keyColumn;
    d.listSorted = !(r.listFlags & ListFlag::QueryOrder);
    d.listFocusColour = r.listFlags & ListFlag::FocusColour;
    d.listFirst = r.listFlags & ListFlag::First;
    d.listEnterStepsDown = r.listFlags & ListFlag::EnterStepsDown;
    d.module = text(r.module);
    d.deleteQuestion = text(r.deleteQuestion);
    for (const FieldRow& f : r.fields)
        d.fields << fieldOf(f);
    setIfGiven(d.entryFrame, r.entryFrame);
    setIfGiven(d.entryCaption, r.entryCaption);
    setIfGiven(d.existingFrame, r.existingFrame);
    setIfGiven(d.existingCaption, r.existingCaption);
    setIfGiven(d.firstField, r.firstField);
    setIfGiven(d.noChoiceOnEdit, r.noChoiceOnEdit);
    // Appended, so checks the family already holds stay ahead of the row's.
    for (const MasterCheck& c : r.checksFirst)
        d.checksFirst << c;
    return d;
}

MasterDefinition definitionOf(std::span<const MasterRow> table, const char* window, MasterDefinition family) {
    for (const MasterRow& r : table)
        if (std::strcmp(r.window, window) == 0)
            return definitionOf(r, std::move(family));
    // Where asserts are compiled out, an unknown window gets the family's definition with no row
    // laid over it.
    Q_ASSERT_X(false, "definitionOf", window);
    return family;
}

} // namespace telvo::ui
