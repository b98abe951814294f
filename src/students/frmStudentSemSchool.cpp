/*
 * Moves the students of one class, section and session to a new section and session, for the
 * school and the college edition. Choosing a course fills the section lists, and choosing a
 * current section proposes the next one. Ok lists the enrolments and remembers the three keys it
 * listed them for; clicks in the last column mark those left out. Upgrade refuses a list whose
 * keys no longer match the choices, asks for confirmation, and hands the unmarked enrolments to
 * ClassUpgrade in one call. After success both the choices and the list are cleared.
 */
#include "students/frmStudentSemSchool.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenFit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::students {

namespace {

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;
using Answer = MessageService::Answer;

const QString kUpgradeModule = QStringLiteral("CLASS UPGRADATION");
const QString kCaption = QStringLiteral("Student Upgradation...");
const QColor kPink(255, 195, 230);
// Column of the "*" that leaves a student out. It follows the seven text cells, 0 to 6, that
// cmdFillClick writes, and must match the last heading in clearGrid.
constexpr int kMarkColumn = 7;

void tell(const QString& text, Icon icon = Icon::None, const QString& title = QString()) {
    messages().show(text, title, icon, Buttons::Ok);
}

} // namespace

// Shared by both editions; the public constructors only fix the edition. It decides the object
// name, the labels, the course query and whether the new-section list is filled here or per
// course.
frmStudentSemSchool::frmStudentSemSchool(UpgradeEdition edition, QWidget* parent)
    : QWidget(parent), m_edition(edition) {
    const bool school = edition == UpgradeEdition::School;
    setObjectName(school ? QStringLiteral("frmStudentSemSchool") : QStringLiteral("frmStudentSemChange"));
    setWindowTitle(kCaption);
    resize(1000, 620);

    auto* frame = new QGroupBox(this);
    // Editable, so a clerk can type to find an entry, while NoInsert keeps typed text from
    // becoming a list entry. The screen's checks therefore ask for a real selection and not just
    // for text.
    auto combo = [frame](const char* name) {
        auto* c = new QComboBox(frame);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(230);
        return c;
    };
    auto button = [frame](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), frame);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    m_course = combo("cboCourse");
    m_currentSession = combo("cboCurrentSess");
    m_currentSection = combo("cboCurrentSem");
    m_newSession = combo("cboNewSession");
    m_newSection = combo("cboNewSem");
    m_fill = button("cmdFill", "&Ok");
    m_update = button("cmdUpdate", "&Upgrade");
    m_close = button("cmdClose", "&Close");
    auto* hint = new QLabel(QStringLiteral("Click in Pink Column to Exclude any student from list."), frame);

    auto* g = new QGridLayout(frame);
    // Both label sets keep the same order, because the layout below takes them by index: labels[2]
    // stands beside m_currentSection and labels[4] beside m_newSection.
    const QStringList labels =
        school ? QStringList{QStringLiteral("Current Class :"), QStringLiteral("Current Session :"),
                             QStringLiteral("Current Section :"), QStringLiteral("New Session :"),
                             QStringLiteral("New Class :")}
               : QStringList{QStringLiteral("Course :"), QStringLiteral("Current Session :"),
                             QStringLiteral("Current Semester :"), QStringLiteral("New Session :"),
                             QStringLiteral("New Semester :")};
    g->addWidget(new QLabel(labels[0], frame), 0, 0);
    g->addWidget(m_course, 0, 1);
    g->addWidget(new QLabel(labels[1], frame), 1, 0);
    g->addWidget(m_currentSession, 1, 1);
    g->addWidget(new QLabel(labels[2], frame), 2, 0);
    g->addWidget(m_currentSection, 2, 1);
    m_fill->setMinimumSize(60, 60);
    g->addWidget(m_fill, 0, 2, 3, 1);
    g->addWidget(hint, 0, 3, 1, 2);
    g->addWidget(new QLabel(labels[3], frame), 1, 3);
    g->addWidget(m_newSession, 1, 4);
    g->addWidget(new QLabel(labels[4], frame), 2, 3);
    g->addWidget(m_newSection, 2, 4);
    g->addWidget(m_update, 1, 5);
    g->addWidget(m_close, 2, 5);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("vsCombo"));
    ui::makeListGrid(m_grid);
    m_grid->verticalHeader()->setVisible(false);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    v->addWidget(m_grid, 1);

    // The lists depend on each other in a chain: the course refills the sections, and the current
    // section proposes the new one. Code that sets these combos without wanting that must block
    // their signals.
    connect(m_course, &QComboBox::currentIndexChanged, this, [this] { fillCurrentSections(); });
    connect(m_currentSection, &QComboBox::currentIndexChanged, this, [this] { proposeNewSection(); });
    connect(m_fill, &QPushButton::clicked, this, &frmStudentSemSchool::cmdFillClick);
    connect(m_update, &QPushButton::clicked, this, &frmStudentSemSchool::cmdUpdateClick);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // Clicks in the other columns just select the row and leave the marks alone.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kMarkColumn)
            markRow(row);
    });

    // clearGrid also writes the headings, so the empty grid shows its columns before the first Ok.
    OnLoad();
    clearGrid();
    // The lists; a failure is told by the fill itself and leaves that list short.
    if (school)
        ui::fillCombo(m_course,
                      QStringLiteral("SELECT COURSE_NAME, COURSE_ID FROM COURSE_MASTER ORDER BY COURSE_ID"),
                      {}, QStringLiteral("COURSE_NAME"), QStringLiteral("COURSE_ID"));
    else
        ui::fillCombo(
            m_course,
            QStringLiteral("SELECT UNIVERSITY_MASTER.UNIVERSITY_INI || ' - ' || COURSE_MASTER.COURSE_NAME "
                           "AS UC, COURSE_MASTER.COURSE_ID FROM COURSE_MASTER INNER JOIN "
                           "UNIVERSITY_MASTER ON COURSE_MASTER.UNIVERSITY_ID = "
                           "UNIVERSITY_MASTER.UNIVERSITY_ID WHERE UNIVERSITY_MASTER.UNIVERSITY_ID = :firm "
                           "ORDER BY UNIVERSITY_MASTER.UNIVERSITY_INI NULLS FIRST, COURSE_MASTER.COURSE_NAME "
                           "NULLS FIRST, COURSE_MASTER.COURSE_ID"),
            {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("UC"),
            QStringLiteral("COURSE_ID"));
    // The college edition leaves this list empty here; fillCurrentSections fills it once a course
    // is chosen.
    if (school)
        ui::fillCombo(
            m_newSection,
            QStringLiteral("SELECT COURSE_MASTER.COURSE_NAME || '-' || SEMESTER_MASTER.SEMESTER_NAME AS "
                           "C_S, SEMESTER_MASTER.SEMESTER_ID FROM COURSE_MASTER INNER JOIN "
                           "SEMESTER_MASTER ON COURSE_MASTER.COURSE_ID = SEMESTER_MASTER.COURSE_ID "
                           "ORDER BY COURSE_MASTER.COURSE_ID, SEMESTER_MASTER.SEMESTER_NAME NULLS FIRST, "
                           "SEMESTER_MASTER.SEMESTER_ID"),
            {}, QStringLiteral("C_S"), QStringLiteral("SEMESTER_ID"));
    // Both session lists come from the same query, highest SESSION_ID first.
    for (QComboBox* c : {m_currentSession, m_newSession})
        ui::fillCombo(
            c, QStringLiteral("SELECT SESSION_NAME, SESSION_ID FROM SESSION_MASTER ORDER BY SESSION_ID DESC"),
            {}, QStringLiteral("SESSION_NAME"), QStringLiteral("SESSION_ID"));
    // Reset once more after the fills: Qt makes the first item added to an empty combo current, so
    // a list could otherwise open with a choice the clerk never made.
    OnLoad();
    ui::centerForm(this);
}

