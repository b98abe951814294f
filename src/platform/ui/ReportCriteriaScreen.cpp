/*
 * Turns the criteria of a derived screen into a report on view. The Show button calls the derived
 * GetReport(), which can check its choices with needChoice() and hand a query to showQuery(); that
 * loads the design, adds the texts, rows and pictures, and passes the report to the embedded
 * viewer or the report window. The texts in m_texts last from one Show to the next and hold the
 * firm heading beside what setViewText() adds. The list helpers keep each entry's key in
 * Qt::UserRole, where fillList() writes it and tickedKeys() and tickKey() read it.
 */
#include "platform/ui/ReportCriteriaScreen.h"

#include "platform/core/Dates.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/Db.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportView.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/WorkingFirm.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::ui {

// Turns the two expected kinds of failure into a message and false; an exception of another type
// passes through to the caller.
bool tryReport(const QString& source, const std::function<void()>& step) {
    report::WaitCursor wait;
    try {
        step();
        return true;
    } catch (const db::DbError& e) {
        handleError(e.toAppError(source));
    } catch (const report::ReportError& e) {
        // A layout failure carries no database error number, so it is logged under err::None.
        appendErrorLog(err::None, e.message(), source);
        messages().show(e.message(), source, MessageService::Icon::Critical, MessageService::Buttons::Ok);
    }
    return false;
}

ReportCriteriaScreen::ReportCriteriaScreen(const QString& windowName, const QString& caption,
                                           const QString& design, QWidget* parent, Viewer viewer)
    : QWidget(parent), m_design(design) {
    setObjectName(windowName);
    setWindowTitle(caption);
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_show = new QPushButton(QStringLiteral("Show"), m_frame);
    m_show->setObjectName(QStringLiteral("cmdReport"));
    // GetReport() is pure virtual here. It is reached through a click, when the derived screen is
    // fully built, and must not be called from this constructor.
    connect(m_show, &QPushButton::clicked, this, [this] { GetReport(); });
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_frame);
    // Without the embedded viewer m_view stays null, which showQuery(), shownTexts() and event()
    // test for.
    if (viewer == Viewer::Embedded) {
        m_view = new report::ReportView(this);
        m_view->setObjectName(QStringLiteral("CRViewer1"));
        v->addWidget(m_view, 1);
        resize(1000, 700);
    } else {
        v->addStretch(1);
    }
    takeHeading();
    // A change of firm renews the stored texts; a report already on view keeps its old heading
    // until the next Show.
    connect(&WorkingFirm::instance(), &WorkingFirm::changed, this, &ReportCriteriaScreen::takeHeading);
}

// Defined here, where report::Report is a complete type; the header just declares it, and
// unique_ptr needs the full type to delete it.
ReportCriteriaScreen::~ReportCriteriaScreen() = default;

void ReportCriteriaScreen::takeHeading() {
    const SessionState& s = session();
    m_texts[QStringLiteral("txtFirmName")] = s.firmName;
    // All three values go in at one pass, so a "%2" inside an address is not taken for a marker.
    // Empty phone numbers still leave "Ph." and the comma in the line.
    m_texts[QStringLiteral("txtAddress")] =
        QStringLiteral("%1 Ph.%2, %3").arg(s.firmAddress1, s.firmPhone1, s.firmPhone2);
}

report::RowSet ReportCriteriaScreen::rowsOf(const report::ReportQuery& q) {
    return report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds);
}

// Builds the new report in a local pointer and replaces the members at the end, so a failure on
// the way leaves m_report and m_rows as they were.
bool ReportCriteriaScreen::showQuery(const report::ReportQuery& q) {
    return tryReport(windowTitle(), [&] {
        auto r = std::make_unique<report::Report>(report::ReportLayout::load(m_design));
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
            r->setText(it.key(), it.value());
        // Set after the stored texts, so the query's title wins over a "txtTitle" among them.
        if (!q.title.isEmpty())
            r->setText(QStringLiteral("txtTitle"), q.title);
        r->setRows(rowsOf(q));
        r->setPictures(db::Db::main(), q.pictures);
        // Counted now because `r` is empty once it has been moved into m_report.
        const int rows = r->rows().rowCount();
        if (m_view) {
            m_view->setReport(*r); // lays it out first: a failure leaves the last report on view
            m_view->setZoom(85);
            m_report = std::move(r);
        } else {
            report::showReport(*r, this);
        }
        m_rows = rows;
    });
}

