#include "inventory/TypeAheadPick.h"

#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/db/FailureText.h"
#include "platform/db/SqlQuery.h"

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
    m_list->hide();
    // The search takes the text as typed: the combo's own inline completion
    // would fill in the first entry that matches and narrow the search to it.
    m_combo->setCompleter(nullptr);
    m_combo->installEventFilter(this);
    if (m_combo->lineEdit())
        m_combo->lineEdit()->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { take(); });
}

namespace {
QListWidget* floatingList(QWidget* window, const QString& name, const QRect& where) {
    auto* l = new QListWidget(window);
    l->setObjectName(name);
    l->setGeometry(where);
    return l;
}
} // namespace

TypeAheadPick* TypeAheadPick::items(QComboBox* combo, QWidget* window, const QString& listName,
                                    const QRect& where) {
    return new TypeAheadPick(
        combo, floatingList(window, listName, where),
        QStringLiteral(
            "SELECT ITEM_ID, ITEM_NAME FROM ITEM_MASTER WHERE UPPER(ITEM_NAME) LIKE UPPER(:pattern) "
            "ORDER BY ITEM_NAME"),
        QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_ID"), QStringLiteral("No such Item..."), window);
}

TypeAheadPick* TypeAheadPick::suppliers(QComboBox* combo, QWidget* window, const QString& listName,
                                        const QRect& where) {
    return new TypeAheadPick(combo, floatingList(window, listName, where),
                             QStringLiteral("SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER WHERE "
                                            "UPPER(VENDOR_NAME) LIKE UPPER(:pattern) ORDER BY VENDOR_NAME"),
                             QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"),
                             QStringLiteral("No such Vendor..."), window);
}

void TypeAheadPick::takeKeysFirst() {
    // A filter installed again moves to the front of the object's filters.
    m_combo->installEventFilter(this);
    if (m_combo->lineEdit())
        m_combo->lineEdit()->installEventFilter(this);
    m_list->installEventFilter(this);
}

bool TypeAheadPick::search() {
    const QString typed = m_combo->currentText().trimmed();
    m_list->clear();
    // A lost connection is said as such, never as the entry not found.
    QString notFound = m_notFound;
    try {
        db::SqlQuery q(sqlFor ? sqlFor() : m_sql);
        if (bindsFor) {
            const QVariantMap b = bindsFor();
            for (auto it = b.begin(); it != b.end(); ++it)
                q.bind(it.key(), it.value());
        }
        q.bind(QStringLiteral(":pattern"), typed + QLatin1Char('%')).exec();
        while (q.next()) {
            auto* it = new QListWidgetItem(q.value(m_text).toString(), m_list);
            it->setData(Qt::UserRole, q.value(m_key).toLongLong());
        }
    } catch (const db::DbError& e) {
        m_list->clear();
        notFound = db::fixedTextOrConnection(e, m_notFound);
    }
    if (m_list->count() == 0) {
        messages().show(notFound, QApplication::applicationName(), MessageService::Icon::None);
        m_combo->setFocus();
        return false;
    }
    m_list->setCurrentRow(0);
    m_list->show();
    m_list->raise();
    m_list->setFocus();
    return true;
}

void TypeAheadPick::setOnly(qint64 key, const QString& text) {
    m_combo->clear();
    m_combo->addItem(text, QVariant::fromValue<qlonglong>(key));
    m_combo->setCurrentIndex(0);
}

bool TypeAheadPick::take() {
    QListWidgetItem* it = m_list->currentItem();
    if (!it)
        return false;
    const qint64 key = it->data(Qt::UserRole).toLongLong();
    setOnly(key, it->text());
    m_list->hide();
    if (onPicked)
        onPicked(key);
    return true;
}

bool TypeAheadPick::eventFilter(QObject* watched, QEvent* event) {
    const bool inCombo = watched == m_combo || watched == m_combo->lineEdit();
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && inCombo) {
            search();
            return true;
        }
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && watched == m_list) {
            take();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == m_list)
        m_list->hide();
    return QObject::eventFilter(watched, event);
}

} // namespace telvo::inventory
