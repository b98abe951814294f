/*
 * Keeps a combo box in step with entries saved on master screens. Each save notice goes through
 * one shared object to the connected lists; a list ignores other tables, refills, then puts a
 * choice back. add() sets a mark that the next matching notice uses up.
 */
#include "platform/ui/MasterAdd.h"

#include "platform/ui/Combo.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace telvo::ui {

MasterNotices& MasterNotices::instance() {
    static MasterNotices notices;
    return notices;
}

MasterAdd::MasterAdd(QComboBox* list, QString table, std::function<void()> refill, std::function<void()> open)
    : QObject(list), m_list(list), m_table(std::move(table)), m_refill(std::move(refill)),
      m_open(std::move(open)) {
    connect(&MasterNotices::instance(), &MasterNotices::saved, this, &MasterAdd::follow);
}

void MasterAdd::add() {
    // Marked before m_open runs, so an entry saved before that call returns is still selected.
    m_waiting = true;
    if (m_open)
        m_open();
}

void MasterAdd::addOnF2() {
    m_list->installEventFilter(this);
    if (m_list->lineEdit())
        m_list->lineEdit()->installEventFilter(this);
}

bool MasterAdd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        add();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void MasterAdd::follow(const QString& table, qint64 key) {
    if (table.compare(m_table, Qt::CaseInsensitive) != 0)
        return;
    // Read before m_refill, which may rebuild the items and lose the choice; the 0 is never
    // selected, as hadChoice guards it.
    const bool hadChoice = comboHasSelection(m_list);
    const qint64 chosen = hadChoice ? comboKey(m_list) : 0;
    m_refill();
    if (m_waiting) {
        m_waiting = false;
        selectComboItem(m_list, key);
    } else if (hadChoice) {
        selectComboItem(m_list, chosen);
    }
}

} // namespace telvo::ui
