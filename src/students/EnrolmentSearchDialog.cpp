/*
 * Runs a search dialog over controls that the derived dialog owns: attach() stores the pointers
 * and wires the events, so it comes before the other methods, which use them unchecked apart from
 * the check box. A search goes from search() through one of two fill methods to the derived
 * findStudents(), and the rows end in fillStudents(), as do those of newStudents(). Keys are later
 * read back from the grid's text, so the hidden columns are what ties a shown row to its
 * enrolment. Database errors are caught in search() and newStudents(); a fill method called
 * directly lets them through.
 */
#include "students/EnrolmentSearchDialog.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>

namespace telvo::students {

namespace {

// Every kind other than COLLEGE, compared without regard to case, gets the school wording.
bool isSchool() {
    return session().institutionKind.compare(QLatin1String("COLLEGE"), Qt::CaseInsensitive) != 0;
}

} // namespace

void EnrolmentSearchDialog::attach(QLineEdit* text, QCheckBox* sectionOnly, QComboBox* sections,
                                   QTableWidget* grid, bool firstRowCurrent, bool enterLeavesText) {
    m_text = text;
    m_chkSemester = sectionOnly;
    m_sections = sections;
    m_grid = grid;
    m_firstRowCurrent = firstRowCurrent;
    m_enterLeavesText = enterLeavesText;
    ui::installFieldBehaviour(m_text);
    // Qt asks the filter installed last first, so this dialog sees Down and Enter before any
    // filter the shared field behaviour has put on the text.
    m_text->installEventFilter(this);
    m_grid->installEventFilter(this);
    connect(m_text, &QLineEdit::editingFinished, this, [this] { m_text->setText(m_text->text().trimmed()); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { pick(); });
}

void EnrolmentSearchDialog::fillSections(bool sorted) {
    QVector<SectionEntry> all = searchSections(db::Db::main());
    // The sort is stable, so sections with equal text keep the order of the query.
    if (sorted)
        std::stable_sort(all.begin(), all.end(),
                         [](const SectionEntry& a, const SectionEntry& b) { return a.text < b.text; });
    for (const SectionEntry& s : all)
        m_sections->addItem(s.text, db::bigint(s.semesterId));
    // Qt makes the first item added to an empty combo box current; -1 takes that back, and
    // search() relies on it to see that nothing was chosen.
    m_sections->setCurrentIndex(-1);
}

void EnrolmentSearchDialog::fillStudents(const QVector<FoundEnrolment>& rows, bool newStudentsList) {
    const bool school = isSchool();
    m_grid->setRowCount(0);
    ui::setGridHeaders(m_grid,
                       {QString(), QString(), QString(), QStringLiteral("STUDENT NAME"),
                        QStringLiteral("REG NO"), school ? QStringLiteral("CLASS") : QStringLiteral("COURSE"),
                        school ? QStringLiteral("SEC") : QStringLiteral("SEM/YR"), QStringLiteral("SESSION")},
                       newStudentsList ? QList<int>{0, 0, 0, 45, 10, 10, 6, 8}
                                       : QList<int>{0, 0, 0, 40, 8, 8, 5, school ? 8 : 7});
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnHidden(c, true);
    m_grid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const FoundEnrolment& e = rows[r];
        // The order must match the headers above and the column numbers passed to
        // keyOfCurrentRow(): 0 is the student, 1 the enrolment, 2 the holder.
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
    // Without a current row keyOfCurrentRow() gives 0. Otherwise the cell made current is in
    // column 3, the first one not hidden.
    if (!m_firstRowCurrent)
        m_grid->setCurrentCell(-1, -1);
    else if (!rows.isEmpty())
        m_grid->setCurrentCell(0, 3);
}

void EnrolmentSearchDialog::FillGridOnLoad() {
    report::WaitCursor wait;
    fillStudents(findStudents(std::nullopt), false);
}

void EnrolmentSearchDialog::FillGridOnLoadChk() {
    report::WaitCursor wait;
    // With no section chosen the data is an invalid QVariant, which reads as 0 and not as "all
    // sections"; search() therefore tests the index first.
    fillStudents(findStudents(m_sections->currentData().toLongLong()), false);
}

void EnrolmentSearchDialog::search() {
    try {
        if (!m_chkSemester || !m_chkSemester->isChecked()) {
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

void EnrolmentSearchDialog::newStudents() {
    try {
        report::WaitCursor wait;
        // Takes the current firm alone: neither the typed text nor the chosen section narrows this
        // list.
        fillStudents(newStudentEnrolments(db::Db::main(), session().currentFirmId), true);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

qint64 EnrolmentSearchDialog::keyOfCurrentRow(int column) const {
    const int row = m_grid->currentRow();
    // Row 0 is a real row, so only a negative one means that none is current.
    return row < 0 ? 0 : ui::gridText(m_grid, row, column).toLongLong();
}

bool EnrolmentSearchDialog::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (obj == m_text && key == Qt::Key_Down) {
            m_grid->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Returning true ends the key here. An Enter that travels on to QDialog can click the
        // default button.
        if (obj == m_text && enter && m_enterLeavesText) {
            focusNextChild();
            return true;
        }
        if (obj == m_grid && enter) {
            pick();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

} // namespace telvo::students
