/*
 * Builds the shared rows of a fee screen on request, fills them from the database and checks what
 * was picked. A derived screen first calls the add methods, which create the controls, then the
 * load methods, and the checks before a run. Controls that were not asked for stay null, and the
 * class, section and session code tests for that, so one set of methods serves screens with
 * different rows. The admission type and fee-head lists are used without such a test, so addCombos
 * must come before loadCombos and checkAdmissionType, and addFeeHeads before loadFeeHeads and
 * checkFeeHeads.
 */
#include "feecards/FeeRunScreen.h"

#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"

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
#include <QVBoxLayout>

namespace telvo::feecards {

FeeRunScreen::FeeRunScreen(const QString& windowName, const QString& caption, QWidget* parent)
    : ReportCriteriaScreen(windowName, caption, QString(), parent, Viewer::ReportWindow) {
    // Closing destroys the screen, so a pointer to it kept elsewhere goes stale after Esc.
    setAttribute(Qt::WA_DeleteOnClose);
    reportButton()->hide(); // the runs have buttons of their own
}

void FeeRunScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        // The key is used up here and does not reach the base class.
        return;
    }
    ReportCriteriaScreen::keyPressEvent(e);
}

// Label and list share one row, because row is raised only with the second cell: called with row
// 2, it fills cells (2,0) and (2,1) and leaves row at 3 for the caller's next control.
QComboBox* FeeRunScreen::addCombo(QGridLayout* g, int& row, const char* name, const QString& label) {
    QGroupBox* frame = criteria();
    auto* c = new QComboBox(frame);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(220);
    g->addWidget(new QLabel(label, frame), row, 0);
    g->addWidget(c, row++, 1);
    return c;
}

// Started at row 0 with class, section and session, this uses rows 0 to 3 and leaves row at 4.
// With neither asked for, the admission type alone takes row 0 and row ends at 1.
void FeeRunScreen::addCombos(QGridLayout* g, int& row, bool classAndSection, const QString& courseLabel,
                             const QString& sectionLabel, bool withSession) {
    if (classAndSection) {
        m_cboCourse = addCombo(g, row, "cboCourse", courseLabel);
        m_cboSemester = addCombo(g, row, "cboSemester", sectionLabel);
        // The activated signal comes from a choice by the user, not from filling the list or
        // setting its index in code. A screen that wants sections at opening has to call
        // cboCourse_Click itself.
        connect(m_cboCourse, qOverload<int>(&QComboBox::activated), this, [this] { cboCourse_Click(); });
    }
    m_cboAdmissionType = addCombo(g, row, "cboAdmissionType", QStringLiteral("Admission Type :"));
    if (withSession)
        m_cboSession = addCombo(g, row, "cboSession", QStringLiteral("Session :"));
}

void FeeRunScreen::addFeeHeads() {
    m_lstLedger = multiList("lstLedger", criteria());
    // QWIDGETSIZE_MAX is Qt's value for "no limit", so the list can grow with the window. It is
    // not placed in a grid here; that is left to the caller.
    m_lstLedger->setMaximumHeight(QWIDGETSIZE_MAX);
    m_lstLedger->setMinimumHeight(220);
}

void FeeRunScreen::addProgress(QGridLayout* g, int& row, const QString& counter) {
    QGroupBox* frame = criteria();
    m_progress = new QProgressBar(frame);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // A run reports its progress as a percentage, not as a count of students.
    m_progress->setRange(0, 100);
    // The row is not raised yet, since the counter goes into column 1 of the same row.
    g->addWidget(m_progress, row, 0);
    m_lblCtr = new QLabel(counter, frame);
    m_lblCtr->setObjectName(QStringLiteral("lblCtr"));
    QFont big = m_lblCtr->font();
    big.setPointSize(24);
    big.setBold(true);
    m_lblCtr->setFont(big);
    g->addWidget(m_lblCtr, row++, 1);
}

QPushButton* FeeRunScreen::toolButton(const char* name, const QString& text) {
    if (!m_tools) {
        m_tools = new QGroupBox(QStringLiteral("Tools..."), this);
        m_tools->setObjectName(QStringLiteral("Frame2"));
        // A layout constructed with a widget installs itself on it, so no pointer needs keeping;
        // it is reached again through m_tools->layout().
        new QHBoxLayout(m_tools);
        // The cast holds only while the screen's outer layout is a QVBoxLayout. Index 1 makes the
        // frame the second item from the top.
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_tools);
    }
    auto* b = new QPushButton(text, m_tools);
    b->setObjectName(QLatin1String(name));
    m_tools->layout()->addWidget(b);
    return b;
}

