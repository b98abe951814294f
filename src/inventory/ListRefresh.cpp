/*
 * Keeps a set of combo boxes with the queries that fill them, and refills the marked ones without
 * losing their choice. A list must be added before it can be filled or marked; the calls pass over
 * an unknown one.
 */
#include "inventory/ListRefresh.h"

#include "platform/ui/Combo.h"

namespace telvo::inventory {

void ListRefresh::add(QComboBox* list, const QString& sql, const QString& textColumn,
                      const QString& keyColumn) {
    m_entries.append(Entry{list, sql, textColumn, keyColumn, false});
}

ListRefresh::Entry* ListRefresh::find(const QComboBox* list) {
    for (Entry& e : m_entries)
        if (e.list == list)
            return &e;
    return nullptr;
}

// The list pointer turns null when its combo box is destroyed, so that entry is skipped.
void ListRefresh::fill(QComboBox* list) {
    if (Entry* e = find(list); e && e->list) {
        ui::fillCombo(e->list, e->sql, {}, e->text, e->key);
        e->list->setCurrentIndex(-1);
    }
}

void ListRefresh::fillAll() {
    for (Entry& e : m_entries)
        fill(e.list);
}

void ListRefresh::mark(QComboBox* list) {
    if (Entry* e = find(list))
        e->marked = true;
}

void ListRefresh::clearMarks() {
    for (Entry& e : m_entries)
        e.marked = false;
}

bool ListRefresh::isMarked(const QComboBox* list) const {
    for (const Entry& e : m_entries)
        if (e.list == list)
            return e.marked;
    return false;
}

void ListRefresh::refillMarked() {
    for (Entry& e : m_entries) {
        if (!e.marked || !e.list)
            continue;
        // Choice and key are read before the refill, because fill leaves the list with nothing
        // chosen.
        const bool chosen = ui::comboHasSelection(e.list);
        const qint64 key = ui::comboKey(e.list);
        fill(e.list);
        if (chosen)
            ui::selectComboItem(e.list, key);
    }
}

} // namespace telvo::inventory