// Blanks the five choices but keeps the lists behind them. It does not touch the grid, so both
// callers pair it with clearGrid.
void frmStudentSemSchool::OnLoad() {
    for (QComboBox* c : {m_course, m_currentSession, m_currentSection, m_newSession, m_newSection}) {
        // Blocked so that blanking the course or the current section does not set off the refill
        // and the proposal connected to them.
        QSignalBlocker block(c);
        c->setCurrentIndex(-1);
        // When the index is already -1 the line above changes nothing, so text typed without a
        // match has to be cleared on its own.
        c->setEditText(QString());
    }
    // The constructor calls this before the window is shown, when there is no focus to place.
    if (isVisible())
        m_close->setFocus();
}

// Refills the section lists for the chosen course. Without a selected course it returns early and
// leaves the lists as they were.
void frmStudentSemSchool::fillCurrentSections() {
    if (!ui::comboHasSelection(m_course))
        return;
    const QString sql =
        QStringLiteral("SELECT COURSE_MASTER.COURSE_NAME || '-' || SEMESTER_MASTER.SEMESTER_NAME AS C_S, "
                       "SEMESTER_MASTER.SEMESTER_ID FROM COURSE_MASTER INNER JOIN SEMESTER_MASTER "
                       "ON COURSE_MASTER.COURSE_ID = SEMESTER_MASTER.COURSE_ID "
                       "WHERE SEMESTER_MASTER.COURSE_ID = :course ORDER BY SEMESTER_MASTER.SEMESTER_NAME "
                       "NULLS FIRST, SEMESTER_MASTER.SEMESTER_ID");
    const QVariantMap binds{{QStringLiteral(":course"), db::bigint(ui::comboKey(m_course))}};
    {
        // Without the block, an entry that becomes current during the fill would run
        // proposeNewSection and change the new section. The inner braces end the block, so the
        // clerk's own choice is heard again.
        QSignalBlocker block(m_currentSection);
        ui::fillCombo(m_currentSection, sql, binds, QStringLiteral("C_S"), QStringLiteral("SEMESTER_ID"));
        m_currentSection->setCurrentIndex(-1);
    }
    // In the school edition the new-section list holds the sections of all classes from the
    // constructor on, so a change of course leaves it alone.
    if (m_edition == UpgradeEdition::College) {
        // The college moves students only within their course.
        QSignalBlocker block(m_newSection);
        ui::fillCombo(m_newSection, sql, binds, QStringLiteral("C_S"), QStringLiteral("SEMESTER_ID"));
        m_newSection->setCurrentIndex(-1);
    }
}

