/*
 * Runs a prefix query into a list laid over the screen and reports the outcome by signal. Both
 * ways of showing it go through fill, then select the first row and take the focus, so the
 * keyboard works at once. From there the list closes either through pickSelected, which emits
 * picked, or through dismiss, which emits dismissed.
 */
#include "platform/ui/PickList.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/db/LikePattern.h"
#include "platform/db/SqlQuery.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace telvo::ui {

void pickOnDoubleClick(QAbstractItemView* list, std::function<void()> pick) {
    // The list is also the context object, so the connection ends with it and the captured pointer
    // cannot outlive it.
    QObject::connect(list, &QAbstractItemView::doubleClicked, list,
                     [list, pick = std::move(pick)](const QModelIndex& at) {
                         if (!at.isValid())
                             return;
                         list->setCurrentIndex(at);
                         pick();
                     });
}

PickList::PickList(const QString& name, QWidget* parent) : QListWidget(parent) {
    setObjectName(name);
    hide();
    pickOnDoubleClick(this, [this] { pickSelected(); });
}

// False covers a failed query, already reported here, as well as one without rows. The key travels
// in each item's UserRole.
bool PickList::fill(const QString& sql, const QVariantMap& binds, const QString& textColumn,
                    const QString& keyColumn) {
    clear();
    try {
        db::SqlQuery q(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next()) {
            auto* item = new QListWidgetItem(q.text(textColumn), this);
            item->setData(Qt::UserRole, q.value(keyColumn));
        }
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        return false;
    }
    return count() > 0;
}

bool PickList::search(const QString& sql, const QString& beginning, const QString& textColumn,
                      const QString& keyColumn, const QString& noneMessage, const QVariantMap& binds) {
    QVariantMap all = binds;
    // Inserted after the caller's binds, so a ":p" among them is replaced.
    all.insert(QStringLiteral(":p"),
               db::likeText(beginning.trimmed(), db::Wildcards::Kept) + QLatin1Char('%'));
    if (!fill(sql, all, textColumn, keyColumn)) {
        hide();
        if (!noneMessage.isEmpty())
            messages().show(noneMessage, QString(), MessageService::Icon::None);
        return false;
    }
    setCurrentRow(0);
    show();
    raise();
    setFocus();
    return true;
}

bool PickList::showAll(const QString& sql, const QString& textColumn, const QString& keyColumn) {
    if (!fill(sql, {}, textColumn, keyColumn))
        return false;
    setCurrentRow(0);
    show();
    raise();
    setFocus();
    return true;
}

bool PickList::pickSelected() {
    QListWidgetItem* item = currentItem();
    if (!item || !item->isSelected())
        return false;
    // Text and key are copied before the signal, because a slot may fill the list again and delete
    // the item.
    const QString text = item->text();
    const qint64 key = item->data(Qt::UserRole).toLongLong();
    // Hiding takes the focus away and so leads to focusOutEvent; the flag keeps a pick from being
    // announced as dismissed too.
    m_picking = true;
    hide();
    m_picking = false;
    emit picked(text, key);
    return true;
}

void PickList::dismiss() {
    // A list already hidden emits nothing.
    if (!isVisible())
        return;
    hide();
    emit dismissed();
}

void PickList::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Not passed to the base class even when nothing is picked, so Enter does not go on to a
        // dialog's default button.
        pickSelected();
        return;
    case Qt::Key_Escape:
        dismiss();
        return;
    default:
        QListWidget::keyPressEvent(e);
    }
}

void PickList::focusOutEvent(QFocusEvent* e) {
    QListWidget::focusOutEvent(e);
    // A popup taking the focus, such as a context menu, leaves the list open.
    if (!m_picking && e->reason() != Qt::PopupFocusReason)
        dismiss();
}

} // namespace telvo::ui
