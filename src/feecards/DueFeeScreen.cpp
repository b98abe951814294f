#include "feecards/DueFeeScreen.h"

#include "feecards/DueReports.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/ScreenRegistry.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace telvo::feecards {

namespace {

QString captionOf(DueFeeScreen::Kind k) {
    switch (k) {
    case DueFeeScreen::Kind::Selective:
        return QStringLiteral("Studentwise Due Fees...");
    case DueFeeScreen::Kind::Monthly:
        return QStringLiteral("Monthwise detailed Due fee report...");
    case DueFeeScreen::Kind::Former:
        return QStringLiteral("Due Fees for Old Students...");
    case DueFeeScreen::Kind::Income:
        return QStringLiteral("Estimated Annual Income...");
    }
    return {};
}

void information(const QString& text, const QString& title) {
    messages().show(text, title, MessageService::Icon::Information, MessageService::Buttons::Ok);
}
void critical(const QString& text) {
    messages().show(text, QString(), MessageService::Icon::Critical, MessageService::Buttons::Ok);
}

void tickAll(QListWidget* list) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Checked);
}

} // namespace

QString DueFeeScreen::windowName(Kind kind) {
    switch (kind) {
    case Kind::Selective:
        return QStringLiteral("frmDueFeeStudentwise");
    case Kind::Monthly:
        return QStringLiteral("frmDueFeeMonthly");
    case Kind::Former:
        return QStringLiteral("frmDueFeeStudentwiseOld");
    case Kind::Income:
        return QStringLiteral("frmIncome");
    }
    return {};
}

DueFeeScreen::DueFeeScreen(Kind kind, QWidget* parent)
    : ReportCriteriaScreen(windowName(kind), captionOf(kind), QString(), parent, Viewer::ReportWindow),
      m_kind(kind) {
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    load();
}

void DueFeeScreen::build() {
    reportButton()->hide(); // the run has its own button
    QGroupBox* frame = criteria();
    auto* g = new QGridLayout(frame);
    int row = 0;
    auto combo = [&](const char* name, const QString& label) {
        auto* c = new QComboBox(frame);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(220);
        g->addWidget(new QLabel(label, frame), row, 0);
        g->addWidget(c, row++, 1);
        return c;
    };
    if (m_kind != Kind::Income) {
        m_cboCourse = combo("cboCourse", QStringLiteral("Course :"));
        m_cboSemester = combo("cboSemester", QStringLiteral("Sem :"));
        connect(m_cboCourse, qOverload<int>(&QComboBox::activated), this, [this] { cboCourse_Click(); });
    }
    m_cboAdmissionType = combo("cboAdmissionType", QStringLiteral("Admission Type :"));
    if (m_kind == Kind::Former)
        m_cboSession = combo("cboSession", QStringLiteral("Session :"));
    m_lstMonths = multiList("lstMonths", frame);
    m_lstLedger = multiList("lstLedger", frame);
    for (QListWidget* l : {m_lstMonths, m_lstLedger}) {
        l->setMaximumHeight(QWIDGETSIZE_MAX);
        l->setMinimumHeight(220);
    }
    g->addWidget(m_lstMonths, row, 0);
    g->addWidget(m_lstLedger, row++, 1);
    m_progress = new QProgressBar(frame);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    g->addWidget(m_progress, row, 0);
    m_lblCtr = new QLabel(QStringLiteral("12"), frame);
    m_lblCtr->setObjectName(QStringLiteral("lblCtr"));
    QFont big = m_lblCtr->font();
    big.setPointSize(24);
    big.setBold(true);
    m_lblCtr->setFont(big);
    g->addWidget(m_lblCtr, row++, 1);

    auto* tools = new QGroupBox(QStringLiteral("Tools..."), this);
    tools->setObjectName(QStringLiteral("Frame2"));
    auto* h = new QHBoxLayout(tools);
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, tools);
        b->setObjectName(QLatin1String(name));
        h->addWidget(b);
        return b;
    };
    m_cmdOk = button("cmdOk", QStringLiteral("&Ok"));
    m_cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"));
    if (m_kind == Kind::Selective)
        m_cmdOld = button("cmdOld", QStringLiteral("&Due Fees of Old Students"));
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, tools);
    connect(m_cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    if (m_cmdOld)
        connect(m_cmdOld, &QPushButton::clicked, this, [this] {
            close();
            ui::ScreenRegistry::instance().open(windowName(Kind::Former), nullptr);
        });
    resize(620, 560);
}

