/*
 * Gives report screens their common frame: a box for criteria above a report viewer, with a Show
 * button that runs GetReport. showQuery turns a query into a displayed report and deals with its
 * errors itself. The list helpers work as a set: multiList makes a list, fillList loads it with
 * entries to tick, and tickedKeys and tickedTexts read the choice back.
 */
#include "students/ReportCriteriaScreen.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportView.h"
#include "platform/report/WaitCursor.h"

#include <QEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::students {

ReportCriteriaScreen::ReportCriteriaScreen(const QString& windowName, const QString& caption,
                                           const QString& design, QWidget* parent)
    : QWidget(parent), m_design(design) {
    setObjectName(windowName);
    setWindowTitle(caption);
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_show = new QPushButton(QStringLiteral("Show"), m_frame);
    m_show->setObjectName(QStringLiteral("cmdReport"));
    connect(m_show, &QPushButton::clicked, this, [this] { GetReport(); });
    m_view = new report::ReportView(this);
    m_view->setObjectName(QStringLiteral("CRViewer1"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_frame);
    // The stretch of 1 gives the viewer the spare height, so the criteria box does not grow with
    // the window.
    v->addWidget(m_view, 1);
    resize(1000, 700);
}

ReportCriteriaScreen::~ReportCriteriaScreen() = default;

// Builds the report in a local first, so a failure while loading the design or the rows leaves the
// earlier report on view. Errors are shown here; the caller needs only the result.
bool ReportCriteriaScreen::showQuery(const ReportQuery& q) {
    report::WaitCursor wait;
    try {
        auto r = std::make_unique<report::Report>(report::ReportLayout::load(m_design));
        r->setText(QStringLiteral("txtFirmName"), session().firmName);
        // An empty title leaves the text that the design itself holds.
        if (!q.title.isEmpty())
            r->setText(QStringLiteral("txtTitle"), q.title);
        r->setRows(rowsWithPictures(db::Db::main(), q));
        m_view->setReport(*r);
        m_view->setZoom(85);
        // Must be read before the move below, which leaves `r` null.
        m_rows = r->rows().rowCount();
        m_report = std::move(r);
        return true;
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    } catch (const report::ReportError& e) {
        appendErrorLog(err::None, e.message(), windowTitle());
        messages().show(e.message(), windowTitle(), MessageService::Icon::Critical,
                        MessageService::Buttons::Ok);
    }
    return false;
}

void ReportCriteriaScreen::refuse(const QString& message) {
    messages().show(message, windowTitle(), MessageService::Icon::Warning, MessageService::Buttons::Ok);
}

QStringList ReportCriteriaScreen::shownTexts() const {
    const auto doc = m_view->document();
    return doc ? doc->texts() : QStringList();
}

// Selection is switched off because the choice lies in the ticks, and a highlighted line would
// suggest a second kind of choice.
QListWidget* ReportCriteriaScreen::multiList(const char* name, QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setSelectionMode(QAbstractItemView::NoSelection);
    l->setMaximumHeight(90);
    return l;
}

// Relies on the key that fillList puts under Qt::UserRole. The result follows list order and is
// empty when nothing is ticked.
QList<qint64> ReportCriteriaScreen::tickedKeys(const QListWidget* list) {
    QList<qint64> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->data(Qt::UserRole).toLongLong();
    return out;
}

// Walks the list as tickedKeys does, so equal positions in the two results belong to the same
// entry.
QStringList ReportCriteriaScreen::tickedTexts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

void ReportCriteriaScreen::fillList(QListWidget* list, const QString& sql, const QString& textColumn,
                                    const QString& keyColumn, const QVariantMap& binds) {
    // Cleared before the query, so a failure cannot leave old entries standing; ticks are lost on
    // each refill.
    list->clear();
    try {
        db::SqlQuery q(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next()) {
            auto* item = new QListWidgetItem(q.text(textColumn), list);
            item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(q.integer(keyColumn)));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Setting a state is what makes Qt draw the box; the checkable flag alone would not
            // show one.
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::DbError& e) {
        // As a list filled with FillCombo: logged and shown, the screen goes on.
        appendErrorLog(e.number(), e.description(), QString());
        messages().show(e.description(), QString(), MessageService::Icon::None, MessageService::Buttons::Ok);
    }
}

bool ReportCriteriaScreen::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // Maximised when activated; inside the main window that is its frame.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
            sub->showMaximized();
    }
    // The event still goes to the base class, whether or not the window was maximised.
    return QWidget::event(e);
}

} // namespace telvo::students
