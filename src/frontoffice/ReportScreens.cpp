/*
 * Builds the criteria screens of the front-office reports and shows their results. Each
 * constructor lays out its controls on the shared criteria box; GetReport() reads them, has a
 * query built in FrontOfficeReports and passes it to showReport(). The enquiry, follow-up and
 * collection screens also show a first report for today while they are being constructed, whereas
 * the receipt screen waits for a choice. The twin screens share one class, and a flag fixed at
 * construction picks the window name, the design and the query.
 */
#include "frontoffice/ReportScreens.h"

#include "frontoffice/Edition.h"
#include "frontoffice/Lists.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace telvo::frontoffice {

using ui::named;

bool FrontOfficeReport::showReport(const ReportQuery& q) {
    // The title is left out here because showQuery() takes it as an argument of its own. The other
    // texts are set first, so they are in place when the report is shown.
    for (auto it = q.texts.begin(); it != q.texts.end(); ++it)
        if (it.key() != QLatin1String("txtTitle"))
            setViewText(it.key(), it.value());
    // A query without txtTitle passes an empty title, since value() returns an empty string for a
    // missing key.
    return showQuery(report::ReportQuery{q.sql, q.binds, q.texts.value(QStringLiteral("txtTitle"))});
}

void FrontOfficeReport::keyPressEvent(QKeyEvent* e) {
    // Esc ends here and is not passed on; every other key keeps the behaviour of the base screen.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ui::ReportCriteriaScreen::keyPressEvent(e);
}

void FrontOfficeReport::closeOnEscape() {
    // Closing the screen also deletes it, so a plain pointer to it must not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // This context lets the shortcut fire while a child such as a combo box or date field has the
    // focus, which a shortcut limited to the screen itself would miss.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
}

// ---- the enquiry register and the filled forms ----

rptEnquiry::rptEnquiry(bool forms, QWidget* parent)
    : FrontOfficeReport(forms ? QStringLiteral("rptEnquiryForm") : QStringLiteral("rptEnquiry"),
                        forms ? QStringLiteral("Enquiry Form...") : QStringLiteral("Enquiry Report..."),
                        forms ? QStringLiteral("dsrEnquiryForm") : QStringLiteral("dsrEnquiry"), parent),
      m_forms(forms) {
    closeOnEscape();
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_from = named(new ui::DateEdit(QDate::currentDate(), f), "dtpDateFrom");
    m_to = named(new ui::DateEdit(QDate::currentDate(), f), "dtpDateTo");
    m_status = named(new QListWidget(f), "lstStatus");
    m_status->setSelectionMode(QAbstractItemView::MultiSelection);
    m_status->setMaximumHeight(62);
    m_status->setMaximumWidth(180);
    m_status->addItems(
        {QStringLiteral("PENDING"), QStringLiteral("ADMITTED"), QStringLiteral("NOT SPECIFIED")});
    m_detail = named(new QRadioButton(QStringLiteral("Detail Report"), f), "optDetailed");
    m_bySession = named(new QRadioButton(QStringLiteral("Sessionwise"), f), "optSession");
    m_byCourse = named(new QRadioButton(QStringLiteral("Coursewise"), f), "optCourse");
    // GetReport() puts this caption into its refusal, so changing the text here changes that
    // message too.
    if (session().institutionKind == QLatin1String("SCHOOL"))
        m_byCourse->setText(QStringLiteral("Class"));
    // The three radio buttons share the parent f, so Qt keeps them exclusive and checking one
    // clears the others.
    m_detail->setChecked(true);
    m_session = named(new QComboBox(f), "cboSession");
    m_course = named(new QComboBox(f), "cboCourse");
    m_session->setMinimumWidth(140);
    m_course->setMinimumWidth(220);
    g->addWidget(named(new QLabel(QStringLiteral("From :"), f), "Label1"), 0, 0);
    g->addWidget(m_from, 0, 1);
    g->addWidget(named(new QLabel(QStringLiteral("To :"), f), "Label2"), 1, 0);
    g->addWidget(m_to, 1, 1);
    g->addWidget(m_status, 0, 2, 2, 1);
    g->addWidget(m_detail, 0, 3);
    g->addWidget(m_bySession, 0, 4);
    g->addWidget(m_byCourse, 0, 5);
    g->addWidget(m_session, 1, 4);
    g->addWidget(m_course, 1, 5);
    // The forms screen has no paid filter: m_paid stays null there and has to be tested before
    // use.
    if (!forms) {
        m_paid = named(new QCheckBox(QStringLiteral("Fees Paid"), f), "chkPaid");
        g->addWidget(m_paid, 1, 3);
    }
    g->addWidget(reportButton(), 0, 6, 2, 1);
    watchPeriod(m_from, m_to);
    fillSessions(m_session);
    fillCourses(m_course);
    // Start with nothing chosen, so that a session or class report needs a deliberate choice and
    // not whatever entry came first.
    m_session->setCurrentIndex(-1);
    m_course->setCurrentIndex(-1);

    // The first view covers today only. The other criteria keep their defaults: no status filter,
    // the Detail scope and no paid filter.
    EnquiryCriteria first;
    first.from = first.to = QDate::currentDate();
    // The Detail scope needs no session or class. Should a builder still return nullopt, the
    // screen opens without a report and without a message.
    if (const auto q = forms ? enquiryForms(first) : enquiryRegister(first, true))
        showReport(*q);
}

