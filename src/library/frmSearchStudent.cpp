/*
 * Lists the book bank vouchers of the current firm and hands back the key of the one picked.
 * search() reads the vouchers with one query, filtered by section in the SQL and by the typed
 * beginning in code, and writes each voucher's keys into hidden columns of its grid row. pick()
 * reads the voucher key back from that row, stores it and accepts the dialog, so the caller gets
 * it from chosenVoucher() after the dialog closes. The event filter adds the keyboard route: Down
 * goes from the text to the grid, and Enter in the grid picks.
 */
#include "library/frmSearchStudent.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::library {

frmSearchStudent::frmSearchStudent(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSearchStudent"));
    setWindowTitle(QStringLiteral("Search Student..."));
    auto* root = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Search By..."), this);
    auto* g = new QGridLayout(frame);
    auto* label = new QLabel(QStringLiteral("Type Your Text Here"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    m_text = new QLineEdit(frame);
    m_text->setObjectName(QStringLiteral("txtSearch"));
    m_text->setMaxLength(100);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), frame);
    searchButton->setObjectName(QStringLiteral("cmdSearch"));
    m_check = new QCheckBox(ui::sectionWord(), frame);
    m_check->setObjectName(QStringLiteral("chkSemester"));
    m_sections = new QComboBox(frame);
    m_sections->setObjectName(QStringLiteral("cboSearchSem"));
    m_sections->setMinimumWidth(160);
    auto* close = new QPushButton(QStringLiteral("&X"), frame);
    close->setObjectName(QStringLiteral("cmdClose"));
    g->addWidget(label, 0, 0);
    g->addWidget(m_text, 0, 1);
    g->addWidget(searchButton, 0, 2);
    g->addWidget(m_check, 1, 0);
    g->addWidget(m_sections, 1, 1);
    g->addWidget(close, 1, 2);
    root->addWidget(frame);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("vsCombo"));
    ui::makeListGrid(m_grid);
    m_grid->verticalHeader()->hide();
    root->addWidget(m_grid, 1);
    resize(900, 520);

    connect(searchButton, &QPushButton::clicked, this, [this] { search(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pick(row); });
    // Trims the box when editing ends, so the text on screen is the one that search() compares.
    connect(m_text, &QLineEdit::editingFinished, this, [this] { m_text->setText(m_text->text().trimmed()); });
    ui::installFieldBehaviour(m_text);
    m_grid->installEventFilter(this);
    m_text->installEventFilter(this);
    ui::fillCombo(m_sections,
                  QStringLiteral("SELECT X.SEMESTER_ID, C.COURSE_NAME || '-' || X.SEMESTER_NAME AS C_S FROM "
                                 "SEMESTER_MASTER X INNER JOIN COURSE_MASTER C ON C.COURSE_ID = X.COURSE_ID "
                                 "WHERE C.UNIVERSITY_ID = :firm ORDER BY C.COURSE_NAME NULLS FIRST, "
                                 "X.SEMESTER_NAME NULLS FIRST, X.SEMESTER_ID"),
                  {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("C_S"),
                  QStringLiteral("SEMESTER_ID"));
    // No section is preselected, so ticking the box without choosing one is caught in search() and
    // not silently taken as the first section.
    m_sections->setCurrentIndex(-1);
    // Runs once with an empty text and the box unticked, so the dialog opens with all the vouchers
    // the query gives. The grid and the section list must exist by now.
    search();
}

bool frmSearchStudent::search() {
    // Zero stands for no section filter. The missing choice is refused before the grid is cleared,
    // so the earlier list stays on screen.
    qint64 section = 0;
    if (m_check->isChecked()) {
        if (!ui::comboHasSelection(m_sections)) {
            messages().show(QStringLiteral("Select Class"), QString(), MessageService::Icon::None);
            return false;
        }
        section = ui::comboKey(m_sections);
    }
    // Only the captions of the third and fourth columns depend on the kind of institution; the
    // data and the column order are the same for both.
    const bool school = session().institutionKind.compare(QLatin1String("SCHOOL"), Qt::CaseInsensitive) == 0;
    m_grid->clearContents();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(10);
    ui::setGridHeaders(m_grid,
                       {QStringLiteral("NAME"), QStringLiteral("REG NO"),
                        school ? QStringLiteral("CLASS") : QStringLiteral("COURSE"),
                        school ? QStringLiteral("SEC") : QStringLiteral("SEM"), QStringLiteral("VOUCHER"),
                        QStringLiteral("DATE"), QString(), QString(), QString(), QString()},
                       {55, 15, 20, 20, 15, 15, 0, 0, 0, 0});
    // Columns 6 to 9 hold the student, enrolment and voucher keys and ALL_TRANSECTION. They are
    // hidden but not left out, because pick() reads the voucher key from column 8.
    for (int c = 6; c < 10; ++c)
        m_grid->setColumnHidden(c, true);
    // The joins are inner ones, so a voucher is listed only if its enrolment, student, course and
    // semester all exist and the semester belongs to that same course. The firm is tested on the
    // course.
    QString sql = QStringLiteral(
        "SELECT M.STUDENT_ID, M.ALL_TRANSECTION, M.STUDENT_NAME, D.SEM_ID, D.REG_NO, C.COURSE_NAME, "
        "X.SEMESTER_NAME, "
        "B.BOOK_ISSUE_ID, B.VOUCHER_NO, B.VOUCHER_NO_TXT, B.ISSUE_DATE FROM BOOK_BANK_ISSUE B "
        "INNER JOIN STUDENT_SEM_DETAILS D ON D.SEM_ID = B.SEM_ID "
        "INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
        "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID "
        "INNER JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID AND X.COURSE_ID = C.COURSE_ID "
        "WHERE C.UNIVERSITY_ID = :firm");
    QVariantMap binds{{QStringLiteral(":firm"), session().currentFirmId}};
    // The condition and its bind value are added together, so the query has no :sec placeholder
    // without a value and no value without a placeholder.
    if (section) {
        sql += QStringLiteral(" AND D.SEMESTER_ID = :sec");
        binds.insert(QStringLiteral(":sec"), section);
    }
    // Vouchers without a number come last, and the issue key settles the order among equal
    // numbers.
    sql += QStringLiteral(" ORDER BY B.VOUCHER_NO DESC NULLS LAST, B.BOOK_ISSUE_ID DESC");
    // The typed beginning may match any shown value, the date as it is shown.
    const QString t = m_text->text().trimmed();
    auto begins = [&t](const QString& v) { return v.startsWith(t, Qt::CaseInsensitive); };
    // A null is shown as a star, which tells it apart from a stored empty text.
    auto orStar = [](const QVariant& v) { return v.isNull() ? QStringLiteral("*") : v.toString(); };
    try {
        db::SqlQuery q(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        int row = 0;
        while (q.next()) {
            const QDate d = q.date(QStringLiteral("ISSUE_DATE"));
            const QString date = d.isValid() ? d.toString(QStringLiteral("dd-MMM-yyyy")) : QString();
            // The filter works on these six values, before the stars are put in. Typing "05-m"
            // finds a voucher issued on 05-Mar-2024, but "mar" does not match that date, since
            // only beginnings count.
            const QStringList shown{
                q.text(QStringLiteral("STUDENT_NAME")),   q.text(QStringLiteral("REG_NO")),
                q.text(QStringLiteral("COURSE_NAME")),    q.text(QStringLiteral("SEMESTER_NAME")),
                q.text(QStringLiteral("VOUCHER_NO_TXT")), date};
            // An empty text lets every voucher through; otherwise one matching value out of the
            // six is enough.
            if (!t.isEmpty() && std::none_of(shown.begin(), shown.end(), begins))
                continue;
            // The row counter moves only for vouchers that pass the filter, so the grid has no
            // gaps.
            m_grid->insertRow(row);
            const QStringList cells{orStar(q.value(QStringLiteral("STUDENT_NAME"))),
                                    orStar(q.value(QStringLiteral("REG_NO"))),
                                    orStar(q.value(QStringLiteral("COURSE_NAME"))),
                                    orStar(q.value(QStringLiteral("SEMESTER_NAME"))),
                                    orStar(q.value(QStringLiteral("VOUCHER_NO_TXT"))),
                                    date.isEmpty() ? QStringLiteral("*") : date,
                                    q.text(QStringLiteral("STUDENT_ID")),
                                    q.text(QStringLiteral("SEM_ID")),
                                    q.text(QStringLiteral("BOOK_ISSUE_ID")),
                                    orStar(q.value(QStringLiteral("ALL_TRANSECTION")))};
            for (int c = 0; c < cells.size(); ++c)
                ui::setGridText(m_grid, row, c, cells[c]);
            ++row;
        }
        // Ends a filled list with a blank row, whose empty key cell makes pick() store 0. A search
        // that finds nothing adds no such row.
        if (row > 0) {
            m_grid->insertRow(row);
            for (int c = 0; c < 10; ++c)
                ui::setGridText(m_grid, row, c, QString());
        }
    } catch (const db::DbError& e) {
        // After a database error the rows read so far stay in the grid and the method still
        // returns true; false is kept for the missing section.
        handleError(e.toAppError());
    }
    return true;
}

// Closes the dialog as accepted in every case, so callers must treat 0 as no voucher. It results
// from a row outside the grid, such as -1 when there is no current row, and from the blank last
// row, where the empty text converts to 0.
void frmSearchStudent::pick(int row) {
    m_chosen = row >= 0 && row < m_grid->rowCount() ? ui::gridText(m_grid, row, 8).toLongLong() : 0;
    accept();
}

bool frmSearchStudent::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter is consumed here so that it does not travel on to the dialog, where it could press
        // the default button.
        if (o == m_grid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            pick(m_grid->currentRow());
            return true;
        }
        if (o == m_text && key == Qt::Key_Down) {
            m_grid->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace telvo::library
