#include "feecards/FeeCardScreen.h"

#include "feecards/FeeCardQueries.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"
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
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace telvo::feecards {

namespace {

FeeCardScreen::Presenter& presenter() {
    static FeeCardScreen::Presenter p = [](report::Report& r, QWidget* parent) {
        report::showReport(r, parent);
    };
    return p;
}

QString captionOf(FeeCardScreen::Kind k) {
    return k == FeeCardScreen::Kind::Former ? QStringLiteral("Fee Card for Upgraded Students...")
                                            : QStringLiteral("Student Fee Card...");
}

void information(const QString& text, const QString& title) {
    messages().show(text, title, MessageService::Icon::Information, MessageService::Buttons::Ok);
}
void critical(const QString& text) {
    messages().show(text, QString(), MessageService::Icon::Critical, MessageService::Buttons::Ok);
}

} // namespace

void FeeCardScreen::setPresenter(Presenter p) {
    presenter() = std::move(p);
}

QString FeeCardScreen::windowName(Kind kind) {
    switch (kind) {
    case Kind::Class:
        return QStringLiteral("frmFeeCard");
    case Kind::Single:
        return QStringLiteral("frmFeeCardSingle");
    case Kind::Former:
        return QStringLiteral("frmFeeCardUpgraded");
    }
    return {};
}

FeeCardScreen::FeeCardScreen(Kind kind, qint64 semId, QWidget* parent)
    : ReportCriteriaScreen(windowName(kind), captionOf(kind), QString(), parent, Viewer::ReportWindow),
      m_kind(kind), m_semId(semId) {
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    load();
}

void FeeCardScreen::build() {
    reportButton()->hide(); // the runs have buttons of their own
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
    if (m_kind != Kind::Single) {
        m_cboCourse = combo("cboCourse", QStringLiteral("Class :"));
        m_cboSemester = combo("cboSemester", QStringLiteral("Sec :"));
        m_cboAdmissionType = combo("cboAdmissionType", QStringLiteral("Admission Type :"));
        if (m_kind == Kind::Former)
            m_cboSession = combo("cboSession", QStringLiteral("Session :"));
        connect(m_cboCourse, qOverload<int>(&QComboBox::activated), this, [this] { cboCourse_Click(); });
    }
    m_lstLedger = multiList("lstLedger", frame);
    m_lstLedger->setMaximumHeight(QWIDGETSIZE_MAX);
    m_lstLedger->setMinimumHeight(220);
    g->addWidget(m_lstLedger, row++, 0, 1, 2);
    m_progress = new QProgressBar(frame);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    g->addWidget(m_progress, row, 0);
    m_lblCtr = new QLabel(frame);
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
    if (m_kind == Kind::Class) {
        m_cmdOk = button("cmdOk", QStringLiteral("Ok (&Paid)"));
        m_cmdOkDue = button("cmdOkDue", QStringLiteral("Ok (Paid/&Due)"));
        m_cmdOldCard = button("cmdOldCard", QStringLiteral("&Fee Card of Upgraded Students"));
    } else if (m_kind == Kind::Former) {
        m_cmdOk = button("cmdOk", QStringLiteral("&Ok (Paid)"));
        m_cmdOkDue = button("cmdOkDue", QStringLiteral("&Ok (Paid/Due)"));
    } else {
        m_cmdOkDue = button("cmdOkDue", QStringLiteral("&Ok"));
    }
    m_cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"));
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, tools);
    if (m_cmdOk)
        connect(m_cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(m_cmdOkDue, &QPushButton::clicked, this, [this] { cmdOkDue_Click(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    if (m_cmdOldCard)
        connect(m_cmdOldCard, &QPushButton::clicked, this, [this] {
            close();
            ui::ScreenRegistry::instance().open(windowName(Kind::Former), nullptr);
        });
    resize(560, 600);
}

void FeeCardScreen::load() {
    m_lblCtr->clear();
    m_progress->setValue(m_kind == Kind::Single ? 0 : 100);
    try {
        if (m_kind != Kind::Single) {
            ui::fillCombo(m_cboAdmissionType,
                          QStringLiteral("SELECT TYPE_ID, TYPE_NAME FROM STUDENT_TYPE ORDER BY TYPE_NAME"),
                          {}, QStringLiteral("TYPE_NAME"), QStringLiteral("TYPE_ID"));
            if (m_cboAdmissionType->count() > 0)
                m_cboAdmissionType->setCurrentIndex(0);
            ui::fillCombo(
                m_cboCourse,
                QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = "
                               ":firm ORDER BY COURSE_NAME"),
                {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("COURSE_NAME"),
                QStringLiteral("COURSE_ID"));
            if (m_cboSession)
                ui::fillCombo(m_cboSession,
                              QStringLiteral("SELECT SESSION_ID, SESSION_NAME FROM SESSION_MASTER ORDER BY "
                                             "SESSION_ID DESC"),
                              {}, QStringLiteral("SESSION_NAME"), QStringLiteral("SESSION_ID"));
        } else {
            db::SqlQuery q(QStringLiteral(
                "SELECT COURSE_ID, SEMESTER_ID, HOSTELAR FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :sem"));
            q.bind(QStringLiteral(":sem"), m_semId).exec();
            if (q.next()) {
                m_enrolmentFound = true;
                m_courseId = q.integer(QStringLiteral("COURSE_ID"));
                m_sectionId = q.integer(QStringLiteral("SEMESTER_ID"));
                m_admitType = q.text(QStringLiteral("HOSTELAR"));
            }
        }
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
    fillList(
        m_lstLedger,
        QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID IN (26, 27) ORDER BY "
                       "LEDGER_NAME"),
        QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"));
}

void FeeCardScreen::cboCourse_Click() {
    if (!m_cboCourse || m_cboCourse->count() == 0)
        return;
    if (m_cboCourse->currentIndex() < 0)
        m_cboCourse->setCurrentIndex(0);
    // A failing list is passed over: the section list stays empty.
    m_cboSemester->clear();
    try {
        db::SqlQuery q(QStringLiteral("SELECT SEMESTER_ID, SEMESTER_NAME FROM SEMESTER_MASTER WHERE "
                                      "COURSE_ID = :c ORDER BY SEMESTER_NAME"));
        q.bind(QStringLiteral(":c"), ui::comboKey(m_cboCourse)).exec();
        ui::fillCombo(m_cboSemester, q, QStringLiteral("SEMESTER_NAME"), QStringLiteral("SEMESTER_ID"));
        m_cboSemester->setCurrentIndex(-1);
    } catch (const db::DbError&) {
    }
}

bool FeeCardScreen::checks() {
    if (m_kind != Kind::Single) {
        if (!ui::comboHasSelection(m_cboCourse)) {
            critical(QStringLiteral("Select Course..."));
            return false;
        }
        if (!ui::comboHasSelection(m_cboSemester)) {
            critical(QStringLiteral("Select Semester..."));
            return false;
        }
        if (m_cboSession && !ui::comboHasSelection(m_cboSession)) {
            critical(QStringLiteral("Select Session..."));
            return false;
        }
        // No student type to pick (an empty type list): refused here rather
        // than building a card of nobody.
        if (!ui::comboHasSelection(m_cboAdmissionType)) {
            critical(QStringLiteral("Select Admission Type..."));
            return false;
        }
    }
    if (tickedKeys(m_lstLedger).isEmpty()) {
        information(QStringLiteral("You have not select any Fee Head. Please select atleast One..."),
                    QStringLiteral("Invalid Fee Head"));
        return false;
    }
    return true;
}

FeeCardRequest FeeCardScreen::request(bool withDues) const {
    FeeCardRequest r;
    switch (m_kind) {
    case Kind::Class:
        r.selection = Selection::CurrentSection;
        break;
    case Kind::Single:
        r.selection = Selection::OneEnrolment;
        r.semId = m_semId;
        break;
    case Kind::Former:
        r.selection = Selection::FormerSection;
        r.sessionId = ui::comboKey(m_cboSession);
        break;
    }
    if (m_kind != Kind::Single) {
        r.sectionId = ui::comboKey(m_cboSemester);
        r.studentType = m_cboAdmissionType->currentText();
    }
    r.heads = tickedKeys(m_lstLedger);
    r.paid = r.refund = true;
    r.exempt = r.due = withDues;
    // Former students' dues, too, come from the structure of the log-in year.
    r.dueYear = session().financialYearText;
    return r;
}

void FeeCardScreen::cmdOk_Click() {
    if (checks())
        run(false);
}

void FeeCardScreen::cmdOkDue_Click() {
    if (checks())
        run(true);
}

void FeeCardScreen::run(bool withDues) {
    const FeeCardRequest r = request(withDues);
    // The run's buttons stay still until it ends.
    const QList<QPushButton*> buttons{m_cmdOk, m_cmdOkDue, m_cmdOldCard};
    for (QPushButton* b : buttons)
        if (b)
            b->setEnabled(false);
    auto enable = qScopeGuard([&] {
        for (QPushButton* b : buttons)
            if (b)
                b->setEnabled(true);
    });
    m_progress->setValue(0);
    const bool built = ui::tryReport(windowTitle(), [&] { FeeCardBuilder().build(r); });
    if (!built)
        return;
    m_progress->setValue(100);
    m_lblCtr->setText(withDues ? QStringLiteral("12") : QStringLiteral("01"));
    information(QStringLiteral("Fee Card Generated"), QStringLiteral("Fee Card"));

    const QString type = m_kind == Kind::Single ? m_admitType : m_cboAdmissionType->currentText();
    const report::ReportQuery q =
        withDues ? dueCardQuery(session().financialYearText, type) : paidCardQuery();
    ui::tryReport(windowTitle(), [&] {
        report::Report card(report::ReportLayout::load(withDues ? QStringLiteral("rptFeeCardDue")
                                                                : QStringLiteral("rptFeeCard")));
        card.setRows(report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds));
        card.document(); // a layout fault shows before any window
        presenter()(card, this);
    });
}

void registerFeeCardScreens() {
    auto& reg = ui::ScreenRegistry::instance();
    for (FeeCardScreen::Kind k : {FeeCardScreen::Kind::Class, FeeCardScreen::Kind::Former})
        reg.add(FeeCardScreen::windowName(k), [k](QWidget*) {
            ui::openOnce(FeeCardScreen::windowName(k), [k] { return new FeeCardScreen(k); });
        });
    // F6 at the fee counter: the enrolment handed over is copied at once; a
    // card still open for another student gives way to the new one.
    reg.add(FeeCardScreen::windowName(FeeCardScreen::Kind::Single), [](QWidget*) {
        static QPointer<FeeCardScreen> open;
        if (open)
            open->close();
        open = new FeeCardScreen(FeeCardScreen::Kind::Single, session().selectedSemId);
        ui::showChild(open);
    });
}

void FeeCardScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ReportCriteriaScreen::keyPressEvent(e);
}

} // namespace telvo::feecards
