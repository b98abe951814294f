#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QComboBox;

namespace telvo::ui {

// The program-wide notice of a saved master entry: a master screen tells the
// table and the key it saved, and the lists that offer that table's entries
// follow at once, whichever screen they are on.
class MasterNotices : public QObject {
    Q_OBJECT
public:
    static MasterNotices& instance();
    static void entrySaved(const QString& table, qint64 key) { emit instance().saved(table, key); }

signals:
    void saved(const QString& table, qint64 key);

private:
    MasterNotices() = default;
};

// A list beside a "+" button (or whose F2 adds an entry) that opens the master
// of its entries. add() opens the master and marks the list; every entry then
// saved in `table` refills the list through `refill`, keeping its choice, and
// the entry saved after the mark is selected, so the next save finds it chosen.
// Lives as long as the list.
class MasterAdd : public QObject {
    Q_OBJECT
public:
    MasterAdd(QComboBox* list, QString table, std::function<void()> refill, std::function<void()> open);
    // "+" or F2: opens the master for a new entry of this list.
    void add();
    // F2 in the list adds as "+" does.
    void addOnF2();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const QString& table, qint64 key);

    QComboBox* m_list;
    QString m_table;
    std::function<void()> m_refill, m_open;
    bool m_waiting = false;
};

} // namespace telvo::ui
