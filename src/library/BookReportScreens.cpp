/*
 * Builds the criteria panel of four book reports and turns its state into the query shown. One
 * constructor serves them all, with the report value in m_kind deciding the captions, the lists
 * and what is shown at opening. Later GetReport reads the panel through criterion() and
 * criterionText() and passes both, with the state of the second radio button, to BookReports,
 * whose result goes to showQuery. The criteria live in m_criteria, which the constructor must fill
 * before those readers or choose() can find anything. The classes at the end only supply the data
 * for each report.
 */
#include "library/BookReportScreens.h"

#include "platform/core/Session.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace telvo::library {

namespace {

// Plain digits without group separators, whatever the locale: 12345 gives "12345".
QString countText(qint64 n) {
    return QString::number(n);
}

} // namespace

// The base is initialised before m_kind, so it reads the names from kind while they are still
// there. After the move the body must use m_kind, because the strings in kind may be empty.
BookReportScreen::BookReportScreen(BookReportKind kind, QWidget* parent)
    : ui::ReportCriteriaScreen(kind.windowName, kind.caption, kind.design, parent), m_kind(std::move(kind)) {
    using R = BookReportKind::Report;
    using C = BookReports::Criterion;
    const bool damage = m_kind.report == R::Damage;
    // Summary and damage share two differences from the stock reports: a language criterion in
    // place of the source, and author names taken from BOOK_MASTER.
    const bool withLanguage = m_kind.report == R::Summary || damage;
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    // The two radio buttons exclude each other because they share this box as parent. Their own
    // parent also keeps them independent of the criterion buttons, so one choice of each kind can
    // stand at a time.
    auto* pair = new QGroupBox(f);
    pair->setObjectName(QStringLiteral("Frame2"));
    auto* pl = new QVBoxLayout(pair);
    m_first =
        new QRadioButton(damage ? QStringLiteral("Repairable") : QStringLiteral("Books in Library"), pair);
    m_first->setObjectName(QStringLiteral("optBooks"));
    m_second =
        new QRadioButton(damage ? QStringLiteral("Permanent") : QStringLiteral("Stock in Library"), pair);
    m_second->setObjectName(QStringLiteral("optStock"));
    pl->addWidget(m_first);
    pl->addWidget(m_second);
    m_first->setChecked(true);
    g->addWidget(pair, 0, 0, 2, 1);

    // The criterion buttons and "All" join one exclusive group, so checking one clears the others.
    // criterion() relies on this when it returns the first checked one.
    auto* group = new QButtonGroup(this);
    struct Item {
        C criterion;
        const char* option;
        const char* caption;
        const char* list;
    };
    QList<Item> items{{C::Subject, "optSubject", "Subjectwise", "cboSubject"},
                      {C::Author, "optAuthor", "Authorwise", "cboAuthor"}};
    // Language and source take the same place, so the screen has five criteria either way, in
    // columns 1 to 5, with "All" and the report button in column 6.
    if (withLanguage)
        items << Item{C::Language, "optLanguage", "Language", "cboLanguage"};
    else
        items << Item{C::Source, "optSource", "Sourcewise", "cboSource"};
    items << Item{C::Publication, "optPublication", "Publicationwise", "cboPublication"}
          << Item{C::Title, "optTitle", "Titlewise", "cboTitle"};
    int col = 1;
    for (const Item& it : items) {
        auto* opt = new QRadioButton(QLatin1String(it.caption), f);
        opt->setObjectName(QLatin1String(it.option));
        auto* box = new QComboBox(f);
        box->setObjectName(QLatin1String(it.list));
        box->setEditable(true);
        // Text typed by the user may be absent from the list, and Enter does not add it there.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(150);
        group->addButton(opt);
        g->addWidget(opt, 0, col);
        g->addWidget(box, 1, col);
        // In each entry, second.first is the radio button and second.second its combo box. "All"
        // has no list and is not entered here.
        m_criteria.append({it.criterion, {opt, box}});
        ++col;
    }
    m_all = new QRadioButton(QStringLiteral("All"), f);
    m_all->setObjectName(QStringLiteral("optAll"));
    group->addButton(m_all);
    m_all->setChecked(true);
    g->addWidget(m_all, 0, col);
    g->addWidget(reportButton(), 1, col);

    // The lists: only their texts are used.
    const bool specimen = m_kind.report == R::SpecimenStock;
    for (const auto& c : m_criteria) {
        QComboBox* box = c.second.second;
        switch (c.first) {
        case C::Language:
            box->addItems({QStringLiteral("HINDI"), QStringLiteral("ENGLISH")});
            break;
        case C::Author:
            // Here the names are the distinct authors found in BOOK_MASTER, and the count merely
            // fills the key column. The stock reports list AUTHOR_MASTER instead, which can
            // include authors without books.
            if (withLanguage)
                ui::fillCombo(box,
                              QStringLiteral("SELECT AUTHOR AS AUTHOR_NAME, COUNT(BOOK_BILL_ID) AS AUTHOR_ID "
                                             "FROM BOOK_MASTER GROUP BY AUTHOR ORDER BY AUTHOR NULLS FIRST"),
                              {}, QStringLiteral("AUTHOR_NAME"), QStringLiteral("AUTHOR_ID"));
            else
                ui::fillCombo(box,
                              QStringLiteral("SELECT AUTHOR_ID, AUTHOR_NAME FROM AUTHOR_MASTER ORDER BY "
                                             "AUTHOR_NAME NULLS FIRST, AUTHOR_ID"),
                              {}, QStringLiteral("AUTHOR_NAME"), QStringLiteral("AUTHOR_ID"));
            break;
        case C::Title:
            // Grouping gives one row per title however many copies there are, and MIN supplies a
            // single key for it: copies 12, 15 and 20 of one title become one row with 12.
            ui::fillCombo(
                box,
                specimen
                    ? QStringLiteral("SELECT MIN(S_ACCESSION_NO) AS ACC_NO, BOOK_NAME FROM "
                                     "ACCESSION_MASTER_S GROUP BY BOOK_NAME ORDER BY BOOK_NAME NULLS FIRST")
                    : QStringLiteral("SELECT MIN(ACCESSION_NO) AS ACC_NO, BOOK_NAME FROM "
                                     "ACCESSION_MASTER GROUP BY BOOK_NAME ORDER BY BOOK_NAME NULLS FIRST"),
                {}, QStringLiteral("BOOK_NAME"), QStringLiteral("ACC_NO"));
            break;
        case C::Subject:
            ui::fillCombo(box,
                          QStringLiteral("SELECT SUBJECT_ID, SUBJECT_NAME FROM SUBJECT_MASTER ORDER BY "
                                         "SUBJECT_NAME NULLS FIRST, SUBJECT_ID"),
                          {}, QStringLiteral("SUBJECT_NAME"), QStringLiteral("SUBJECT_ID"));
            break;
        case C::Publication:
            ui::fillCombo(
                box,
                QStringLiteral(
                    "SELECT PUB_ID, PUB_NAME FROM PUBLICATION_MASTER ORDER BY PUB_NAME NULLS FIRST, PUB_ID"),
                {}, QStringLiteral("PUB_NAME"), QStringLiteral("PUB_ID"));
            break;
        case C::Source:
            ui::fillCombo(box,
                          QStringLiteral("SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER ORDER BY "
                                         "VENDOR_NAME NULLS FIRST, VENDOR_ID"),
                          {}, QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
            break;
        // Never reached, as m_criteria holds no entry for All; it completes the switch over the
        // enum.
        case C::All:
            break;
        }
        // Adding items to an empty combo box selects the first one, so without this the language
        // box would open showing HINDI.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }

    // The stock reports show the series' counts; the damaged list shows nothing until "Show".
    if (m_kind.report == R::Stock || m_kind.report == R::SpecimenStock) {
        setCounts();
        showQuery(BookReports::stockAtLoad(series()));
    } else if (m_kind.report == R::Summary) {
        showQuery(BookReports::summaryAtLoad(series()));
    }
}

// Worked out anew at each call, so the library series follows the institution kind of the session
// at that moment. The damaged list is queried without a series.
BillSeries BookReportScreen::series() const {
    return m_kind.report == BookReportKind::Report::SpecimenStock
               ? BillSeries::specimenBooks()
               : BillSeries::library(session().institutionKind);
}

// The counts are fetched in full before the first field is written, so a database error cannot
// leave old and new figures mixed. Only DbError is caught; other exceptions pass to the caller.
void BookReportScreen::setCounts() {
    BookReports::Counts c;
    try {
        c = BookReports::counts(series());
    } catch (const db::DbError&) {
        return; // the report still shows; the counts stay as they were
    }
    setViewText(QStringLiteral("txtTotal"), countText(c.total));
    setViewText(QStringLiteral("txtIssuedLibrary"), countText(c.libraryIssued));
    setViewText(QStringLiteral("txtIssuedBank"), countText(c.bankIssued));
    setViewText(QStringLiteral("txtIssued"), countText(c.issued));
    setViewText(QStringLiteral("txtAvailable"), countText(c.available));
}

BookReports::Criterion BookReportScreen::criterion() const {
    for (const auto& c : m_criteria)
        if (c.second.first->isChecked())
            return c.first;
    // No criterion button is checked, which means "All".
    return BookReports::Criterion::All;
}

// Scans the same entries as criterion(), so the text belongs to the criterion returned there. It
// is empty for "All".
QString BookReportScreen::criterionText() const {
    for (const auto& c : m_criteria)
        if (c.second.first->isChecked())
            return ui::comboText(c.second.second);
    return {};
}

// Sets the panel from code without running the report; the choice counts at the next GetReport. A
// criterion this screen does not have, such as Language on the stock report, changes nothing and
// the earlier choice stays.
void BookReportScreen::choose(BookReports::Criterion crit, const QString& text) {
    if (crit == BookReports::Criterion::All) {
        m_all->setChecked(true);
        return;
    }
    for (const auto& c : m_criteria)
        if (c.first == crit) {
            c.second.first->setChecked(true);
            c.second.second->setEditText(text);
        }
}

// Checks the wanted button instead of unchecking the other, since an exclusive radio button that
// is checked ignores setChecked(false).
void BookReportScreen::chooseSecond(bool second) {
    (second ? m_second : m_first)->setChecked(true);
}

void BookReportScreen::GetReport() {
    using R = BookReportKind::Report;
    // True stands for "Permanent" on the damaged list and for "Stock in Library" on the other
    // reports.
    const bool second = m_second->isChecked();
    switch (m_kind.report) {
    case R::Stock:
        // Counted again on each run, so the totals follow changes made since the screen was
        // opened.
        setCounts();
        showQuery(BookReports::stock(series(), second, criterion(), criterionText()));
        break;
    case R::SpecimenStock:
        // The specimen counts are those of the opening.
        showQuery(BookReports::stock(series(), second, criterion(), criterionText()));
        break;
    case R::Summary:
        showQuery(BookReports::summary(series(), second, criterion(), criterionText()));
        break;
    case R::Damage:
        showQuery(BookReports::damaged(second, criterion(), criterionText()));
        break;
    }
}

// The values follow the member order of BookReportKind: report, window name, caption, design. The
// report value alone selects the behaviour above; the three strings go to the base class.
rptBookStock::rptBookStock(QWidget* parent)
    : BookReportScreen({BookReportKind::Report::Stock, QStringLiteral("rptBookStock"),
                        QStringLiteral("Book Stock..."), QStringLiteral("dsrBookStock")},
                       parent) {}
rptBookSummary::rptBookSummary(QWidget* parent)
    : BookReportScreen({BookReportKind::Report::Summary, QStringLiteral("rptBookSummary"),
                        QStringLiteral("Book Summary..."), QStringLiteral("dsrBookSummary")},
                       parent) {}
rptBookDamage::rptBookDamage(QWidget* parent)
    : BookReportScreen({BookReportKind::Report::Damage, QStringLiteral("rptBookDamage"),
                        QStringLiteral("Damaged Book List..."), QStringLiteral("dsrBookDamage")},
                       parent) {}
rptBookStockSpecimen::rptBookStockSpecimen(QWidget* parent)
    : BookReportScreen({BookReportKind::Report::SpecimenStock, QStringLiteral("rptBookStockSpecimen"),
                        QStringLiteral("Specimen Book Stock..."), QStringLiteral("dsrBookStockSpecimen")},
                       parent) {}

} // namespace telvo::library
