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

const char* const kHeading = R"(
  <reportheader height="19">
    <textobject name="txtFirmName" x="0" y="0" w="277" h="7" size="13" bold="true" align="center"/>
    <textobject name="txtAddress" x="0" y="7" w="277" h="5" align="center"/>
    <textobject name="txtTitle" x="0" y="12" w="277" h="6" size="11" bold="true" align="center"/>
  </reportheader>
  <pagefooter height="6">
    <pageno x="0" y="1" w="277" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>)";

const char* const kStockBody = R"(
  <pageheader height="6">
    <text x="0" y="0" w="16" h="5" bold="true">Acc. No</text>
    <text x="16" y="0" w="62" h="5" bold="true">Title</text>
    <text x="78" y="0" w="36" h="5" bold="true">Author</text>
    <text x="114" y="0" w="28" h="5" bold="true">Subject</text>
    <text x="142" y="0" w="32" h="5" bold="true">Publication</text>
    <text x="174" y="0" w="14" h="5" bold="true">Edition</text>
    <text x="188" y="0" w="34" h="5" bold="true">Supplier</text>
    <text x="222" y="0" w="18" h="5" bold="true" align="right">Rate</text>
    <text x="242" y="0" w="20" h="5" bold="true">Bill</text>
    <text x="262" y="0" w="15" h="5" bold="true">Status</text>
    <line x1="0" y1="5.5" x2="277" y2="5.5" width="0.3"/>
  </pageheader>
  <detail height="5">
    <field x="0" y="0" w="16" h="5" column="ACCESSION_CODE"/>
    <field x="16" y="0" w="62" h="5" column="book_name"/>
    <field x="78" y="0" w="36" h="5" column="author"/>
    <field x="114" y="0" w="28" h="5" column="subject_name"/>
    <field x="142" y="0" w="32" h="5" column="publication_name"/>
    <field x="174" y="0" w="14" h="5" column="edition"/>
    <field x="188" y="0" w="34" h="5" column="VENDOR_NAME"/>
    <field x="222" y="0" w="18" h="5" column="rate_unit" format="money" align="right"/>
    <field x="242" y="0" w="20" h="5">{VOUCHER_NO}/{bill_no}</field>
    <field x="262" y="0" w="15" h="5">{STATUS_BOOK}{BANK_STATUS}</field>
  </detail>
  <reportfooter height="14">
    <line x1="0" y1="0.5" x2="277" y2="0.5" width="0.3"/>
    <text x="0" y="2" w="30" h="5" bold="true">Total Books :</text>
    <textobject name="txtTotal" x="30" y="2" w="20" h="5"/>
    <text x="55" y="2" w="40" h="5" bold="true">Issued (Library) :</text>
    <textobject name="txtIssuedLibrary" x="95" y="2" w="20" h="5"/>
    <text x="120" y="2" w="42" h="5" bold="true">Issued (Book Bank) :</text>
    <textobject name="txtIssuedBank" x="162" y="2" w="20" h="5"/>
    <text x="185" y="2" w="30" h="5" bold="true">Total Issued :</text>
    <textobject name="txtIssued" x="215" y="2" w="15" h="5"/>
    <text x="232" y="2" w="28" h="5" bold="true">Available :</text>
    <textobject name="txtAvailable" x="260" y="2" w="17" h="5"/>
  </reportfooter>)";

const char* const kGroupedBody = R"(
  <pageheader height="6">
    <text x="0" y="0" w="60" h="5" bold="true">Author</text>
    <text x="60" y="0" w="90" h="5" bold="true">Title</text>
    <text x="150" y="0" w="60" h="5" bold="true">Publication</text>
    <text x="210" y="0" w="22" h="5" bold="true" align="right">Rate</text>
    <text x="236" y="0" w="22" h="5" bold="true">Medium</text>
    <text x="258" y="0" w="19" h="5" bold="true" align="right">Qty</text>
    <line x1="0" y1="5.5" x2="277" y2="5.5" width="0.3"/>
  </pageheader>
  <group column="subject_name" order="asc" repeatheader="true">
    <header height="6"><field x="0" y="0" w="200" h="6" bold="true" column="subject_name"/></header>
    <footer height="6">
      <field x="150" y="0" w="100" h="5" bold="true" align="right">Total of {subject_name}</field>
      <sum x="258" y="0" w="19" h="5" bold="true" align="right" column="QTY"/>
    </footer>
  </group>
  <detail height="5">
    <field x="0" y="0" w="60" h="5" column="author"/>
    <field x="60" y="0" w="90" h="5" column="book_name"/>
    <field x="150" y="0" w="60" h="5" column="publication_name"/>
    <field x="210" y="0" w="22" h="5" column="rate_unit" format="money" align="right"/>
    <field x="236" y="0" w="22" h="5" column="medium"/>
    <field x="258" y="0" w="19" h="5" column="QTY" align="right"/>
  </detail>
  <reportfooter height="8">
    <line x1="0" y1="0.5" x2="277" y2="0.5" width="0.3"/>
    <text x="150" y="1" w="100" h="6" bold="true" align="right">TOTAL BOOKS</text>
    <sum x="258" y="1" w="19" h="6" bold="true" align="right" column="QTY"/>
  </reportfooter>)";

