/*
 * Runs a name search from a combo box and puts the picked row back into it. Enter in the combo
 * reaches eventFilter(), which calls search() to fill and show the floating list; Enter or a
 * double-click there calls take(), which hands key and text to setOnly() and then calls onPicked.
 * The key travels in each list row's UserRole data. The widgets may die before this object, so
 * methods reach them through combo() and list() and stop on null.
 */
#include "inventory/TypeAheadPick.h"

#include "platform/core/MessageService.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/FailureText.h"
#include "platform/db/LikePattern.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

namespace telvo::inventory {

TypeAheadPick::TypeAheadPick(QComboBox* combo, QListWidget* list, QString sql, QString textColumn,
                             QString keyColumn, QString notFound, QObject* parent)
    : QObject(parent), m_combo(combo), m_list(list), m_sql(std::move(sql)), m_text(std::move(textColumn)),
      m_key(std::move(keyColumn)), m_notFound(std::move(notFound)) {
    list->hide();
    // The search takes the text as typed: the combo's own inline completion
    // would fill in the first entry that matches and narrow the search to it.
    combo->setCompleter(nullptr);
    takeKeysFirst();
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { take(); });
}

// The cast gives null once the combo is deleted, and also while its destructor has already run
// down to the plain QWidget, so callers test the result each time.
QComboBox* TypeAheadPick::combo() const {
    return qobject_cast<QComboBox*>(m_combo.data());
}

QListWidget* TypeAheadPick::list() const {
    return qobject_cast<QListWidget*>(m_list.data());
}

namespace {
// The list is in no layout, so it keeps the given rectangle and can lie over other fields; the
// window owns and deletes it.
QListWidget* floatingList(QWidget* window, const QString& name, const QRect& where) {
    auto* l = new QListWidget(window);
    l->setObjectName(name);
    l->setGeometry(where);
    return l;
}
} // namespace

// The ITEM_ID in the ordering gives items of the same name a fixed order. The window owns the
// returned object.
TypeAheadPick* TypeAheadPick::items(QComboBox* combo, QWidget* window, const QString& listName,
                                    const QRect& where) {
    return new TypeAheadPick(
        combo, floatingList(window, listName, where),
        QStringLiteral("SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER WHERE ") +
            db::Dialect::ciLike(QStringLiteral("ITEM_NAME"), QStringLiteral(":pattern")) +
            QStringLiteral(" ORDER BY ITEM_NAME NULLS FIRST, ITEM_ID"),
        QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_ID"), QStringLiteral("No such Item..."), window);
}

TypeAheadPick* TypeAheadPick::suppliers(QComboBox* combo, QWidget* window, const QString& listName,
                                        const QRect& where) {
    return new TypeAheadPick(
        combo, floatingList(window, listName, where),
        QStringLiteral("SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER WHERE ") +
            db::Dialect::ciLike(QStringLiteral("VENDOR_NAME"), QStringLiteral(":pattern")) +
            QStringLiteral(" ORDER BY VENDOR_NAME NULLS FIRST, VENDOR_ID"),
        QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"), QStringLiteral("No such Vendor..."),
        window);
}

void TypeAheadPick::takeKeysFirst() {
    // A filter installed again moves to the front of the object's filters.
    QComboBox* c = combo();
    if (!c || !m_list)
        return;
    // The edit line is looked up anew at each call, so a combo given another one since is
    // followed.
    m_edit = c->lineEdit();
    c->installEventFilter(this);
    if (m_edit)
        m_edit->installEventFilter(this);
    m_list->installEventFilter(this);
}

bool TypeAheadPick::search() {
    QComboBox* c = combo();
    QListWidget* l = list();
    if (!c || !l)
        return false;
    const QString typed = ui::comboText(c).trimmed();
    l->clear();
    // A lost connection is said as such, never as the entry not found.
    QString notFound = m_notFound;
    try {
        db::SqlQuery q(sqlFor ? sqlFor() : m_sql);
        if (bindsFor) {
            const QVariantMap b = bindsFor();
            for (auto it = b.begin(); it != b.end(); ++it)
                q.bind(it.key(), it.value());
        }
        // Only a trailing % is added, so "bol" finds names that begin with it, not those that
        // contain it further on.
        q.bind(QStringLiteral(":pattern"), db::likeText(typed, db::Wildcards::Kept) + QLatin1Char('%'))
            .exec();
        while (q.next()) {
            auto* it = new QListWidgetItem(q.value(m_text).toString(), l);
            it->setData(Qt::UserRole, q.value(m_key).toLongLong());
        }
    } catch (const db::DbError& e) {
        // Rows read before the failure are dropped, so a partial result is not offered and the
        // empty-list branch below shows the message.
        l->clear();
        notFound = db::fixedTextOrConnection(e, m_notFound);
    }
    if (l->count() == 0) {
        messages().show(notFound, QApplication::applicationName(), MessageService::Icon::None);
        c->setFocus();
        return false;
    }
    l->setCurrentRow(0);
    l->show();
    l->raise();
    // With the focus here the next Enter reaches take(), and leaving the list sends the FocusOut
    // that hides it.
    l->setFocus();
    return true;
}

void TypeAheadPick::setOnly(qint64 key, const QString& text) {
    QComboBox* c = combo();
    if (!c)
        return;
    c->clear();
    c->addItem(text, db::bigint(key));
    c->setCurrentIndex(0);
}

bool TypeAheadPick::take() {
    QListWidget* l = list();
    QListWidgetItem* it = l ? l->currentItem() : nullptr;
    if (!it || !combo())
        return false;
    const qint64 key = it->data(Qt::UserRole).toLongLong();
    setOnly(key, it->text());
    l->hide();
    // Called last, when the combo already holds the entry and the list is hidden, so the handler
    // sees the finished pick.
    if (onPicked)
        onPicked(key);
    return true;
}

bool TypeAheadPick::eventFilter(QObject* watched, QEvent* event) {
    // Events come also while the screen deletes its widgets, in any order: the
    // watched object is only compared with the kept widgets, and a widget is
    // used only while it is still of its class.
    const bool inCombo = watched == m_combo || (m_edit && watched == m_edit);
    const bool inList = watched == m_list;
    if (event->type() == QEvent::KeyPress && (inCombo || inList)) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (inCombo)
                search();
            else
                take();
            // Enter is consumed even when nothing was found or taken, so it does not go on to move
            // the focus or press a default button.
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && inList)
        if (QListWidget* l = list())
            l->hide();
    return QObject::eventFilter(watched, event);
}

} // namespace telvo::inventory
