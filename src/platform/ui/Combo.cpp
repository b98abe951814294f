/*
 * Fills combo boxes from query rows and reads them back by key. Both fill functions empty the list
 * and pass the query to one row loop, which stores each key as a whole number in the item data;
 * the selection and key functions depend on that. A missing column or bad key is logged, shown and
 * turned into -1. The public functions accept a null combo.
 */
#include "platform/ui/Combo.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/db/EmptyText.h"

namespace telvo::ui {

namespace {
// The run-time's numbers for the two faults a list filling meets.
constexpr qint32 kTypeMismatch = 13;
constexpr qint32 kNoSuchColumn = 3265;

struct FillError {
    qint32 number;
    QString description;
};

void report(const FillError& e) {
    appendErrorLog(e.number, e.description, QString());
    messages().show(e.description, QString(), MessageService::Icon::None, MessageService::Buttons::Ok);
}

int columnIndex(const QSqlRecord& r, const QString& name) {
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void resetList(QComboBox* combo) {
    combo->clear();
    if (combo->isEditable())
        combo->setEditText(QString());
}

int fillRows(QComboBox* combo, db::SqlQuery& q, const QString& textColumn, const QString& keyColumn) {
    const QSqlRecord rec = q.record();
    const int ti = columnIndex(rec, textColumn);
    const int ki = columnIndex(rec, keyColumn);
    int added = 0;
    // A query positioned on a row (already stepped by the caller) is read from there.
    bool has = q.isValid() ? true : q.next();
    // Column names are checked only once there is a row, so an empty result returns 0 even when a
    // name is wrong.
    if (has && (ti < 0 || ki < 0)) {
        report({kNoSuchColumn, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                              "requested name or ordinal.")});
        return -1;
    }
    while (has) {
        const QVariant key = q.value(ki);
        // The entry goes in with key 0 before its key is checked, so a row with a bad key leaves
        // its text behind: keys 4 and "A" give two entries, the second with key 0, and a return of
        // -1.
        combo->addItem(q.value(ti).toString(), QVariant::fromValue<qlonglong>(0));
        bool ok = false;
        const qlonglong k = key.toLongLong(&ok);
        // Keys are whole numbers; "12" is accepted as 12, "12.5", "A" or a null key are not.
        if (key.isNull() || !ok) {
            report({kTypeMismatch, QStringLiteral("Type mismatch")});
            return -1;
        }
        combo->setItemData(combo->count() - 1, QVariant::fromValue<qlonglong>(k));
        ++added;
        has = q.next();
    }
    // As after a fresh fill: nothing chosen until the screen chooses.
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
    return added;
}
} // namespace

int fillCombo(QComboBox* combo, const QString& sql, const QVariantMap& binds, const QString& textColumn,
              const QString& keyColumn) {
    if (!combo)
        return -1;
    resetList(combo);
    try {
        db::SqlQuery q(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        return fillRows(combo, q, textColumn, keyColumn);
    } catch (const db::DbError& e) {
        report({e.number(), e.description()});
        return -1;
    }
}

// Reading starts at the current row: a query standing on row 2 of 5 yields at most four entries. A
// DbError raised here passes to the caller, as there is no try block.
int fillCombo(QComboBox* combo, db::SqlQuery& query, const QString& textColumn, const QString& keyColumn) {
    if (!combo)
        return -1;
    resetList(combo);
    return fillRows(combo, query, textColumn, keyColumn);
}

bool comboHasItem(const QComboBox* combo, const QString& text) {
    if (!combo)
        return false;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text)
            return true;
    return false;
}

void selectComboItem(QComboBox* combo, qint64 key) {
    if (!combo)
        return;
    int found = -1;
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        // toLongLong gives 0 when it cannot convert, so without ok a search for key 0 would also
        // match entries that carry no number.
        if (combo->itemData(i).toLongLong(&ok) == key && ok)
            found = i;
    }
    if (found >= 0)
        combo->setCurrentIndex(found);
}

qint64 comboKey(const QComboBox* combo) {
    // A stored key of 0 reads the same as no choice; comboHasSelection tells them apart.
    if (!combo || combo->currentIndex() < 0)
        return 0;
    return combo->itemData(combo->currentIndex()).toLongLong();
}

bool comboHasSelection(const QComboBox* combo) {
    return combo && combo->currentIndex() >= 0;
}

QString comboText(const QComboBox* combo) {
    return combo ? db::textOrEmpty(combo->currentText()) : db::emptyText();
}

} // namespace telvo::ui
