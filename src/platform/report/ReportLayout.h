#pragma once
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// The layout model of a printed report: page, bands and elements. Layouts are
// read from Report/<name>.xml (see README.md beside this header), compiled in
// and overridable in the data folder. All lengths are millimetres; positions inside a
// band are measured from the band's top-left corner (the page's left margin).

namespace telvo::report {

// A report that cannot be laid out: a missing or malformed layout, a column
// the layout names but the rows do not have, a file that cannot be written.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct FontSpec {
    QString family;  // empty: the layout's default family
    double size = 0; // points; 0: the layout's default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

enum class ElementKind {
    Text,       // static text
    Field,      // a column (or a sum of columns) of the current row, or a template of columns
    TextObject, // a named text that the caller sets (title, firm name, period ...)
    Line,
    Box,
    Image,      // from a blob column, a file beside the layout, or set by the caller by name
    PageNumber, // a template with {page}, {pages}, {date}, {time}
    Summary,    // sum, count, running sum or running count over a group, the page or the report
    Subreport,  // rows of a sub-query, laid out inside the band
};

enum class ValueFormat {
    Text,   // as it stands
    Date,   // "dd-MMM-yyyy", or the element's pattern
    Money,  // whole paise shown as rupees with two decimals
    Number, // with the element's decimals
    Words,  // paise in words: "Rupees One Hundred Only"
};

enum class SummaryFunc { Sum, Count, RunningSum, RunningCount };

// Where a summary starts counting again: the whole report, each page, or each
// group of the given group column.
struct SummaryScope {
    enum Kind { Report, Page, Group } kind = Report;
    QString groupColumn; // for Group
};

struct Band;
struct Layout;

struct Element {
    ElementKind kind = ElementKind::Text;
    QRectF rect;    // x, y, w, h within the band
    QLineF line;    // for Line: both ends within the band
    QString text;   // static text, default text of a text object, page-number template, field template
    QString name;   // text object / caller image / subreport name
    QString column; // field, image or summary column; "A - B + C" sums columns
    QString file;   // image file, relative to the layout's folder
    ValueFormat format = ValueFormat::Text;
    int decimals = -1; // Number: -1 = as the value comes (2 for fractions)
    // Number: instead of fixed decimals, the places the figure needs up to this
    // many (0.9375, 30.0625, 21.5, 27); 0 = not used.
    int maxDecimals = 0;
    QString pattern; // Date: a QDate pattern instead of dd-MMM-yyyy
    bool blankWhenZero = false;
    bool separators = false; // Money/Number: Indian digit grouping 12,34,567.00
    QString prefix, suffix;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    FontSpec font;
    QColor color;          // text colour (default black)
    QColor fill;           // Box / text background; invalid = none
    double penWidth = 0.2; // Line / Box / border, mm
    double border = 0;     // text elements: frame line width, 0 = none
    bool grow = false;     // text wraps and the band grows to show it all
    // Text elements of one named list of lines (the earnings of a pay slip): a
    // line (the list's elements at one height) whose fields are all zero or
    // empty is left out, and the list's lines below it close up.
    QString list;
    // Static text that names the class or its division ("class", "section"):
    // its first word becomes the edition's word when laid out ("Class :" is
    // "Course :" in the college edition).
    QString edition;
    bool keepAspect = true; // images
    // Image of a stored picture: whose picture it is as the clerk knows its
    // row, a template of the row's columns ("{STUDENT_NAME}, Reg. No.
    // {REG_NO}") or a plain text ("the logo of {FIRM_NAME}"), for telling the
    // pictures a print cannot show.
    QString whose;
    SummaryFunc func = SummaryFunc::Sum;
    SummaryScope scope;
    // Subreport: rows are those of the named sub-query whose link columns
    // equal the current row's ("MAIN=SUB", or one name for both).
    QString linkMain, linkSub;
    std::shared_ptr<Layout> sublayout; // report header (= header), detail, report footer (= footer)
};

enum class BandKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

struct Band {
    explicit Band(BandKind k = BandKind::Detail) : kind(k) {}
    BandKind kind = BandKind::Detail;
    double height = 0;
    bool newPageAfter = false; // detail: every record on a page of its own
    // Detail: a record whose value in this column is null, blank or zero is left
    // out (a receipt lists only the heads that carry an amount).
    QString suppressColumn;
    std::vector<Element> elements;
    bool empty() const { return height <= 0 && elements.empty(); }
};

struct Group {
    QString column;
    enum class Order { Ascending, Descending, Original } order = Order::Ascending;
    bool newPage = false;      // each group starts on a new page
    bool keepTogether = false; // a group that fits on one page is not split
    bool repeatHeader = false; // the header is repeated on a page the group continues on
    Band header;
    Band footer;
};

struct SortKey {
    QString column;
    bool descending = false;
};

// Several cards (identity cards, library cards) on one sheet.
struct CardGrid {
    int across = 0;   // 0: no cards, details run down the page
    int down = 0;     // 0: as many rows as fit
    double width = 0; // one card; the detail band's height is the card's
    double gapX = 0;
    double gapY = 0;
    bool enabled() const { return across > 0; }
};

struct Layout {
    QString name;
    QString title;
    QString baseDir; // folder of the layout file; images by file name are found there
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(10, 10, 10, 10); // mm: left, top, right, bottom
    FontSpec font{QStringLiteral("Noto Sans"), 9, false, false, false};
    std::vector<SortKey> sort;
    CardGrid cards;
    // A printed document (receipt, slip, voucher, certificate) that must fit one
    // sheet of its paper, or one sheet per record or first-level group when those
    // start pages of their own: when it runs longer, everything is laid out again
    // smaller (band heights, positions down the page and font sizes), down to half size.
    bool fitOneSheet = false;
    Band reportHeader{BandKind::ReportHeader};
    Band pageHeader{BandKind::PageHeader};
    std::vector<Group> groups; // outermost first
    Band detail{BandKind::Detail};
    Band reportFooter{BandKind::ReportFooter};
    Band pageFooter{BandKind::PageFooter};

    QSizeF pageSizeMm() const; // oriented
    double bodyWidth() const { return pageSizeMm().width() - margins.left() - margins.right(); }
};

// A layout by name, shared and read-only once loaded.
class ReportLayout {
public:
    ReportLayout() : m_layout(std::make_shared<Layout>()) {}
    // A design built in code; fonts and scopes left open are filled in from the defaults.
    explicit ReportLayout(Layout layout);

    // Finds the layout "name": Report/<initials>/<name>.xml in the data folder
    // (the current firm's own copy), then Report/<name>.xml there (a copy for
    // every firm), then the layout compiled into the program. Throws
    // ReportError when none is found or the file is malformed.
    static ReportLayout load(const QString& name);
    // Parses a layout from its XML text; baseDir is where its image files lie.
    static ReportLayout fromXml(const QString& xml, const QString& baseDir = {}, const QString& name = {});
    static ReportLayout fromFile(const QString& path);
    // The file a name resolves to, in the order load() looks ("" when none);
    // "bands/<name>" finds a file of shared bands.
    static QString findFile(const QString& name);
    // The names of the layouts compiled into the program.
    static QStringList shippedNames();

    const Layout& layout() const { return *m_layout; }
    const Layout* operator->() const { return m_layout.get(); }
    QString name() const { return m_layout->name; }
    // The names of the layout's text objects (for callers and tests).
    QStringList textObjectNames() const;

private:
    std::shared_ptr<const Layout> m_layout;
};

} // namespace telvo::report