// Looks up the section that follows the current one and selects it as the target. For example, if
// section 12 has NEXT_SEMESTER_ID 13, entry 13 is selected. A database error is passed over
// quietly because the clerk can still choose by hand, and cmdUpdateClick insists on a choice.
void frmStudentSemSchool::proposeNewSection() {
    if (!ui::comboHasSelection(m_currentSection))
        return;
    try {
        const QVariant next = db::SqlQuery::scalar(
            QStringLiteral("SELECT NEXT_SEMESTER_ID FROM SEMESTER_MASTER WHERE SEMESTER_ID = :s"),
            {{QStringLiteral(":s"), db::bigint(ui::comboKey(m_currentSection))}});
        // Only a proposal: an empty or unknown next section leaves the choice as it is.
        if (!next.isNull())
            ui::selectComboItem(m_newSection, next.toLongLong());
    } catch (const db::DbError&) {
    }
}

// Empties the list and forgets what it was listed for. The headings must stay in the order of the
// cells written by cmdFillClick; the untitled column 1 holds the enrolment key that
// chosenEnrolments reads back.
void frmStudentSemSchool::clearGrid() {
    m_grid->setRowCount(0);
    ui::setGridHeaders(m_grid,
                       {QStringLiteral("SNO"), QString(), QStringLiteral("REG NO"), QStringLiteral("NAME"),
                        QStringLiteral("F NAME"), QStringLiteral("SESSION"),
                        m_edition == UpgradeEdition::School ? QStringLiteral("SEC") : QStringLiteral("SEM"),
                        QStringLiteral("XX")},
                       {2, 0, 5, 65, 45, 2, 20, 0});
    // The keys go back to 0 together with the rows, so the grid and the keys it was listed for
    // never disagree.
    m_listedCourse = m_listedSection = m_listedSession = 0;
}