void DueFeeScreen::load() {
    m_lblCtr->hide();
    m_progress->setValue(100);
    try {
        ui::fillCombo(m_cboAdmissionType,
                      QStringLiteral("SELECT TYPE_ID, TYPE_NAME FROM STUDENT_TYPE ORDER BY TYPE_NAME"), {},
                      QStringLiteral("TYPE_NAME"), QStringLiteral("TYPE_ID"));
        if (m_cboAdmissionType->count() > 0)
            m_cboAdmissionType->setCurrentIndex(0);
        if (m_cboCourse)
            ui::fillCombo(
                m_cboCourse,
                QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = "
                               ":firm ORDER BY COURSE_NAME"),
                {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("COURSE_NAME"),
                QStringLiteral("COURSE_ID"));
        if (m_cboSession)
            ui::fillCombo(m_cboSession,
                          QStringLiteral(
                              "SELECT SESSION_ID, SESSION_NAME FROM SESSION_MASTER ORDER BY SESSION_ID DESC"),
                          {}, QStringLiteral("SESSION_NAME"), QStringLiteral("SESSION_ID"));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
    for (const QString& m : feeMonths()) {
        auto* item = new QListWidgetItem(m, m_lstMonths);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    fillList(
        m_lstLedger,
        QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID IN (26, 27) ORDER BY "
                       "LEDGER_NAME"),
        QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"));
}

void DueFeeScreen::cboCourse_Click() {
    if (!m_cboCourse || m_cboCourse->count() == 0)
        return;
    if (m_cboCourse->currentIndex() < 0)
        m_cboCourse->setCurrentIndex(0);
    m_cboSemester->clear();
    try {
        db::SqlQuery q(QStringLiteral("SELECT SEMESTER_ID, SEMESTER_NAME FROM SEMESTER_MASTER WHERE "
                                      "COURSE_ID = :c ORDER BY SEMESTER_NAME"));
        q.bind(QStringLiteral(":c"), ui::comboKey(m_cboCourse)).exec();
        ui::fillCombo(m_cboSemester, q, QStringLiteral("SEMESTER_NAME"), QStringLiteral("SEMESTER_ID"));
        m_cboSemester->setCurrentIndex(-1);
    } catch (const db::DbError&) {
        // A failing list is passed over: the section list stays empty.
    }
}

bool DueFeeScreen::checks() {
    if (m_kind == Kind::Income)
        tickAll(m_lstLedger); // every head, also when the run then stops
    if (m_cboCourse && !ui::comboHasSelection(m_cboCourse)) {
        critical(QStringLiteral("Select Course..."));
        return false;
    }
    if (m_cboSemester && !ui::comboHasSelection(m_cboSemester)) {
        critical(QStringLiteral("Select Semester..."));
        return false;
    }
    if (m_cboSession && !ui::comboHasSelection(m_cboSession)) {
        critical(QStringLiteral("Select Session..."));
        return false;
    }
    if (m_kind == Kind::Selective || m_kind == Kind::Former)
        tickAll(m_lstLedger);
    if (tickedKeys(m_lstLedger).isEmpty()) {
        information(QStringLiteral("You have not select any Fee Head. Please select atleast One..."),
                    QStringLiteral("Invalid Fee Head"));
        return false;
    }
    if (tickedTexts(m_lstMonths).isEmpty()) {
        information(QStringLiteral("You have not select any Month(s). Please select atleast One..."),
                    QStringLiteral("Invalid Month"));
        return false;
    }
    // Without an admission type no structure row can match: refused rather
    // than a report of nothing due.
    if (!ui::comboHasSelection(m_cboAdmissionType)) {
        critical(QStringLiteral("Select Admission Type..."));
        return false;
    }
    return true;
}

FeeCardRequest DueFeeScreen::request() const {
    FeeCardRequest r;
    const QString type = m_cboAdmissionType->currentText();
    switch (m_kind) {
    case Kind::Selective:
    case Kind::Monthly:
        r.selection = Selection::CurrentSection;
        r.sectionId = ui::comboKey(m_cboSemester);
        r.studentType = type;
        break;
    case Kind::Former:
        r.selection = Selection::FormerSection;
        r.sectionId = ui::comboKey(m_cboSemester);
        r.sessionId = ui::comboKey(m_cboSession);
        r.studentType = type;
        break;
    case Kind::Income:
        // Every current enrolment of the firm, of every session and type, owing
        // what the chosen admission type's structure asks.
        r.selection = Selection::WholeFirm;
        r.firmId = session().currentFirmId;
        r.dueType = type.trimmed();
        break;
    }
    r.heads = tickedKeys(m_lstLedger);
    r.months = 0;
    for (const QString& m : tickedTexts(m_lstMonths))
        r.months |= quint16(1u << feeMonths().indexOf(m));
    r.paid = r.due = true;
    r.refund = r.exempt = m_kind != Kind::Income;
    r.dueYear = session().financialYearText;
    return r;
}

void DueFeeScreen::cmdOk_Click() {
    if (!checks())
        return;
    const FeeCardRequest r = request();
    for (QPushButton* b : {m_cmdOk, m_cmdOld})
        if (b)
            b->setEnabled(false);
    auto enable = qScopeGuard([&] {
        for (QPushButton* b : {m_cmdOk, m_cmdOld})
            if (b)
                b->setEnabled(true);
    });
    m_progress->setValue(0);
    m_lblCtr->show();
    if (!ui::tryReport(windowTitle(), [&] { FeeCardBuilder().build(r); }))
        return;
    // The counter ends where the last month's last fill leaves it: the
    // exemption fill's count-down ("01" for December), or on the income run
    // the due fill's month number.
    int last = 12;
    while (last > 1 && !r.hasMonth(last))
        --last;
    m_lblCtr->setText(m_kind == Kind::Income ? QString::number(last)
                                             : QStringLiteral("%1").arg(13 - last, 2, 10, QLatin1Char('0')));
    m_progress->setValue(100);
    if (m_kind == Kind::Monthly) {
        information(QStringLiteral("Monthly Due Fees Report Generated"), QStringLiteral("Fee Ledger"));
        showDueReport(DueReportWindow::Kind::LedgerMonthly, QStringLiteral("MONTHLY FEE LEDGER"));
        return;
    }
    information(QStringLiteral("Due Fees Report Generated"), QStringLiteral("Fee Ledger"));
    const QString title = m_kind == Kind::Income
                              ? QStringLiteral("ESTIMATED ANNUAL INCOME")
                              : QStringLiteral("DUE FEES REPORT FOR (%1, %2)")
                                    .arg(m_cboCourse->currentText(), m_cboSemester->currentText());
    showDueReport(DueReportWindow::Kind::DueAson, title);
}

void registerDueFeeScreens() {
    auto& reg = ui::ScreenRegistry::instance();
    for (DueFeeScreen::Kind k : {DueFeeScreen::Kind::Selective, DueFeeScreen::Kind::Monthly,
                                 DueFeeScreen::Kind::Former, DueFeeScreen::Kind::Income})
        reg.add(DueFeeScreen::windowName(k), [k](QWidget*) {
            ui::openOnce(DueFeeScreen::windowName(k), [k] { return new DueFeeScreen(k); });
        });
}

void DueFeeScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ReportCriteriaScreen::keyPressEvent(e);
}

} // namespace telvo::feecards
