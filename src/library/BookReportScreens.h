#pragma once
#include "library/BookReports.h"
#include "platform/ui/ReportCriteriaScreen.h"

class QComboBox;
class QRadioButton;

namespace telvo::library {

// What tells the four library report screens apart.
struct BookReportKind {
    enum class Report { Stock, Summary, Damage, SpecimenStock };
    Report report = Report::Stock;
    QString windowName, caption, design;
};

// The library report screen frame: the pair of options choosing the copies,
// one criterion with its list, "Show", and the report below. The stock
// reports show the five counts of the series and the firm heading.
class BookReportScreen : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit BookReportScreen(BookReportKind kind, QWidget* parent = nullptr);
    void GetReport() override;

    // The criterion chosen and its list.
    void choose(BookReports::Criterion c, const QString& text);
    void chooseSecond(bool second); // "Stock in Library" / "Permanent"

private:
    BookReports::Criterion criterion() const;
    QString criterionText() const;
    void setCounts();
    BillSeries series() const;

    BookReportKind m_kind;
    QRadioButton* m_first = nullptr;
    QRadioButton* m_second = nullptr;
    QList<QPair<BookReports::Criterion, QPair<QRadioButton*, QComboBox*>>> m_criteria;
    QRadioButton* m_all = nullptr;
};

class rptBookStock : public BookReportScreen {
    Q_OBJECT
public:
    explicit rptBookStock(QWidget* parent = nullptr);
};
class rptBookSummary : public BookReportScreen {
    Q_OBJECT
public:
    explicit rptBookSummary(QWidget* parent = nullptr);
};
class rptBookDamage : public BookReportScreen {
    Q_OBJECT
public:
    explicit rptBookDamage(QWidget* parent = nullptr);
};
class rptBookStockSpecimen : public BookReportScreen {
    Q_OBJECT
public:
    explicit rptBookStockSpecimen(QWidget* parent = nullptr);
};

} // namespace telvo::library
