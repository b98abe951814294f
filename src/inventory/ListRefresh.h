#pragma once
#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>

namespace telvo::inventory {

// The refill mark of a screen whose lists open another master with F2: the
// marked lists are read again from their tables each time the screen becomes
// active, keeping the entry chosen in them, until the marks are cleared (the
// screen back to browsing). A master opened from a button sets no mark.
class ListRefresh {
public:
    // A list and the query that fills it (text and key columns).
    void add(QComboBox* list, const QString& sql, const QString& textColumn, const QString& keyColumn);
    // Fills a registered list from its query (its choice is lost).
    void fill(QComboBox* list);
    void fillAll();
    void mark(QComboBox* list);
    void clearMarks();
    bool isMarked(const QComboBox* list) const;
    // Refills the marked lists, keeping each one's choice when it is still there.
    void refillMarked();

private:
    struct Entry {
        QPointer<QComboBox> list;
        QString sql, text, key;
        bool marked = false;
    };
    Entry* find(const QComboBox* list);
    QList<Entry> m_entries;
};

} // namespace telvo::inventory