// Tells the clerk what is missing and puts the focus there. Callers join these checks with ||, so
// the first missing choice ends the chain and one message is shown at a time.
bool frmStudentSemSchool::requireChosen(QComboBox* combo, const QString& message) {
    if (ui::comboHasSelection(combo))
        return true;
    tell(message);
    combo->setFocus();
    return false;
}

// Lists the enrolments for the three current choices and records those choices for cmdUpdateClick.
// The new session and section are not needed yet, so they are not checked here.
void frmStudentSemSchool::cmdFillClick() {
    if (!requireChosen(m_course, QStringLiteral("Select Class!!!")) ||
        !requireChosen(m_currentSession, QStringLiteral("Select Existing Session of Students!!!")) ||
        !requireChosen(m_currentSection, QStringLiteral("Select Existing Section/Sem of Students!!!")))
        return;
    // Declared outside the block, which ends the wait cursor before the messages below while the
    // rows stay available for the empty check.
    QVector<UpgradeCandidate> rows;
    {
        report::WaitCursor wait;
        setWindowTitle(kCaption);
        // Cleared before the query, so a failed or empty listing leaves no old rows behind and the
        // listed keys at 0.
        clearGrid();
        try {
            rows = upgradeCandidates(db::Db::main(), m_edition, ui::comboKey(m_course),
                                     ui::comboKey(m_currentSection), ui::comboKey(m_currentSession));
        } catch (const db::DbError& e) {
            handleError(e.toAppError(kCaption));
            return;
        }
        m_grid->setRowCount(rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const UpgradeCandidate& c = rows[i];
            // Cell order is column order. The running number starts at 1, so row 0 shows "1", and
            // column 1 carries the enrolment key.
            const QStringList cells{QString::number(i + 1),
                                    QString::number(c.semId),
                                    c.regNo,
                                    c.studentName,
                                    c.fatherName,
                                    c.sessionName,
                                    c.sectionName};
            for (int col = 0; col < cells.size(); ++col)
                ui::setGridText(m_grid, i, col, cells[col]);
            // An enrolment that has ended (a TC, a drop-out...) starts marked:
            // the clerk unmarks it only on purpose.
            ui::setGridText(m_grid, i, kMarkColumn, c.excluded ? QStringLiteral("*") : QString());
            // The text is set first: QTableWidget::item gives null for a cell that has no item
            // yet.
            m_grid->item(i, kMarkColumn)->setBackground(kPink);
        }
    }
    if (rows.isEmpty()) {
        tell(QStringLiteral("No Data"), Icon::Information);
        return;
    }
    // Reached only after a listing with rows. These are the keys that cmdUpdateClick compares with
    // the choices at the moment of the upgrade.
    m_listedCourse = ui::comboKey(m_course);
    m_listedSection = ui::comboKey(m_currentSection);
    m_listedSession = ui::comboKey(m_currentSession);
    tell(QStringLiteral("Records Uploaded"), Icon::Information);
    tell(QStringLiteral("Click in Pink Column to Exclude any student from list."), Icon::Information,
         QStringLiteral("Hint!!!"));
}

// Flips one row between marked and unmarked: "*" becomes a blank, and a blank or empty cell
// becomes "*". As this is a public method, the row is checked against the grid first.
void frmStudentSemSchool::markRow(int row) {
    if (row < 0 || row >= m_grid->rowCount())
        return;
    const bool marked = ui::gridText(m_grid, row, kMarkColumn).trimmed() == QLatin1String("*");
    ui::setGridText(m_grid, row, kMarkColumn, marked ? QStringLiteral(" ") : QStringLiteral("*"));
    m_grid->item(row, kMarkColumn)->setBackground(kPink);
}