EnquiryCriteria rptEnquiry::criteriaNow() const {
    EnquiryCriteria c;
    c.from = m_from->date();
    c.to = m_to->date();
    // Selected rows are gathered in list order. With none selected the list stays empty, which
    // stands for every status and not for no rows.
    for (int i = 0; i < m_status->count(); ++i)
        if (m_status->item(i)->isSelected())
            c.statuses << m_status->item(i)->text();
    // Detail is the fallback when neither of the other two buttons is checked.
    c.scope = m_bySession->isChecked()  ? EnquiryScope::Session
              : m_byCourse->isChecked() ? EnquiryScope::Course
                                        : EnquiryScope::Detail;
    // The session and class keys are recorded whatever the scope, so a chosen session is also
    // present in a Coursewise request; the scope tells which one was asked for. With nothing
    // selected the optional stays empty and no key is read.
    if (ui::comboHasSelection(m_session))
        c.sessionId = ui::comboKey(m_session);
    if (ui::comboHasSelection(m_course))
        c.courseId = ui::comboKey(m_course);
    c.paidOnly = m_paid && m_paid->isChecked();
    return c;
}

void rptEnquiry::GetReport() {
    const EnquiryCriteria c = criteriaNow();
    const auto q = m_forms ? enquiryForms(c) : enquiryRegister(c);
    // An empty optional means that the chosen scope lacks its entry. The message names the session
    // or the caption of the class button, for example "Please select a Class..." in a school. The
    // report already on view is left as it is.
    if (!q) {
        refuse(c.scope == EnquiryScope::Session
                   ? QStringLiteral("Please select a Session...")
                   : QStringLiteral("Please select a %1...").arg(m_byCourse->text()));
        return;
    }
    showReport(*q);
}

// ---- the follow-up reports ----

rptFollowUp::rptFollowUp(bool details, QWidget* parent)
    : FrontOfficeReport(details ? QStringLiteral("rptFollowUpDetail") : QStringLiteral("rptFollowUp"),
                        QStringLiteral("Daily FollowUp Report..."),
                        details ? QStringLiteral("dsrFollowUpDetail") : QStringLiteral("dsrFollowUp"),
                        parent),
      m_details(details) {
    closeOnEscape();
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_day = named(new ui::DateEdit(QDate::currentDate(), f), "dtpDateFrom");
    g->addWidget(named(new QLabel(QStringLiteral("From :"), f), "Label1"), 0, 0);
    g->addWidget(m_day, 0, 1);
    g->addWidget(reportButton(), 0, 2);
    g->setColumnStretch(3, 1);
    // Called once m_day exists, because GetReport() reads it. Inside a constructor the call
    // reaches this class's own version, so an override in a derived class would not run here.
    GetReport();
}

