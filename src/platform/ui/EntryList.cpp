/*
 * Keeps an edit line and the list below it in step around m_chosen, the row that counts as chosen.
 * A choice by click, arrow key, Enter or choose() goes through pick(), which updates list, text
 * and m_chosen together and then sends chosen(); typing and setText() set m_chosen themselves.
 * m_quiet is raised while the code changes the list, so that the selection signals this causes are
 * not taken for choices.
 */
#include "platform/ui/EntryList.h"

#include "platform/ui/FieldBehaviour.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace telvo::ui {

EntryList::EntryList(QWidget* parent) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("editLine"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("entries"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    box->addWidget(m_edit);
    box->addWidget(m_list);
    setFocusProxy(m_edit);

    // A selection (a click or the arrow keys) chooses; the list taking the focus does not.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> sel = m_list->selectedItems();
        if (!m_quiet && !sel.isEmpty())
            pick(m_list->row(sel.first()), true);
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!m_quiet && item)
            pick(m_list->row(item), true);
    });
    // textEdited comes from typing and not from setText(), so pick() does not end up here. With
    // the entries Adam, Mala and Mary, typing "ma" scrolls Mala to the top but leaves m_chosen at
    // -1.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& typed) {
        m_chosen = -1;
        m_quiet = true;
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
        for (int i = 0; i < m_list->count(); ++i)
            if (!typed.isEmpty() && m_list->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) {
                m_list->scrollToItem(m_list->item(i), QAbstractItemView::PositionAtTop);
                break;
            }
        m_quiet = false;
        emit typedOver();
    });
    m_edit->installEventFilter(this);
    m_list->installEventFilter(this);
}

bool EntryList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && m_focusColour &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QPalette p = m_edit->palette();
        p.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? kFocusColour : QColor(Qt::white));
        m_edit->setPalette(p);
    }
    // Tested before the text match below, so with stepping on, Enter in a filled list ignores what
    // was typed. With three entries m_chosen goes from -1 to 0; from 2 it stays at 2 and chosen()
    // is sent again.
    if ((watched == m_edit || watched == m_list) && event->type() == QEvent::KeyPress && m_enterStepsDown) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_list->count() > 0) {
            pick(std::min(m_chosen + 1, m_list->count() - 1), true);
            return true;
        }
    }
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Case and blanks around the typed text do not matter here. Without a match the key is
            // not consumed and reaches the edit line.
            for (int i = 0; i < m_list->count(); ++i)
                if (m_list->item(i)->text().compare(m_edit->text().trimmed(), Qt::CaseInsensitive) == 0) {
                    pick(i, true);
                    return true;
                }
        } else if (k->key() == Qt::Key_Down && m_list->count() > 0) {
            m_list->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EntryList::clear() {
    m_quiet = true;
    m_list->clear();
    m_edit->clear();
    m_chosen = -1;
    m_quiet = false;
}

void EntryList::addEntry(const QString& text, qint64 key) {
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(key));
    int at = m_list->count();
    if (m_sorted) {
        at = 0;
        // Equal texts are passed over, so duplicates keep the order they were added in. The scan
        // relies on the rows being in order already; setSorted() does not rearrange them.
        while (at < m_list->count() && m_list->item(at)->text().compare(text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    m_quiet = true;
    m_list->insertItem(at, item);
    // An insert at or above the chosen row pushes it down: with row 2 chosen, an insert at 1 makes
    // it 3, one at 3 leaves it.
    if (m_chosen >= at)
        ++m_chosen;
    m_quiet = false;
}

int EntryList::count() const {
    return m_list->count();
}

QString EntryList::entryText(int row) const {
    const QListWidgetItem* it = m_list->item(row);
    return it ? it->text() : QString();
}

qint64 EntryList::entryKey(int row) const {
    const QListWidgetItem* it = m_list->item(row);
    return it ? it->data(Qt::UserRole).toLongLong() : 0;
}

int EntryList::row(qint64 key) const {
    for (int i = 0; i < m_list->count(); ++i)
        if (entryKey(i) == key)
            return i;
    return -1;
}

std::optional<qint64> EntryList::chosenKey() const {
    if (m_chosen < 0 || m_chosen >= m_list->count())
        return std::nullopt;
    return entryKey(m_chosen);
}

bool EntryList::choose(qint64 key) {
    return chooseRow(row(key));
}

bool EntryList::chooseRow(int r) {
    if (r < 0 || r >= m_list->count())
        return false;
    pick(r, true);
    return true;
}

// The row must exist; the callers see to that. chosen() goes out last, when list, text and
// m_chosen agree and m_quiet is down again, so a receiver reads the new choice.
void EntryList::pick(int r, bool notify) {
    m_quiet = true;
    m_list->setCurrentRow(r, QItemSelectionModel::ClearAndSelect);
    m_edit->setText(entryText(r));
    m_chosen = r;
    m_quiet = false;
    if (notify)
        emit chosen(entryKey(r));
}

QString EntryList::text() const {
    return m_edit->text();
}

void EntryList::setText(const QString& text) {
    m_quiet = true;
    m_edit->setText(text);
    m_chosen = -1;
    // Case and blanks must match exactly here, unlike for Enter in the edit line; the first of
    // several equal texts is taken.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text() == text) {
            m_chosen = i;
            break;
        }
    m_list->setCurrentRow(m_chosen);
    if (m_chosen < 0)
        m_list->clearSelection();
    m_quiet = false;
}

} // namespace telvo::ui