// Gives the keys from column 1 of the unmarked rows. With keys 11, 12 and 13 listed and the second
// row marked, the result is 11, 13. With all rows marked it is empty.
QVector<qint64> frmStudentSemSchool::chosenEnrolments() const {
    QVector<qint64> out;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (ui::gridText(m_grid, r, kMarkColumn) != QLatin1String("*"))
            out << ui::gridText(m_grid, r, 1).toLongLong();
    return out;
}

// Goes from the cheapest check to the final step: rights, the five choices, a list that still
// matches them, the confirmation, and then the run. A refusal at any of these checks returns with
// the list and the choices as they were.
void frmStudentSemSchool::cmdUpdateClick() {
    // The third argument names what is being upgraded, as the course, a hyphen and the current
    // session. It is built before the choices are checked, so either part can be blank.
    if (!rights::allowed(kUpgradeModule, rights::Open,
                         ui::comboText(m_course).trimmed() + QLatin1Char('-') +
                             ui::comboText(m_currentSession)))
        return;
    if (!requireChosen(m_course, QStringLiteral("Select Course!!!")) ||
        !requireChosen(m_currentSession, QStringLiteral("Select Existing Session of Students!!!")) ||
        !requireChosen(m_currentSection, QStringLiteral("Select Existing Section/Sem of Students!!!")) ||
        !requireChosen(m_newSession, QStringLiteral("Select New Session for Students!!!")) ||
        !requireChosen(m_newSection, QStringLiteral("Select New Section/Sem for Students!!!")))
        return;
    // The grid must be the list of the class, section and session now chosen:
    // a list left from other choices would move the wrong students.
    if (m_grid->rowCount() == 0 || ui::comboKey(m_course) != m_listedCourse ||
        ui::comboKey(m_currentSection) != m_listedSection ||
        ui::comboKey(m_currentSession) != m_listedSession) {
        tell(QStringLiteral(
                 "The class, section or session was changed after Ok. Press Ok to list its students "
                 "first."),
             Icon::Warning);
        return;
    }
    const QString nl = QStringLiteral("\r\n");
    const QString question =
        QStringLiteral("You are upgrading Students of ") + nl + nl + QLatin1Char(' ') +
        ui::comboText(m_currentSection) + QLatin1Char('(') + ui::comboText(m_currentSession) +
        QLatin1Char(')') + nl + nl + QStringLiteral(" to ") + nl + nl + QLatin1Char(' ') +
        ui::comboText(m_newSection) + QLatin1Char('(') + ui::comboText(m_newSession) + QLatin1Char(')') + nl +
        nl + QStringLiteral("Press 'Yes' if you are sure of your selection.") + nl + nl +
        QStringLiteral("No further corrections will be possible.");
    // The same question is put three times, and a single answer other than Yes ends the upgrade
    // before anything is written.
    for (int i = 0; i < 3; ++i)
        if (messages().show(question, QStringLiteral("Warning!!!"), Icon::Question, Buttons::YesNo) !=
            Answer::Yes)
            return;
    // Session first, then section. Both are plain keys, so swapping them would still compile.
    const UpgradeTarget target{ui::comboKey(m_newSession), ui::comboKey(m_newSection)};
    try {
        // Declared inside the try, so it is destroyed before a catch block runs and the error is
        // shown without the wait cursor.
        report::WaitCursor wait;
        setWindowTitle(kCaption + QStringLiteral("Records Left : ") + QString::number(m_grid->rowCount()));
        ClassUpgrade(db::Db::main(), m_edition).run(chosenEnrolments(), target);
    } catch (const db::DbError& e) {
        setWindowTitle(kCaption);
        handleError(e.toAppError(kCaption));
        return; // the list and its marks stay for another try
    }
    setWindowTitle(kCaption);
    // Reached only when the run did not throw.
    OnLoad();
    clearGrid(); // a finished list is never offered for a second run
}

// Escape goes through the Close button, so the key and the button take the same path.
void frmStudentSemSchool::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        m_close->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::students