void rptFollowUp::GetReport() {
    showReport(m_details ? followUpDetails(m_day->date()) : dailyFollowUp(m_day->date()));
}

// ---- the collection ----

rptEnquiryCollection::rptEnquiryCollection(QWidget* parent)
    : FrontOfficeReport(QStringLiteral("rptEnquiryCollection"), QStringLiteral("Enquiry Collection..."),
                        QStringLiteral("dsrEnquiryCollection"), parent) {
    closeOnEscape();
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_from = named(new ui::DateEdit(QDate::currentDate(), f), "dtpDateFrom");
    m_to = named(new ui::DateEdit(QDate::currentDate(), f), "dtpDateTo");
    g->addWidget(named(new QLabel(QStringLiteral("From :"), f), "Label1"), 0, 0);
    g->addWidget(m_from, 0, 1);
    g->addWidget(named(new QLabel(QStringLiteral("To :"), f), "Label2"), 0, 2);
    g->addWidget(m_to, 0, 3);
    g->addWidget(reportButton(), 0, 4);
    g->setColumnStretch(5, 1);
    watchPeriod(m_from, m_to);
    // The opening flag is passed only here; GetReport() leaves it at false, so later runs use the
    // normal form of the query.
    showReport(collection(QDate::currentDate(), QDate::currentDate(), true));
}

void rptEnquiryCollection::GetReport() {
    showReport(collection(m_from->date(), m_to->date()));
}

// ---- the receipt reprint ----

rptEnquiryReceipt::rptEnquiryReceipt(QWidget* parent)
    : FrontOfficeReport(QStringLiteral("rptEnquiryReceipt"), QStringLiteral("Enquiry Receipt ..."),
                        QStringLiteral("dsrEnquiryReceipt"), parent) {
    closeOnEscape();
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_vno = named(new QComboBox(f), "cboVno");
    m_vno->setMinimumWidth(220);
    reportButton()->setText(QStringLiteral("Show Report"));
    g->addWidget(m_vno, 0, 0);
    g->addWidget(reportButton(), 0, 1);
    g->setColumnStretch(2, 1);
    // The joins lead from a receipt through its enquiry to the class, because the firm is stored
    // on COURSE_MASTER. A receipt whose enquiry has no matching class is therefore not listed,
    // even when no firm filter applies.
    QString sql = QStringLiteral(
        "SELECT STUDENT_ENQUIRY_FEE.ENQ_FEE_ID, STUDENT_ENQUIRY_FEE.FEE_VNO, STUDENT_ENQUIRY_FEE.FEE_VNO_TXT "
        "FROM COURSE_MASTER INNER JOIN STUDENT_ENQUIRY ON COURSE_MASTER.COURSE_ID = "
        "STUDENT_ENQUIRY.COURSE_ID "
        "INNER JOIN STUDENT_ENQUIRY_FEE ON STUDENT_ENQUIRY.ENQUIRY_ID = STUDENT_ENQUIRY_FEE.ENQUIRY_ID");
    QVariantMap b;
    if (session().firmScopeMode == 1) {
        sql += QStringLiteral(" WHERE COURSE_MASTER.UNIVERSITY_ID = :firm");
        b.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    // Sorted by FEE_VNO and not by the text shown, highest number first. Receipts without a number
    // go to the end, and the key settles ties.
    sql += QStringLiteral(
        " ORDER BY STUDENT_ENQUIRY_FEE.FEE_VNO DESC NULLS LAST, STUDENT_ENQUIRY_FEE.ENQ_FEE_ID DESC");
    ui::fillCombo(m_vno, sql, b, QStringLiteral("FEE_VNO_TXT"), QStringLiteral("ENQ_FEE_ID"));
    // No receipt is chosen at first, so none is shown until the user asks for one.
    m_vno->setCurrentIndex(-1);
}

void rptEnquiryReceipt::GetReport() {
    // An empty choice is not refused with a message: the query is built for key 0.
    showReport(receiptQuery(ui::comboHasSelection(m_vno) ? ui::comboKey(m_vno) : 0));
}

} // namespace telvo::frontoffice
