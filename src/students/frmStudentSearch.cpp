#include "students/frmStudentSearch.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace telvo::students {

namespace {

bool isSchool() {
    return session().institutionKind.compare(QLatin1String("COLLEGE"), Qt::CaseInsensitive) != 0;
}

frmStudentSearch::Runner& runner() {
    static frmStudentSearch::Runner r;
    return r;
}

using report::WaitCursor;

} // namespace

frmStudentSearch::frmStudentSearch(QWidget* parent, const StudentSearchPolicy& policy)
    : QDialog(parent), m_policy(policy) {
    setObjectName(policy.windowName);
    setWindowTitle(QStringLiteral("Student Search..."));
    resize(760, 460);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblTop"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtSearch"));
    m_search = new QPushButton(QStringLiteral("     &Search"), this);
    m_search->setObjectName(QStringLiteral("cmdSearch"));
    m_chkSemester = new QCheckBox(QStringLiteral("Semester"), this);
    m_chkSemester->setObjectName(QStringLiteral("chkSemester"));
    m_sections = new QComboBox(this);
    m_sections->setObjectName(QStringLiteral("cboSearchSem"));
    m_sections->setMinimumWidth(200);
    m_new = new QPushButton(QStringLiteral("New Students"), this);
    m_new->setObjectName(QStringLiteral("cmdNew"));
    m_close = new QPushButton(QStringLiteral("&X"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("vsCombo"));
    ui::makeListGrid(m_grid);
    m_grid->verticalHeader()->setVisible(false);
    for (QPushButton* b : {m_search, m_new, m_close}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* top = new QGridLayout;
    top->addWidget(m_hint, 0, 0, 1, 5);
    top->addWidget(m_text, 1, 0, 1, 2);
    top->addWidget(m_search, 1, 2);
    top->addWidget(m_new, 1, 3);
    top->addWidget(m_close, 1, 4);
    top->addWidget(m_chkSemester, 2, 0);
    top->addWidget(m_sections, 2, 1, 1, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(m_grid, 1);

    const bool school = isSchool();
    m_hint->setText(
        school ? QStringLiteral("Type Few Characters of Name/Reg No/Class/Sec/Session to Search...")
               : QStringLiteral("Type Few Characters of Name/Reg No/Course/Sem/Session to Search..."));
    if (school)
        m_chkSemester->setText(QStringLiteral("Section"));

    ui::installFieldBehaviour(m_text);
    m_text->installEventFilter(this);
    m_grid->installEventFilter(this);
    connect(m_text, &QLineEdit::editingFinished, this, [this] { m_text->setText(m_text->text().trimmed()); });
    connect(m_search, &QPushButton::clicked, this, &frmStudentSearch::search);
    connect(m_new, &QPushButton::clicked, this, &frmStudentSearch::newStudents);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { pick(); });

    // Opening: the section list and the first search; a failure leaves its part empty.
    try {
        QVector<SectionEntry> sections = searchSections(db::Db::main());
        if (m_policy.sortSections)
            std::stable_sort(sections.begin(), sections.end(),
                             [](const SectionEntry& a, const SectionEntry& b) { return a.text < b.text; });
        for (const SectionEntry& s : sections)
            m_sections->addItem(s.text, QVariant::fromValue<qlonglong>(s.semesterId));
        m_sections->setCurrentIndex(-1);
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), windowTitle());
    }
    try {
        FillGridOnLoad();
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), windowTitle());
    }
    ui::centerForm(this);
}

void frmStudentSearch::fill(const QVector<FoundEnrolment>& rows, bool newStudentsList) {
    const bool school = isSchool();
    const QStringList headers{QString(),
                              QString(),
                              QString(),
                              QStringLiteral("STUDENT NAME"),
                              QStringLiteral("REG NO"),
                              school ? QStringLiteral("CLASS") : QStringLiteral("COURSE"),
                              school ? QStringLiteral("SEC") : QStringLiteral("SEM/YR"),
                              QStringLiteral("SESSION")};
    const QList<int> spaces = newStudentsList ? QList<int>{0, 0, 0, 45, 10, 10, 6, 8}
                                              : QList<int>{0, 0, 0, 40, 8, 8, 5, school ? 8 : 7};
    m_grid->setRowCount(0);
    ui::setGridHeaders(m_grid, headers, spaces);
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnHidden(c, true);
    m_grid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const FoundEnrolment& e = rows[r];
        const QStringList cells{QString::number(e.studentId),
                                QString::number(e.semId),
                                QString::number(e.holder),
                                e.studentName,
                                e.regNo,
                                e.className,
                                e.section,
                                e.session};
        for (int c = 0; c < cells.size(); ++c)
            ui::setGridText(m_grid, r, c, cells[c]);
    }
    if (!rows.isEmpty())
        m_grid->setCurrentCell(0, 3);
}

void frmStudentSearch::FillGridOnLoad() {
    WaitCursor wait;
    fill(searchEnrolments(db::Db::main(), m_text->text(), session().currentFirmId, std::nullopt,
                          m_policy.excludedStatuses),
         false);
}

void frmStudentSearch::FillGridOnLoadChk() {
    WaitCursor wait;
    fill(searchEnrolments(db::Db::main(), m_text->text(), session().currentFirmId,
                          m_sections->currentData().toLongLong(), m_policy.excludedStatuses),
         false);
}

void frmStudentSearch::search() {
    try {
        if (!m_chkSemester->isChecked()) {
            FillGridOnLoad();
            return;
        }
        if (m_sections->currentIndex() < 0) {
            messages().show(QStringLiteral("Select Section/Sem..."), QString(), MessageService::Icon::None,
                            MessageService::Buttons::Ok);
            return;
        }
        FillGridOnLoadChk();
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

void frmStudentSearch::newStudents() {
    try {
        WaitCursor wait;
        fill(newStudentEnrolments(db::Db::main(), session().currentFirmId), true);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

void frmStudentSearch::pick() {
    const int row = m_grid->currentRow();
    // A pick on an empty list hands back no enrolment.
    auto key = [this, row](int c) { return row < 0 ? 0 : ui::gridText(m_grid, row, c).toLongLong(); };
    FoundEnrolment e;
    e.studentId = key(0);
    e.semId = key(1);
    e.holder = key(2);
    if (row >= 0) {
        e.studentName = ui::gridText(m_grid, row, 3);
        e.regNo = ui::gridText(m_grid, row, 4);
        e.className = ui::gridText(m_grid, row, 5);
        e.section = ui::gridText(m_grid, row, 6);
        e.session = ui::gridText(m_grid, row, 7);
    }
    m_picked = e;
    session().selectedStudentId = e.studentId;
    session().selectedSemId = e.semId;
    session().selectedAllTransection = e.holder;
    accept();
}

bool frmStudentSearch::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (obj == m_text && k->key() == Qt::Key_Down) {
            m_grid->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (obj == m_grid && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            pick();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

std::optional<FoundEnrolment> frmStudentSearch::choose(QWidget* owner, const StudentSearchPolicy& policy) {
    if (runner())
        return runner()(owner, policy);
    frmStudentSearch dlg(owner, policy);
    dlg.exec();
    return dlg.picked();
}

void frmStudentSearch::setRunner(Runner r) {
    runner() = std::move(r);
}

} // namespace telvo::students
