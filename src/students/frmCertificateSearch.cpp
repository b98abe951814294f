/*
 * Builds and runs the search dialog for transfer and character certificates, with m_kind deciding
 * the captions, the list and the printed layout. The constructor hands its widgets to the base
 * class through attach and then fills the list. Picking and printing read their keys back from
 * hidden columns of the current row, so the column order of the grid must stay in step with the
 * numbers used in pick and print. Printing turns the key into a report through certificateReport
 * and passes it to the function kept by shower, or to the standard report window when none is set.
 */
#include "students/frmCertificateSearch.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "students/StudentReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::students {

namespace {

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;
using report::WaitCursor;

// The test is against COLLEGE alone, ignoring case, so an empty or unfamiliar institution kind
// also gets the school wording.
bool isSchool() {
    return session().institutionKind.compare(QLatin1String("COLLEGE"), Qt::CaseInsensitive) != 0;
}

// Holds the one replacement for the report window, shared by the whole program and created empty
// on first use. It is returned by reference so that setShower can assign to it and print can test
// it.
CertificateSearch::Shower& shower() {
    static CertificateSearch::Shower s;
    return s;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& colour = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the search
    // box or the list would then click one of them.
    b->setAutoDefault(false);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    if (!colour.isEmpty())
        b->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour));
    return b;
}

} // namespace

// Picks one of four layouts from the two flags: Character with hindi set gives rptCCHindi,
// Transfer without it gives rptTC. The key must match the kind, because a TC_ID and a SEM_ID are
// both plain numbers and a mix-up would not be noticed here.
report::Report certificateReport(CertificateKind kind, bool hindi, qint64 key) {
    const bool tc = kind == CertificateKind::Transfer;
    const QString layout = tc ? (hindi ? QStringLiteral("rptTCHindi") : QStringLiteral("rptTC"))
                              : (hindi ? QStringLiteral("rptCCHindi") : QStringLiteral("rptCC"));
    report::Report r(report::ReportLayout::load(layout));
    // One query object carries the SQL, its binds and the picture queries, so the rows and the
    // pictures come from the same key.
    const ReportQuery q = tc ? transferCertificateQuery(key) : characterCertificateQuery(key);
    r.setRows(report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds));
    r.setPictures(db::Db::main(), q.pictures);
    return r;
}

void CertificateSearch::setShower(Shower s) {
    shower() = std::move(s);
}