QString design(const char* name, const char* title, const char* body) {
    return QStringLiteral("<report name=\"%1\" title=\"%2\"><page size=\"A4\" orientation=\"landscape\" "
                          "margins=\"10\"/><font family=\"Noto Sans\" size=\"8\"/>%3%4</report>")
        .arg(QLatin1String(name), QLatin1String(title), QLatin1String(kHeading), QLatin1String(body));
}

QString countText(qint64 n) {
    return QString::number(n);
}

} // namespace

void registerBookDesigns() {
    using report::ReportLayout;
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrBookStock"),
                                     design("dsrBookStock", "Book Stock", kStockBody));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrBookStockSpecimen"),
                                     design("dsrBookStockSpecimen", "Specimen Book Stock", kStockBody));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrBookSummary"),
                                     design("dsrBookSummary", "Book Summary", kGroupedBody));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrBookDamage"),
                                     design("dsrBookDamage", "Damaged Book List", kGroupedBody));
}

BookReportScreen::BookReportScreen(BookReportKind kind, QWidget* parent)
    : ui::ReportCriteriaScreen(kind.windowName, kind.caption, kind.design, parent), m_kind(std::move(kind)) {
    using R = BookReportKind::Report;
    using C = BookReports::Criterion;
    const bool damage = m_kind.report == R::Damage;
    const bool withLanguage = m_kind.report == R::Summary || damage;
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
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

    auto* group = new QButtonGroup(this);
    struct Item {
        C criterion;
        const char* option;
        const char* caption;
        const char* list;
    };
    QList<Item> items{{C::Subject, "optSubject", "Subjectwise", "cboSubject"},
                      {C::Author, "optAuthor", "Authorwise", "cboAuthor"}};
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
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(150);
        group->addButton(opt);
        g->addWidget(opt, 0, col);
        g->addWidget(box, 1, col);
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
            if (withLanguage)
                ui::fillCombo(box,
                              QStringLiteral("SELECT AUTHOR AS AUTHOR_NAME, COUNT(BOOK_BILL_ID) AS AUTHOR_ID "
                                             "FROM BOOK_MASTER GROUP BY AUTHOR ORDER BY AUTHOR"),
                              {}, QStringLiteral("AUTHOR_NAME"), QStringLiteral("AUTHOR_ID"));
            else
                ui::fillCombo(
                    box,
                    QStringLiteral("SELECT AUTHOR_ID, AUTHOR_NAME FROM AUTHOR_MASTER ORDER BY AUTHOR_NAME"),
                    {}, QStringLiteral("AUTHOR_NAME"), QStringLiteral("AUTHOR_ID"));
            break;
        case C::Title:
            ui::fillCombo(box,
                          specimen
                              ? QStringLiteral("SELECT MIN(S_ACCESSION_NO) AS ACC_NO, BOOK_NAME FROM "
                                               "ACCESSION_MASTER_S GROUP BY BOOK_NAME ORDER BY BOOK_NAME")
                              : QStringLiteral("SELECT MIN(ACCESSION_NO) AS ACC_NO, BOOK_NAME FROM "
                                               "ACCESSION_MASTER GROUP BY BOOK_NAME ORDER BY BOOK_NAME"),
                          {}, QStringLiteral("BOOK_NAME"), QStringLiteral("ACC_NO"));
            break;
        case C::Subject:
            ui::fillCombo(
                box,
                QStringLiteral("SELECT SUBJECT_ID, SUBJECT_NAME FROM SUBJECT_MASTER ORDER BY SUBJECT_NAME"),
                {}, QStringLiteral("SUBJECT_NAME"), QStringLiteral("SUBJECT_ID"));
            break;
        case C::Publication:
            ui::fillCombo(box,
                          QStringLiteral("SELECT PUB_ID, PUB_NAME FROM PUBLICATION_MASTER ORDER BY PUB_NAME"),
                          {}, QStringLiteral("PUB_NAME"), QStringLiteral("PUB_ID"));
            break;
        case C::Source:
            ui::fillCombo(
                box, QStringLiteral("SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER ORDER BY VENDOR_NAME"),
                {}, QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
            break;
        case C::All:
            break;
        }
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

BillSeries BookReportScreen::series() const {
    return m_kind.report == BookReportKind::Report::SpecimenStock
               ? BillSeries::specimenBooks()
               : BillSeries::library(session().institutionKind);
}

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
    return BookReports::Criterion::All;
}

QString BookReportScreen::criterionText() const {
    for (const auto& c : m_criteria)
        if (c.second.first->isChecked())
            return c.second.second->currentText();
    return {};
}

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

void BookReportScreen::chooseSecond(bool second) {
    (second ? m_second : m_first)->setChecked(true);
}

void BookReportScreen::GetReport() {
    using R = BookReportKind::Report;
    const bool second = m_second->isChecked();
    switch (m_kind.report) {
    case R::Stock:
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