void FeeRunScreen::loadCombos() {
    ui::fillCombo(m_cboAdmissionType,
                  QStringLiteral("SELECT TYPE_ID, TYPE_NAME FROM STUDENT_TYPE ORDER BY TYPE_NAME, TYPE_ID"),
                  {}, QStringLiteral("TYPE_NAME"), QStringLiteral("TYPE_ID"));
    // With no admission types in the table the index stays at -1, and checkAdmissionType then
    // refuses the run.
    if (m_cboAdmissionType->count() > 0)
        m_cboAdmissionType->setCurrentIndex(0);
    if (m_cboCourse)
        ui::fillCombo(m_cboCourse,
                      QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = "
                                     ":firm ORDER BY COURSE_NAME NULLS FIRST, COURSE_ID"),
                      {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("COURSE_NAME"),
                      QStringLiteral("COURSE_ID"));
    if (m_cboSession)
        ui::fillCombo(
            m_cboSession,
            QStringLiteral("SELECT SESSION_ID, SESSION_NAME FROM SESSION_MASTER ORDER BY SESSION_ID DESC"),
            {}, QStringLiteral("SESSION_NAME"), QStringLiteral("SESSION_ID"));
}

void FeeRunScreen::loadFeeHeads() {
    fillList(
        m_lstLedger,
        QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID IN (26, 27) ORDER BY "
                       "LEDGER_NAME, LEDGER_ID"),
        QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"));
}

void FeeRunScreen::cboCourse_Click() {
    // addCombos creates the class and section lists together, so the null test on the first covers
    // both.
    if (!m_cboCourse || m_cboCourse->count() == 0)
        return;
    if (m_cboCourse->currentIndex() < 0)
        m_cboCourse->setCurrentIndex(0);
    // Emptied before the query runs, so a failure cannot leave the sections of the class picked
    // earlier.
    m_cboSemester->clear();
    try {
        db::SqlQuery q(QStringLiteral("SELECT SEMESTER_ID, SEMESTER_NAME FROM SEMESTER_MASTER WHERE "
                                      "COURSE_ID = :c ORDER BY SEMESTER_NAME NULLS FIRST, SEMESTER_ID"));
        q.bind(QStringLiteral(":c"), ui::comboKey(m_cboCourse)).exec();
        ui::fillCombo(m_cboSemester, q, QStringLiteral("SEMESTER_NAME"), QStringLiteral("SEMESTER_ID"));
        // Nothing is preselected, so checkClassSection keeps asking until the user picks a section
        // of the new class.
        m_cboSemester->setCurrentIndex(-1);
    } catch (const db::DbError&) {
    }
}

// Stops at the first list without a choice, so the user sees one message at a time. A list the
// screen does not have counts as passed.
bool FeeRunScreen::checkClassSection() {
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
    return true;
}

bool FeeRunScreen::checkAdmissionType() {
    // Without an admission type no structure row can match: refused rather
    // than a report or card of nobody.
    if (!ui::comboHasSelection(m_cboAdmissionType)) {
        critical(QStringLiteral("Select Admission Type..."));
        return false;
    }
    return true;
}

bool FeeRunScreen::checkFeeHeads() {
    if (tickedKeys(m_lstLedger).isEmpty()) {
        information(QStringLiteral("You have not select any Fee Head. Please select atleast One..."),
                    QStringLiteral("Invalid Fee Head"));
        return false;
    }
    return true;
}

void FeeRunScreen::information(const QString& text, const QString& title) {
    messages().show(text, title, MessageService::Icon::Information, MessageService::Buttons::Ok);
}

void FeeRunScreen::critical(const QString& text) {
    messages().show(text, QString(), MessageService::Icon::Critical, MessageService::Buttons::Ok);
}

// Holds plain pointers without owning them: the buttons must outlive this object.
FeeRunScreen::ButtonsHeld::ButtonsHeld(QList<QPushButton*> buttons) : m_buttons(std::move(buttons)) {
    for (QPushButton* b : m_buttons)
        if (b)
            b->setEnabled(false);
}

// Runs on each way out of the scope, an early return or an exception included. It enables each
// non-null button whatever its state was before the hold.
FeeRunScreen::ButtonsHeld::~ButtonsHeld() {
    for (QPushButton* b : m_buttons)
        if (b)
            b->setEnabled(true);
}

} // namespace telvo::feecards