void ReportCriteriaScreen::refuse(const QString& message, QWidget* focus) {
    messages().show(message, windowTitle(), MessageService::Icon::Warning, MessageService::Buttons::Ok);
    if (focus)
        focus->setFocus();
}

// A null list counts as nothing chosen: the message is shown and no focus is moved.
bool ReportCriteriaScreen::needChoice(QComboBox* list, const QString& message) {
    if (list && comboHasSelection(list))
        return true;
    refuse(message, list);
    return false;
}

QStringList ReportCriteriaScreen::shownTexts() const {
    const auto doc = m_view ? m_view->document() : nullptr;
    return doc ? doc->texts() : QStringList();
}

// Both pickers must exist, since checkPeriod() uses them without a test. Call it once per screen,
// or each edit is checked twice.
void ReportCriteriaScreen::watchPeriod(DateEdit* from, DateEdit* to) {
    m_from = from;
    m_to = to;
    connect(from, &QDateEdit::editingFinished, this, &ReportCriteriaScreen::checkPeriod);
    connect(to, &QDateEdit::editingFinished, this, &ReportCriteriaScreen::checkPeriod);
}

void ReportCriteriaScreen::checkPeriod() {
    const QDate from = m_from->dateOrNull();
    // Equal dates pass, so a period of one day is valid.
    if (from.isValid() && from > m_to->date())
        messages().show(QStringLiteral("Invalid Date Range..."), QString(), MessageService::Icon::Critical,
                        MessageService::Buttons::Ok);
}

QString ReportCriteriaScreen::periodText(const QDate& from, const QDate& to) {
    return QStringLiteral("FROM %1 TO %2").arg(formatDate(from), formatDate(to));
}

QListWidget* ReportCriteriaScreen::multiList(const char* name, QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    // The choice is made by ticks alone; a highlighted row would look like a second kind of
    // choice.
    l->setSelectionMode(QAbstractItemView::NoSelection);
    l->setMaximumHeight(90);
    return l;
}

QList<qint64> ReportCriteriaScreen::tickedKeys(const QListWidget* list) {
    QList<qint64> out;
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->data(Qt::UserRole).toLongLong();
    return out;
}

// Adds a tick and removes none: calls with 3 and then 7 leave both ticked. A key that is not in
// the list changes nothing.
void ReportCriteriaScreen::tickKey(QListWidget* list, qint64 key) {
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toLongLong() == key)
            list->item(i)->setCheckState(Qt::Checked);
}

QStringList ReportCriteriaScreen::tickedTexts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

// Refilling drops the earlier ticks. If reading fails midway, the entries added so far stay in the
// list.
void ReportCriteriaScreen::fillList(QListWidget* list, const QString& sql, const QString& textColumn,
                                    const QString& keyColumn, const QVariantMap& binds) {
    list->clear();
    try {
        db::SqlQuery q(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next()) {
            // Given the list as parent, the item appends itself and is owned by the list.
            auto* item = new QListWidgetItem(q.text(textColumn), list);
            item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(q.integer(keyColumn)));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // An item shows a check box only once it has a check state, so the flag alone is not
            // enough.
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::DbError& e) {
        // As a list filled with FillCombo: logged and shown, the screen goes on.
        appendErrorLog(e.number(), e.description(), QString());
        messages().show(e.description(), QString(), MessageService::Icon::None, MessageService::Buttons::Ok);
    }
}

// The activation is only observed; the event still goes on to QWidget. A screen without a viewer
// keeps its size.
bool ReportCriteriaScreen::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && m_view) {
        // Maximised when activated; inside the main window that is its frame.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
            sub->showMaximized();
    }
    return QWidget::event(e);
}

} // namespace telvo::ui