CertificateSearch::CertificateSearch(CertificateKind kind, QWidget* parent)
    : EnrolmentSearchDialog(parent), m_kind(kind) {
    const bool tc = kind == CertificateKind::Transfer;
    const bool school = isSchool();
    setObjectName(tc ? QStringLiteral("frmStudentSearchTC") : QStringLiteral("frmStudentSearchCC"));
    setWindowTitle(tc ? QStringLiteral("Student Transfer Certificate...")
                      : QStringLiteral("Student Character Certificate..."));
    resize(820, 480);

    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setAutoFillBackground(true);
    frame->setStyleSheet(QStringLiteral("#Frame1 { background-color: rgb(192,192,255); }"));
    auto* hint = new QLabel(frame);
    hint->setObjectName(QStringLiteral("lblTop"));
    hint->setText(tc ? QStringLiteral("Type Few Characters of Name/Reg No/Class/TC No. to Search...")
                  : school
                      ? QStringLiteral("Type Few Characters of Name/Reg No/Class/Sec/Session to Search...")
                      : QStringLiteral("Type Few Characters of Name/Reg No/Course/Sem/Session to Search..."));
    auto* text = new QLineEdit(frame);
    text->setObjectName(QStringLiteral("txtSearch"));
    auto* searchButton =
        button(frame, "cmdSearch", tc ? QStringLiteral("      &Search") : QStringLiteral("     &Search"));
    const QString what = tc ? QStringLiteral("TC") : QStringLiteral("CC");
    auto* printButton = button(frame, "cmdPrint", QStringLiteral("   Print &%1 (English)").arg(what),
                               QStringLiteral("rgb(255,255,128)"));
    auto* printHindi =
        button(frame, "cmdPrintTChin", QStringLiteral("   &Print &%1 (Regional Font)").arg(what),
               QStringLiteral("rgb(255,255,128)"));
    const QString tip = tc ? QStringLiteral("Print Transfer Certificate...")
                           : QStringLiteral("Print Character Certificate...");
    printButton->setToolTip(tip);
    printHindi->setToolTip(tip);
    auto* close = button(frame, "cmdClose", QStringLiteral("&X"), QStringLiteral("rgb(255,0,0)"));

    auto* top = new QGridLayout(frame);
    top->addWidget(hint, 0, 0, 1, 6);
    top->addWidget(text, 1, 0, 1, 2);
    top->addWidget(searchButton, 1, 2);
    top->addWidget(printButton, 1, 3);
    top->addWidget(printHindi, 1, 4);
    top->addWidget(close, 1, 5);
    // Both stay null for the transfer search, which has no section filter, and are passed on to
    // attach that way.
    QCheckBox* sectionOnly = nullptr;
    QComboBox* sections = nullptr;
    if (!tc) {
        sectionOnly = new QCheckBox(ui::sectionWord(), frame);
        sectionOnly->setObjectName(QStringLiteral("chkSemester"));
        sections = new QComboBox(frame);
        sections->setObjectName(QStringLiteral("cboSearchSem"));
        sections->setEditable(true);
        // The box is editable for typing a section, and NoInsert keeps the typed text from
        // becoming a new entry when Enter is pressed.
        sections->setInsertPolicy(QComboBox::NoInsert);
        sections->setMinimumWidth(200);
        auto* newButton =
            button(frame, "cmdNew", QStringLiteral("New Students"), QStringLiteral("rgb(255,192,255)"));
        top->addWidget(sectionOnly, 2, 0);
        top->addWidget(sections, 2, 1, 1, 2);
        top->addWidget(newButton, 2, 3);
        connect(newButton, &QPushButton::clicked, this, &CertificateSearch::newStudents);
    }
    auto* grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("vsCombo"));
    ui::makeListGrid(grid);
    grid->verticalHeader()->setVisible(false);

    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    v->addWidget(grid, 1);

    // The widgets must be attached before the first fill below, since filling works through m_grid
    // and m_text.
    attach(text, sectionOnly, sections, grid, false, true);
    connect(searchButton, &QPushButton::clicked, this, &CertificateSearch::search);
    connect(printButton, &QPushButton::clicked, this, [this] { print(false); });
    connect(printHindi, &QPushButton::clicked, this, [this] { print(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // A database error is reported here rather than leaving the constructor, so the dialog still
    // opens, with whatever part of the list was filled. During construction a virtual call reaches
    // this class's FillGridOnLoad and not an override in a further derived class.
    try {
        if (m_sections)
            fillSections(false);
        FillGridOnLoad();
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
    ui::centerForm(this);
}

// Rebuilds the transfer list from nothing. Columns 0 to 2 hold the student, enrolment and
// certificate keys, column 3 the name and column 4 the registration number; pick and print read
// them by these numbers, so a moved column must be changed there too.
void CertificateSearch::fillCertificates(const QVector<FoundCertificate>& rows) {
    m_grid->setRowCount(0);
    ui::setGridHeaders(m_grid,
                       {QString(), QString(), QString(), QStringLiteral("STUDENT NAME"),
                        QStringLiteral("REG NO"), QStringLiteral("CLASS"), QStringLiteral("TC NUMBER")},
                       {0, 0, 0, 35, 8, 22, 5});
    // A hidden column keeps its cell text, which lets the keys travel with their row without being
    // shown.
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnHidden(c, true);
    m_grid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const FoundCertificate& f = rows[r];
        const QStringList cells{QString::number(f.studentId),
                                QString::number(f.semId),
                                QString::number(f.tcId),
                                f.studentName,
                                f.regNo,
                                f.classText,
                                f.tcNumber};
        for (int c = 0; c < cells.size(); ++c)
            ui::setGridText(m_grid, r, c, cells[c]);
    }
    // No row is current until the user picks one.
    m_grid->setCurrentCell(-1, -1);
}

// Character certificates use the list of the base class; transfer certificates are searched and
// laid out here, limited to the current firm and the text in the search box. The wait cursor lasts
// until the function returns, also when the query throws.
void CertificateSearch::FillGridOnLoad() {
    if (m_kind != CertificateKind::Transfer) {
        EnrolmentSearchDialog::FillGridOnLoad();
        return;
    }
    WaitCursor wait;
    fillCertificates(searchCertificates(db::Db::main(), m_text->text(), session().currentFirmId));
}

// Gives the base class the students for a character certificate, using the same search text and
// firm as the transfer list and passing the section on unchanged.
QVector<FoundEnrolment> CertificateSearch::findStudents(std::optional<qint64> section) {
    return searchCharacterStudents(db::Db::main(), m_text->text(), session().currentFirmId, section);
}

// The transfer branch accepts the dialog even with no current row, leaving m_pickedTc empty, so
// the caller sees the same result as after a cancel. The character branch never closes the dialog.
void CertificateSearch::pick() {
    const int row = m_grid->currentRow();
    if (m_kind == CertificateKind::Transfer) {
        if (row >= 0) {
            // Only the three keys and the name are filled in; regNo, classText and tcNumber keep
            // their default values, so a caller that needs them must look them up by key.
            FoundCertificate c;
            c.studentId = keyOfCurrentRow(0);
            c.semId = keyOfCurrentRow(1);
            c.tcId = keyOfCurrentRow(2);
            c.studentName = ui::gridText(m_grid, row, 3);
            m_pickedTc = c;
        } else {
            m_pickedTc.reset();
        }
        accept();
        return;
    }
    // An earlier pick is dropped, so pickedEnrolment cannot report a row that is no longer
    // current.
    if (row < 0) {
        m_pickedStudent.reset();
        return;
    }
    FoundEnrolment e;
    e.studentId = keyOfCurrentRow(0);
    e.semId = keyOfCurrentRow(1);
    // In the student list the third hidden column is the holder, where the transfer list has the
    // certificate key.
    e.holder = keyOfCurrentRow(2);
    e.studentName = ui::gridText(m_grid, row, 3);
    m_pickedStudent = e;
}

// Asks for confirmation, builds the report and shows it. Refusals and failures end in a message,
// and the dialog stays open in every case.
void CertificateSearch::print(bool hindi) {
    const bool tc = m_kind == CertificateKind::Transfer;
    const QString title = QStringLiteral("%1 Print (%2)")
                              .arg(tc ? QStringLiteral("TC") : QStringLiteral("CC"),
                                   hindi ? QStringLiteral("Regional Font") : QStringLiteral("English"));
    // Column 2 is the TC_ID and column 1 the SEM_ID, which are the keys certificateReport expects
    // for the two kinds.
    const qint64 key = keyOfCurrentRow(tc ? 2 : 1);
    if (key <= 0) {
        messages().show(tc ? QStringLiteral("You have not selected any TC Number to Print...")
                           : QStringLiteral("You have not selected any Student to Print..."),
                        title, Icon::Critical, Buttons::Ok);
        return;
    }
    const int row = m_grid->currentRow();
    // All three values go into a single arg call, which replaces the markers in one pass; a name
    // that happens to contain %3 is therefore printed as it is.
    const QString question =
        QStringLiteral("Do you want to print %1 of\n\n'%2 (%3)'")
            .arg(tc ? QStringLiteral("TC") : QStringLiteral("CC"), ui::gridText(m_grid, row, 3).trimmed(),
                 ui::gridText(m_grid, row, 4).trimmed());
    if (messages().show(question, title, Icon::Warning, Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    try {
        // The optional lets the report outlive the inner block, whose end restores the normal
        // cursor before a window opens.
        std::optional<report::Report> r;
        {
            WaitCursor wait;
            r.emplace(certificateReport(m_kind, hindi, key));
            r->document(); // a fault of the layout shows before any window
        }
        // The report is a local passed by reference, so a replacement must have finished with it
        // when it returns.
        if (shower())
            shower()(*r, this);
        else
            report::showReport(*r, this);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    } catch (const report::ReportError& e) {
        // Layout faults carry no database error number, hence the 0 in the log.
        appendErrorLog(0, e.message(), windowTitle());
        messages().show(e.message(), title, Icon::Critical, Buttons::Ok);
    }
}

// The dialog lives on the stack and the pick is returned by value, so nothing refers to the dialog
// after it is gone. An accepted dialog can still give an empty result, when no row was current.
std::optional<FoundCertificate> frmStudentSearchTC::pickCertificate(QWidget* owner) {
    frmStudentSearchTC dlg(owner);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.pickedCertificate();
}

} // namespace telvo::students
