/*
 * Lays a report out as pages of items positioned in millimetres. layoutDocument leaves out
 * suppressed rows and starts an Engine, whose constructor sorts the rows first because group
 * ranges and running totals are indexed by sorted row. paginate then walks the rows once: build
 * fills a band, putBand adds it to the page, and the members for the current page, height and open
 * groups carry the state between them. Page numbers are written last, when the count is known. A
 * subreport runs through an inner Engine whose flow gives one strip without page breaks. A layout
 * that must fit its sheets is run again at smaller scales.
 */
#include "platform/report/LayoutEngine.h"

#include "platform/core/Dates.h"
#include "platform/core/EditionCaptions.h"
#include "platform/report/Fonts.h"
#include "platform/report/Format.h"
#include "platform/report/ReportPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace telvo::report {

namespace {

// Positions are sums of doubles. The tolerance keeps a band that fits exactly from being sent to a
// new page by a rounding error.
constexpr double kEps = 0.01; // mm

// A static text naming the class or its division, its first word the edition's.
QString editionText(const Element& e) {
    // Just the value "section" picks the section word; any other edition gets the class word. The
    // word replaces everything before the first space, or the whole text when it has none.
    const QString word = e.edition == QLatin1String("section") ? ui::sectionWord() : ui::classWord();
    const qsizetype end = e.text.indexOf(QLatin1Char(' '));
    return end < 0 ? word : word + e.text.mid(end);
}

// A value that leaves its detail line out: null, blank, or a number equal to zero.
bool emptyValue(const QVariant& v) {
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong() == 0;
    case QMetaType::Double:
        return v.toDouble() == 0.0;
    default: {
        // Types without a case of their own are judged by their text: "0.00" and blanks are empty,
        // "12" and "Nil" are not.
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d == 0.0;
    }
    }
}

// A text key under which equal cell values (as grouping sees them) meet.
QString groupKey(const QVariant& v) {
    // Null has a key of its own, apart from that of an empty text. An integer 5 and a double 5.0
    // both give "N5", while the text "5" gives "S5" and forms another group.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("\x01");
    if (v.typeId() == QMetaType::QString)
        return QStringLiteral("S") + v.toString().trimmed().toUpper();
    const Number n = toNumber(v);
    if (!n.null)
        return n.integral ? QStringLiteral("N%1").arg(n.i) : QStringLiteral("N%1").arg(n.d, 0, 'g', 17);
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return QStringLiteral("S") + v.toDate().toString(Qt::ISODate);
    return QStringLiteral("S") + v.toString().trimmed().toUpper();
}

// Running totals of one summed expression, so that any range sums in O(1).
struct Prefix {
    // Each vector has one entry more than there are rows, and entry r covers the rows before r.
    // Values 10, 20, 30 give 0, 10, 30, 60, so rows 1 and 2 sum to 60 - 10 = 50.
    std::vector<qint64> i;
    std::vector<double> d;
    std::vector<int> present;
    // A single fractional row turns this off, and the sums are then read from d instead of i.
    bool integral = true;
};

// An element with its columns, templates and pictures resolved once, so that filling a row needs
// no lookup by name. It points into the layout and the bindings, which must outlive it.
struct CElem {
    const Element* e = nullptr;
    Expression expr;
    Template tmpl;
    bool useTemplate = false;
    FormatOptions fmt;
    // An index into m_prefix and not a pointer, since that vector still grows while later elements
    // are compiled.
    int prefix = -1;      // summaries
    int level = -1;       // summaries over a group: the group's level
    int imageColumn = -1; // a blob cell of the rows
    int imageKey = -1;    // the rows' key of a picture read by key
    bool imageByKey = false;
    Template whose;     // a stored picture: whose it is, from its row
    bool named = false; // the layout says whose
    QImage image;       // file or caller image
    QString fixedText;
    bool isNumber = false; // never cut
    // subreport
    const Layout* sublayout = nullptr;
    const RowSet* subRows = nullptr;
    // linkMain is a column of the main rows, linkSub one of the subreport's rows. Rows are
    // filtered only when both are set.
    int linkMain = -1, linkSub = -1;
};

struct CBand {
    const Band* band = nullptr;
    std::vector<CElem> elems;
    bool dynamic = false; // its height depends on the row (growing text, subreport)
    bool present() const { return band && !band->empty(); }
};

// A band filled for one row, in band coordinates.
struct Built {
    double height = 0;
    std::vector<PageItem> items;
    // The index counts within items of this band; putBand turns it into an index on the page.
    std::vector<std::pair<size_t, QString>> pageNumbers; // item index, template
};

// The rows that values and summaries are taken from. -1 stands for no row, which happens in an
// empty report and on a page that has no record yet.
struct Context {
    int row = -1;        // the row the band shows
    int pageFirst = -1;  // first detail row on the current page
    int lastPlaced = -1; // last detail row placed so far
};

class Engine {
public:
    // The layout, bindings and measurer are kept by reference and must live as long as the engine.
    Engine(const Layout& l, const RowSet& rows, const Bindings& b,
           const std::shared_ptr<PictureStore>& pictures, Measurer& m)
        : m_l(l), m_b(b), m_store(pictures), m_pictures(*pictures), m_m(m) {
        sortRows(rows);
        findGroups();
        compileAll();
    }

    Document paginate();
    // Lays the whole report out as one strip (a subreport); returns its height.
    double flow(double x, double y, std::vector<PageItem>& out);

private:
    const Layout& m_l;
    const Bindings& m_b;
    std::shared_ptr<PictureStore> m_store; // shared with the pages that show its pictures
    PictureStore& m_pictures;
    Measurer& m_m;
    RowSet m_rows;
    int m_n = 0;
    // The start is the first row of the group a row belongs to, the end is one past its last. Rows
    // A, A, B give starts 0, 0, 2 and ends 2, 2, 3.
    std::vector<std::vector<int>> m_gStart, m_gEnd; // [level][row]
    std::vector<Prefix> m_prefix;
    // Runs parallel to m_prefix: the key at i belongs to the totals at i.
    std::vector<QString> m_prefixKeys;
    CBand m_rh, m_ph, m_det, m_rf, m_pf;
    std::vector<CBand> m_gh, m_gf;

    // Pagination state.
    Document m_doc;
    // Set again by startPage for each page, as adding a page may move the earlier ones. For the
    // same reason m_pageNumbers holds indexes.
    Page* m_page = nullptr;
    std::vector<std::tuple<size_t, size_t, QString>> m_pageNumbers; // page, item, template
    // Measured from the top of the sheet: where the next band goes, the end of the page's headers,
    // and the line the body may not cross.
    double m_y = 0, m_bodyTop = 0, m_bodyBottom = 0;
    int m_pageFirst = -1, m_lastPlaced = -1;
    int m_open = 0; // group levels whose header is placed and footer not yet
    // The cards already placed in the current row, and the rows of cards closed on this page.
    int m_cardCol = 0, m_cardRows = 0;
    double m_cardRowHeight = 0;

    void sortRows(const RowSet& rows);
    void findGroups();
    void compileAll();
    CBand compile(const Band& b);
    int levelOf(const QString& column) const;
    int prefixFor(const QString& expr, bool count);

    Number summary(const CElem& c, const Context& ctx) const;
    ShownPicture imageOf(const CElem& c, int row);
    Built build(const CBand& cb, const Context& ctx, double width);
    double heightOf(const CBand& cb, int row, double width);
    void closeUpLists(const CBand& cb, int row, std::vector<bool>& used, std::vector<double>& lift) const;
    double bodyWidth() const { return m_l.bodyWidth(); }
    double cardWidth() const;

    // Pagination.
    void startPage(int pendingRow);
    void endPage();
    // Page breaks ask this first. A band taller than the body is then placed on a fresh page as it
    // is, without leaving an empty page behind.
    bool hasBody() const { return m_y > m_bodyTop + kEps || m_cardCol > 0; }
    void place(const CBand& cb, const Context& ctx, int pendingRow, bool mayBreak = true);
    void placeCard(const Context& ctx);
    void closeCardRow();
    void putBand(Built&& b, double x, double y);
    double groupHeight(int level, int row);
    double headerRunHeight(int level, int row);
};

// ---------------------------------------------------------------- preparation

void Engine::sortRows(const RowSet& rows) {
    // Groups are sorted on before the sort keys, because findGroups expects the rows of a group to
    // lie next to each other. The sort is stable, so rows equal in every key keep the order they
    // came in.
    const int n = rows.rowCount();
    struct Key {
        int column;
        bool desc;
        bool byFirstSeen;
        std::vector<int> firstSeen; // for groups kept in their original order
    };
    std::vector<Key> keys;
    auto column = [&](const QString& name, const char* what) {
        int c = rows.columnIndex(name);
        if (c < 0 && name.contains(QLatin1Char('.')))
            c = rows.columnIndex(name.section(QLatin1Char('.'), -1));
        // Rows without any columns pass with -1 and the key is dropped; rows that do have columns
        // must have this one.
        if (c < 0 && rows.columnCount() > 0)
            throw ReportError(QStringLiteral("The report's rows have no column %1 to %2 by")
                                  .arg(name, QLatin1String(what)));
        return c;
    };
    for (const Group& g : m_l.groups) {
        Key k{column(g.column, "group"),
              g.order == Group::Order::Descending,
              g.order == Group::Order::Original,
              {}};
        if (k.column < 0)
            continue;
        // Gives each row the index of the first row with the same key. B, A, B gets 0, 1, 0 and
        // sorts as B, B, A, so the groups come in the order they first appear.
        if (k.byFirstSeen) {
            QHash<QString, int> seen;
            k.firstSeen.resize(n);
            for (int r = 0; r < n; ++r)
                k.firstSeen[r] = *seen.insert(groupKey(rows.at(r, k.column)),
                                              seen.value(groupKey(rows.at(r, k.column)), r));
        }
        keys.push_back(std::move(k));
    }
    for (const SortKey& s : m_l.sort) {
        const int c = column(s.column, "sort");
        if (c >= 0)
            keys.push_back(Key{c, s.descending, false, {}});
    }
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    if (!keys.empty())
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (const Key& k : keys) {
                int c;
                if (k.byFirstSeen)
                    c = k.firstSeen[a] < k.firstSeen[b] ? -1 : (k.firstSeen[a] > k.firstSeen[b] ? 1 : 0);
                else
                    c = rows.compareCells(a, b, k.column);
                // The first key that tells the rows apart decides, and descending only turns the
                // comparison round. A full tie gives false, as a strict ordering must.
                if (c != 0)
                    return k.desc ? c > 0 : c < 0;
            }
            return false;
        });
    m_rows = rows.rows(order);
    m_n = n;
}

void Engine::findGroups() {
    const size_t levels = m_l.groups.size();
    m_gStart.assign(levels, std::vector<int>(m_n));
    m_gEnd.assign(levels, std::vector<int>(m_n));
    std::vector<int> cols;
    for (const Group& g : m_l.groups) {
        int c = m_rows.columnIndex(g.column);
        if (c < 0 && g.column.contains(QLatin1Char('.')))
            c = m_rows.columnIndex(g.column.section(QLatin1Char('.'), -1));
        cols.push_back(c);
    }
    for (size_t g = 0; g < levels; ++g) {
        int start = 0;
        for (int r = 0; r < m_n; ++r) {
            bool changed = r == 0;
            // A change in an outer group also starts a new inner one. Section A of class 6 after
            // section A of class 5 is a new section, though its own column is the same.
            for (size_t k = 0; k <= g && !changed; ++k)
                if (cols[k] >= 0 && !m_rows.sameCells(r - 1, r, cols[k]))
                    changed = true;
            // The end of a group is known only when the next one starts, so it is filled in
            // backwards for all its rows.
            if (changed) {
                for (int q = start; q < r; ++q)
                    m_gEnd[g][q] = r;
                start = r;
            }
            m_gStart[g][r] = start;
        }
        // No later row closes the last group, so it is closed here.
        for (int q = start; q < m_n; ++q)
            m_gEnd[g][q] = m_n;
    }
}

// Case is ignored and so is a table name before the dot, so "T.CLASS" finds a group on "CLASS". An
// unknown group throws instead of quietly summing over something else.
int Engine::levelOf(const QString& column) const {
    for (size_t g = 0; g < m_l.groups.size(); ++g) {
        const QString& c = m_l.groups[g].column;
        if (c.compare(column, Qt::CaseInsensitive) == 0 ||
            c.section(QLatin1Char('.'), -1)
                    .compare(column.section(QLatin1Char('.'), -1), Qt::CaseInsensitive) == 0)
            return int(g);
    }
    throw ReportError(
        QStringLiteral("A summary counts over the group %1, which the layout does not have").arg(column));
}

int Engine::prefixFor(const QString& text, bool count) {
    // Elements that sum the same expression share one set of totals. Sums and counts get separate
    // keys, and case or outer spaces make no difference.
    const QString key = (count ? QStringLiteral("C:") : QStringLiteral("S:")) + text.trimmed().toUpper();
    for (size_t i = 0; i < m_prefixKeys.size(); ++i)
        if (m_prefixKeys[i] == key)
            return int(i);
    Prefix p;
    // Entry 0 stays zero, so a range from the first row needs no special case and an empty report
    // still has an entry to read.
    p.i.assign(m_n + 1, 0);
    p.d.assign(m_n + 1, 0);
    p.present.assign(m_n + 1, 0);
    if (!text.trimmed().isEmpty()) {
        const Expression ex(text, m_rows);
        for (int r = 0; r < m_n; ++r) {
            const Number v = ex.number(m_rows, r);
            p.integral = p.integral && v.integral;
            p.i[r + 1] = p.i[r] + (v.null ? 0 : v.i);
            p.d[r + 1] = p.d[r] + (v.null ? 0 : v.d);
            p.present[r + 1] = p.present[r] + (ex.present(m_rows, r) ? 1 : 0);
        }
    } else {
        // A count without a column counts every row.
        for (int r = 0; r < m_n; ++r)
            p.present[r + 1] = r + 1;
    }
    m_prefix.push_back(std::move(p));
    m_prefixKeys.push_back(key);
    return int(m_prefix.size() - 1);
}

// Resolves every name of the band before the first page exists, so a missing column or an
// unreadable picture file throws at once and not halfway through the report.
CBand Engine::compile(const Band& b) {
    CBand cb;
    cb.band = &b;
    for (const Element& e : b.elements) {
        CElem c;
        c.e = &e;
        c.fmt = formatOf(e);
        c.isNumber = e.format == ValueFormat::Money || e.format == ValueFormat::Number;
        switch (e.kind) {
        case ElementKind::Text:
            c.fixedText = e.edition.isEmpty() ? e.text : editionText(e);
            break;
        case ElementKind::TextObject:
            // The caller's texts are looked up by upper-case name and replace the text in the
            // layout.
            c.fixedText = m_b.texts.contains(e.name.toUpper()) ? m_b.texts.value(e.name.toUpper()) : e.text;
            break;
        case ElementKind::Field:
            // A template in text takes precedence over the column.
            if (!e.text.isEmpty()) {
                c.useTemplate = true;
                c.tmpl = Template(e.text, m_rows);
            } else {
                c.expr = Expression(e.column, m_rows);
            }
            break;
        case ElementKind::Summary: {
            const bool count = e.func == SummaryFunc::Count || e.func == SummaryFunc::RunningCount;
            c.prefix = prefixFor(e.column, count);
            if (e.scope.kind == SummaryScope::Group)
                c.level = levelOf(e.scope.groupColumn);
            c.isNumber = true;
            break;
        }
        case ElementKind::Image:
            // The sources are tried in this order: a column of the rows or a keyed picture, then a
            // file, then a picture supplied by the caller.
            if (!e.column.isEmpty()) {
                if (!e.whose.isEmpty()) {
                    c.whose = Template(e.whose, m_rows);
                    c.named = true;
                }
                c.imageColumn = m_rows.columnIndex(e.column);
                // The store is asked for a key column only when the rows do not carry the picture
                // column themselves.
                const QString key = c.imageColumn < 0 ? m_pictures.keyColumn(e.column) : QString();
                if (!key.isEmpty()) {
                    // A picture read by key apart from the rows: the rows carry its key.
                    c.imageByKey = true;
                    c.imageKey = m_rows.columnIndex(key);
                    if (c.imageKey < 0 && m_rows.columnCount() > 0)
                        throw ReportError(QStringLiteral("The report's rows have no column %1").arg(key));
                } else if (c.imageColumn < 0 && m_rows.columnCount() > 0)
                    throw ReportError(QStringLiteral("The report's rows have no column %1").arg(e.column));
            } else if (!e.file.isEmpty()) {
                // A relative name is taken from the layout's base directory; an absolute path is
                // used as it is.
                const QString path = QDir(m_l.baseDir).filePath(e.file);
                if (!c.image.load(path))
                    throw ReportError(
                        QStringLiteral("The picture %1 of the report layout cannot be read").arg(path));
            } else {
                c.image = m_b.images.value(e.name.toUpper());
            }
            break;
        case ElementKind::Subreport: {
            c.sublayout = e.sublayout.get();
            // A subreport the caller gave no rows for keeps a null subRows, and build leaves it
            // out.
            auto it = m_b.subreports.find(e.name.toUpper());
            if (it != m_b.subreports.end()) {
                c.subRows = &it.value();
                if (!e.linkMain.isEmpty()) {
                    c.linkMain = m_rows.columnIndex(e.linkMain);
                    c.linkSub = c.subRows->columnIndex(e.linkSub);
                    if ((c.linkMain < 0 && m_rows.columnCount() > 0) ||
                        (c.linkSub < 0 && c.subRows->columnCount() > 0))
                        throw ReportError(
                            QStringLiteral("The subreport %1 is linked by a column the rows do not have")
                                .arg(e.name));
                }
            }
            cb.dynamic = true;
            break;
        }
        default:
            break;
        }
        if (e.grow)
            cb.dynamic = true;
        cb.elems.push_back(std::move(c));
    }
    return cb;
}

void Engine::compileAll() {
    m_rh = compile(m_l.reportHeader);
    m_ph = compile(m_l.pageHeader);
    for (const Group& g : m_l.groups) {
        m_gh.push_back(compile(g.header));
        m_gf.push_back(compile(g.footer));
    }
    m_det = compile(m_l.detail);
    m_rf = compile(m_l.reportFooter);
    m_pf = compile(m_l.pageFooter);
}

// ---------------------------------------------------------------- values

Number Engine::summary(const CElem& c, const Context& ctx) const {
    // Finds the range of rows from a up to but not including b, then takes the difference of two
    // running totals. The cost does not depend on the size of the group.
    const Prefix& p = m_prefix[size_t(c.prefix)];
    const Element& e = *c.e;
    const bool running = e.func == SummaryFunc::RunningSum || e.func == SummaryFunc::RunningCount;
    const bool count = e.func == SummaryFunc::Count || e.func == SummaryFunc::RunningCount;
    int a = 0, b = 0;
    if (m_n > 0) {
        // Used only to look up the group, so that a context with row -1 still reads a valid entry.
        const int row = std::clamp(ctx.row, 0, m_n - 1);
        switch (e.scope.kind) {
        case SummaryScope::Report:
            a = 0;
            // A running total stops at the row being shown; any other takes in the whole scope,
            // including rows not yet placed.
            b = running ? ctx.row + 1 : m_n;
            break;
        case SummaryScope::Group:
            a = m_gStart[size_t(c.level)][size_t(row)];
            b = running ? ctx.row + 1 : m_gEnd[size_t(c.level)][size_t(row)];
            break;
        case SummaryScope::Page:
            a = ctx.pageFirst < 0 ? 0 : ctx.pageFirst;
            // A page without records has an empty range. With pageFirst 10 and lastPlaced 14 the
            // range is 10 to 15, which is five rows.
            b = ctx.pageFirst < 0 ? 0 : (running ? ctx.row + 1 : ctx.lastPlaced + 1);
            break;
        }
        // b is limited first and a then to b, so the range can be empty but never negative.
        b = std::clamp(b, 0, m_n);
        a = std::clamp(a, 0, b);
    }
    Number n;
    // A summary over no rows is zero, not null, so it prints as zero unless the element blanks
    // zeros.
    n.null = false;
    if (count) {
        n.i = p.present[size_t(b)] - p.present[size_t(a)];
        n.d = double(n.i);
    } else if (p.integral) {
        n.i = p.i[size_t(b)] - p.i[size_t(a)];
        n.d = double(n.i);
    } else {
        n.integral = false;
        n.d = p.d[size_t(b)] - p.d[size_t(a)];
    }
    return n;
}

ShownPicture Engine::imageOf(const CElem& c, int row) {
    if (c.imageByKey)
        return c.imageKey < 0 || row < 0 || row >= m_n
                   ? ShownPicture{}
                   : m_pictures.byKey(c.e->column, m_rows.at(row, c.imageKey));
    // A picture from a file or the caller is the same on every row. The -1 tells build that it
    // does not live in the store.
    if (c.imageColumn < 0)
        return {c.image, -1, c.image.size()};
    if (row < 0 || row >= m_n)
        return {};
    const QVariant v = m_rows.at(row, c.imageColumn);
    if (v.isNull() || v.typeId() != QMetaType::QByteArray)
        return {};
    const QByteArray bytes = v.toByteArray();
    if (bytes.isEmpty())
        return {};
    return m_pictures.ofCell(c.e->column, bytes); // one stored picture for equal bytes
}

double Engine::cardWidth() const {
    if (m_l.cards.width > 0)
        return m_l.cards.width;
    // With three cards across a body of 190 mm and gaps of 5 mm, each card is (190 - 10) / 3 = 60
    // mm wide.
    const int n = std::max(1, m_l.cards.across);
    return (bodyWidth() - (n - 1) * m_l.cards.gapX) / n;
}

// Fills a band for one row: texts formatted, cut or wrapped, growing texts and
// subreports pushing down what lies below them.
Built Engine::build(const CBand& cb, const Context& ctx, double width) {
    // Works in three passes: fill every element at its place in the layout, close up the lists,
    // then shift and stretch for what has grown. The vectors below run parallel to cb.elems.
    Built out;
    const Band& band = *cb.band;
    struct Grow {
        // top and bottom are the places in the layout, extra is the element's own growth, and
        // shift is how far those above push it.
        double top, bottom, extra, shift;
    };
    std::vector<Grow> growers;
    std::vector<double> extraOf(cb.elems.size(), 0);
    std::vector<std::vector<PageItem>> subItems(cb.elems.size());
    std::vector<PageItem> items(cb.elems.size());
    std::vector<bool> used(cb.elems.size(), false);
    std::vector<QString> pageTemplates(cb.elems.size());

    for (size_t i = 0; i < cb.elems.size(); ++i) {
        const CElem& c = cb.elems[i];
        const Element& e = *c.e;
        PageItem it;
        it.source = e.column.isEmpty() ? e.name : e.column;
        it.rect = e.rect;
        auto textItem = [&](const QString& text, bool number) {
            it.kind = PageItem::Kind::Text;
            it.font = e.font;
            it.color = e.color.isValid() ? e.color : QColor(Qt::black);
            it.fill = e.fill;
            it.penWidth = e.border;
            it.flags = int(e.align);
            if (e.grow) {
                it.flags |= Qt::TextWordWrap;
                it.text = text;
                const double need =
                    text.isEmpty() ? 0 : m_m.wrappedHeight(e.font, text, e.rect.width(), int(e.align));
                // A text only ever grows its box. One needing 12 mm in a box of 5 mm adds 7 mm,
                // while a shorter one leaves the box as it is.
                if (need > e.rect.height() + kEps) {
                    extraOf[i] = need - e.rect.height();
                    it.rect.setHeight(need);
                }
            } else if (number) {
                // A number keeps all its digits and is marked as allowed to overflow, since a
                // figure cut short would be misread.
                it.text = text;
                it.overflow = true;
            } else {
                it.text = m_m.elide(e.font, text, e.rect.width());
            }
            used[i] = true;
        };
        switch (e.kind) {
        case ElementKind::Text:
        case ElementKind::TextObject:
            textItem(c.fixedText, false);
            break;
        case ElementKind::Field: {
            QString text;
            if (c.useTemplate)
                text = c.tmpl.render(m_rows, ctx.row);
            else if (ctx.row >= 0 && ctx.row < m_n)
                text = formatValue(c.expr.value(m_rows, ctx.row), c.fmt);
            textItem(text, c.isNumber);
            break;
        }
        case ElementKind::Summary:
            textItem(formatValue(summary(c, ctx).toVariant(), c.fmt), true);
            break;
        case ElementKind::PageNumber:
            textItem(e.text, false);
            // The final text is not known yet. The template is kept so that paginate can replace
            // the text once all pages exist.
            pageTemplates[i] = e.text;
            break;
        case ElementKind::Line:
            it.kind = PageItem::Kind::Line;
            it.line = e.line;
            // A line may run upwards or to the left; normalizing gives its rectangle a width and
            // height that are not negative.
            it.rect = QRectF(e.line.p1(), e.line.p2()).normalized();
            it.penWidth = e.penWidth;
            it.color = e.color.isValid() ? e.color : QColor(Qt::black);
            used[i] = true;
            break;
        case ElementKind::Box:
            it.kind = PageItem::Kind::Box;
            it.penWidth = e.penWidth;
            it.color = e.color.isValid() ? e.color : QColor(Qt::black);
            it.fill = e.fill;
            used[i] = true;
            break;
        case ElementKind::Image: {
            const ShownPicture pic = imageOf(c, ctx.row);
            // used stays false, so without a picture the element puts out nothing, not even its
            // border.
            if (pic.isNull())
                break;
            it.kind = PageItem::Kind::Image;
            it.image = pic.image;
            if (pic.stored >= 0) {
                // The item shares ownership of the store, which keeps it alive for as long as the
                // page may need to draw the picture.
                it.pictures = m_store;
                it.picture = pic.stored;
                if (c.named)
                    it.whose = c.whose.render(m_rows, ctx.row).trimmed();
            }
            it.penWidth = e.border;
            // Placed by its size as decoded, so a picture kept smaller for print
            // takes the same place; a stored one not decoded yet is placed when
            // it is drawn.
            const QSize size = pic.decodedSize.isEmpty() ? pic.image.size() : pic.decodedSize;
            if (e.keepAspect) {
                if (!size.isEmpty())
                    it.rect = placedInBox(e.rect, QSizeF(size));
                else
                    it.placeWhenDrawn = true;
            }
            used[i] = true;
            break;
        }
        case ElementKind::Subreport: {
            if (!c.subRows || !c.sublayout)
                break;
            RowSet rows = *c.subRows;
            // Only the rows whose link column matches the current row remain. Without a valid
            // current row the filter gets a null value.
            if (c.linkMain >= 0 && c.linkSub >= 0)
                rows = ctx.row >= 0 && ctx.row < m_n
                           ? c.subRows->filtered(c.linkSub, m_rows.at(ctx.row, c.linkMain))
                           : c.subRows->filtered(c.linkSub, QVariant());
            // Works on a copy, so the layout itself stays as it is. The page is made as wide as
            // the element and has no margins; flow breaks no pages, so it does not look at the
            // height of 1000.
            Layout sub = *c.sublayout;
            sub.margins = QMarginsF(0, 0, 0, 0);
            sub.pageSize = QPageSize(QSizeF(std::max(e.rect.width(), 1.0), 1000), QPageSize::Millimeter);
            sub.orientation = QPageLayout::Portrait;
            // The inner engine shares the bindings, the picture store and the measurer, and a
            // subreport inside it is built in the same way.
            Engine inner(sub, rows, m_b, m_store, m_m);
            const double h = inner.flow(e.rect.x(), e.rect.y(), subItems[i]);
            if (h > e.rect.height() + kEps)
                extraOf[i] = h - e.rect.height();
            break;
        }
        }
        items[i] = std::move(it);
        if (extraOf[i] > 0 || e.grow || e.kind == ElementKind::Subreport)
            growers.push_back(Grow{e.rect.top(), e.rect.bottom(), extraOf[i], 0});
    }

    // Lists of lines: a line whose fields are all zero or empty is left out and
    // the list's lines below it move up into its place.
    std::vector<double> lift(cb.elems.size(), 0);
    // Has to run after the loop above, because it clears used for elements that loop has filled.
    // The shifts further down are taken from the places in the layout, so they add to the lift.
    closeUpLists(cb, ctx.row, used, lift);
    for (size_t i = 0; i < cb.elems.size(); ++i) {
        items[i].rect.translate(0, -lift[i]);
        items[i].line.translate(0, -lift[i]);
    }

    // Growers lower down move by the growth of those above them.
    std::sort(growers.begin(), growers.end(), [](const Grow& a, const Grow& b) { return a.top < b.top; });
    double total = 0;
    for (size_t g = 0; g < growers.size(); ++g) {
        // Growers on top of each other add up, those side by side take the larger. One from 0 to 5
        // growing by 7, above one from 6 to 10 growing by 3, shifts the second by 7 and makes the
        // total 10.
        for (size_t h = 0; h < g; ++h)
            if (growers[h].bottom <= growers[g].top + kEps)
                growers[g].shift = std::max(growers[g].shift, growers[h].shift + growers[h].extra);
        total = std::max(total, growers[g].shift + growers[g].extra);
    }
    // An element moves only for growers that end above its top; one beside a grower stays where it
    // is.
    auto shiftFor = [&](double top) {
        double s = 0;
        for (const Grow& g : growers)
            if (g.bottom <= top + kEps && g.extra + g.shift > 0)
                s = std::max(s, g.shift + g.extra);
        return s;
    };
    // The band grows by the total but does not shrink when lines of a list are left out.
    out.height = band.height + total;
    (void)width;
    for (size_t i = 0; i < cb.elems.size(); ++i) {
        const Element& e = *cb.elems[i].e;
        // A line's position is taken from its end points, the topmost and the lowest, whichever
        // way it was drawn.
        const double top = e.kind == ElementKind::Line ? std::min(e.line.y1(), e.line.y2()) : e.rect.top();
        const double bottom =
            e.kind == ElementKind::Line ? std::max(e.line.y1(), e.line.y2()) : e.rect.bottom();
        const double shift = shiftFor(top);
        // Rules and frames that reach the band's foot stretch with it.
        const bool stretch = total > 0 && bottom >= band.height - kEps && top < band.height - kEps &&
                             (e.kind == ElementKind::Line || e.kind == ElementKind::Box);
        if (!subItems[i].empty()) {
            for (PageItem& s : subItems[i]) {
                s.rect.translate(0, shift);
                s.line.translate(0, shift);
                out.items.push_back(std::move(s));
            }
            continue;
        }
        if (!used[i])
            continue;
        PageItem it = std::move(items[i]);
        it.rect.translate(0, shift);
        it.line.translate(0, shift);
        if (stretch) {
            // The element has already moved down by shift, so only the rest of the growth is added
            // to its length.
            const double add = total - shift;
            it.rect.setBottom(it.rect.bottom() + add);
            if (e.kind == ElementKind::Line) {
                // Moves whichever end lies lower, so a line drawn upwards stretches at its start
                // point.
                if (it.line.y2() >= it.line.y1())
                    it.line.setP2(QPointF(it.line.x2(), it.line.y2() + add));
                else
                    it.line.setP1(QPointF(it.line.x1(), it.line.y1() + add));
            }
        }
        // The size before the item is added is the index the item will get.
        if (!pageTemplates[i].isEmpty())
            out.pageNumbers.emplace_back(out.items.size(), pageTemplates[i]);
        out.items.push_back(std::move(it));
    }
    return out;
}

void Engine::closeUpLists(const CBand& cb, int row, std::vector<bool>& used,
                          std::vector<double>& lift) const {
    struct Line {
        double height = 0;
        bool hasField = false, carries = false;
        double lift = 0; // how far the line moves up
        // A line is dropped only when it has a plain field and none of its fields carries a value.
        // A line of captions alone stays.
        bool kept() const { return carries || !hasField; }
    };
    std::map<QString, std::map<double, Line>> lists; // by list, then by the line's top in the band
    // Rounded to hundredths of a millimetre, so elements of one line meet under the same map key.
    // Both loops must use this function, or the second would not find the lines of the first.
    auto topOf = [](const Element& e) { return std::round(e.rect.top() * 100) / 100; };
    for (const CElem& c : cb.elems) {
        const Element& e = *c.e;
        if (e.list.isEmpty())
            continue;
        Line& l = lists[e.list.toUpper()][topOf(e)];
        l.height = std::max(l.height, e.rect.height());
        // Templates do not decide about a line, as their literal text would print even with every
        // field blank.
        if (e.kind == ElementKind::Field && !c.useTemplate) {
            l.hasField = true;
            if (row >= 0 && row < m_n && !emptyValue(c.expr.value(m_rows, row)))
                l.carries = true;
        }
    }
    for (auto& [name, lines] : lists) {
        // A line left out gives up the room down to the next line of its list.
        double up = 0;
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            const auto next = std::next(it);
            // Set before the line's own room is added, so a line moves up only for those above it.
            // With tops 10, 15 and 20 and the middle one empty, the last line moves up by 20 - 15
            // = 5.
            it->second.lift = up;
            if (!it->second.kept())
                up += next != lines.end() ? next->first - it->first : it->second.height;
        }
    }
    for (size_t i = 0; i < cb.elems.size(); ++i) {
        const Element& e = *cb.elems[i].e;
        if (e.list.isEmpty())
            continue;
        const Line& l = lists[e.list.toUpper()][topOf(e)];
        if (l.kept())
            lift[i] = l.lift;
        else
            used[i] = false;
    }
}

double Engine::heightOf(const CBand& cb, int row, double width) {
    if (!cb.present())
        return 0;
    // A band of fixed height needs no build. The others are filled completely just to learn their
    // height, which is the costly case when groups are kept together.
    if (!cb.dynamic)
        return cb.band->height;
    Context ctx;
    ctx.row = row;
    return build(cb, ctx, width).height;
}

// ---------------------------------------------------------------- pagination

void Engine::putBand(Built&& b, double x, double y) {
    // Has to come before the items are added, because the page's current item count is the offset
    // that turns the band's indexes into the page's.
    for (auto& [idx, tpl] : b.pageNumbers)
        m_pageNumbers.emplace_back(m_doc.pages.size() - 1, m_page->items.size() + idx, tpl);
    for (PageItem& it : b.items) {
        it.rect.translate(x, y);
        it.line.translate(x, y);
        m_page->items.push_back(std::move(it));
    }
}

// pendingRow is the row about to be placed, from which the page header and the repeated group
// headers take their values.
void Engine::startPage(int pendingRow) {
    m_doc.pages.emplace_back();
    m_page = &m_doc.pages.back();
    const QSizeF size = m_l.pageSizeMm();
    m_y = m_l.margins.top();
    // The footer is built only when the page ends, so its room is reserved here by its height in
    // the layout.
    m_bodyBottom = size.height() - m_l.margins.bottom() - (m_pf.present() ? m_pf.band->height : 0);
    m_pageFirst = -1;
    m_cardCol = 0;
    m_cardRows = 0;
    m_cardRowHeight = 0;
    Context ctx;
    ctx.row = m_n > 0 ? std::clamp(pendingRow, 0, m_n - 1) : -1;
    ctx.lastPlaced = m_lastPlaced;
    // The report header appears on the first page alone, above the page header, and shows the
    // first row.
    if (m_doc.pages.size() == 1 && m_rh.present()) {
        Built b = build(m_rh, Context{m_n > 0 ? 0 : -1, -1, -1}, bodyWidth());
        const double h = b.height;
        putBand(std::move(b), m_l.margins.left(), m_y);
        m_y += h;
    }
    if (m_ph.present()) {
        Built b = build(m_ph, ctx, bodyWidth());
        const double h = b.height;
        putBand(std::move(b), m_l.margins.left(), m_y);
        m_y += h;
    }
    // The open groups whose headers repeat on each page.
    for (int g = 0; g < m_open; ++g) {
        if (!m_l.groups[size_t(g)].repeatHeader || !m_gh[size_t(g)].present())
            continue;
        Context gc = ctx;
        // A repeated header is filled from the first row of its group, so its fields read the same
        // as where the group began.
        gc.row = ctx.row >= 0 ? m_gStart[size_t(g)][size_t(ctx.row)] : -1;
        Built b = build(m_gh[size_t(g)], gc, bodyWidth());
        const double h = b.height;
        putBand(std::move(b), m_l.margins.left(), m_y);
        m_y += h;
    }
    // Taken after all headers, so that hasBody does not mistake them for content.
    m_bodyTop = m_y;
}

// Run once for each page, before the next one starts. The footer's page summaries then cover the
// records from m_pageFirst to m_lastPlaced.
void Engine::endPage() {
    closeCardRow();
    if (m_pf.present()) {
        Context ctx;
        ctx.row = m_lastPlaced;
        ctx.pageFirst = m_pageFirst;
        ctx.lastPlaced = m_lastPlaced;
        Built b = build(m_pf, ctx, bodyWidth());
        const double y = m_l.pageSizeMm().height() - m_l.margins.bottom() - m_pf.band->height;
        putBand(std::move(b), m_l.margins.left(), y);
    }
}

void Engine::place(const CBand& cb, const Context& ctx, int pendingRow, bool mayBreak) {
    if (!cb.present())
        return;
    // Closes an unfinished row of cards first, so the band starts below the cards and not across
    // them.
    closeCardRow();
    Built b = build(cb, ctx, bodyWidth());
    if (mayBreak && m_y + b.height > m_bodyBottom + kEps && hasBody()) {
        endPage();
        startPage(pendingRow);
        Context again = ctx;
        again.pageFirst = m_pageFirst;
        // Built again because the new page has no first record yet, which changes what page
        // summaries in the band show.
        b = build(cb, again, bodyWidth());
    }
    const double h = b.height;
    putBand(std::move(b), m_l.margins.left(), m_y);
    m_y += h;
}

void Engine::closeCardRow() {
    // Does nothing when no row is open, so it may be called at any point. The gap is added to m_y
    // along with the height of the tallest card.
    if (m_cardCol > 0) {
        m_y += m_cardRowHeight + m_l.cards.gapY;
        m_cardCol = 0;
        ++m_cardRows;
        m_cardRowHeight = 0;
    }
}

void Engine::placeCard(const Context& ctx) {
    const double h = m_det.band->height;
    // A page break is considered only at the start of a row of cards; cards further along share a
    // height already known to fit or already accepted.
    if (m_cardCol == 0) {
        const bool full = m_l.cards.down > 0 && m_cardRows >= m_l.cards.down;
        if ((full || m_y + h > m_bodyBottom + kEps) && hasBody()) {
            endPage();
            startPage(ctx.row);
        }
    }
    Context c = ctx;
    if (m_pageFirst < 0)
        m_pageFirst = ctx.row;
    c.pageFirst = m_pageFirst;
    Built b = build(m_det, c, cardWidth());
    // With cards 60 mm wide and gaps of 5 mm the third card has m_cardCol 2 and starts 130 mm from
    // the left margin.
    const double x = m_l.margins.left() + m_cardCol * (cardWidth() + m_l.cards.gapX);
    m_cardRowHeight = std::max(m_cardRowHeight, h);
    putBand(std::move(b), x, m_y);
    if (++m_cardCol >= m_l.cards.across)
        closeCardRow();
}

// The room needed by the headers that start at this row, from the given level inwards, together
// with the first record under them.
double Engine::headerRunHeight(int level, int row) {
    double h = 0;
    for (size_t g = size_t(level); g < m_l.groups.size(); ++g)
        if (m_gStart[g][size_t(row)] == row)
            h += heightOf(m_gh[g], row, bodyWidth());
    return h + (m_l.cards.enabled() ? (m_det.present() ? m_det.band->height : 0)
                                    : heightOf(m_det, row, bodyWidth()));
}

// Adds up headers, records and footers from the row to the end of its group, inner groups
// included. Each row is charged for the headers that open at it and the footers that close at it.
double Engine::groupHeight(int level, int row) {
    const int end = m_gEnd[size_t(level)][size_t(row)];
    double h = 0;
    for (int r = row; r < end; ++r) {
        for (size_t g = size_t(level); g < m_l.groups.size(); ++g)
            if (m_gStart[g][size_t(r)] == r)
                h += heightOf(m_gh[g], r, bodyWidth());
        h += heightOf(m_det, r, bodyWidth());
        for (size_t g = m_l.groups.size(); g-- > size_t(level);)
            if (m_gEnd[g][size_t(r)] == r + 1)
                h += heightOf(m_gf[g], r, bodyWidth());
    }
    return h;
}

Document Engine::paginate() {
    const QSizeF size = m_l.pageSizeMm();
    m_doc.title = m_l.title;
    // The margins are zero here because the items' positions already include those of the layout.
    m_doc.pageLayout =
        QPageLayout(m_l.pageSize, m_l.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    startPage(0);
    // The body room as it stands on the first page; a group kept together is measured against it.
    const double freshBody = m_bodyBottom - m_bodyTop;
    const size_t levels = m_l.groups.size();
    int brokeAt = -1; // the row a new page was last started for: one break per row
    auto breakFor = [&](int r) {
        endPage();
        startPage(r);
        brokeAt = r;
    };
    for (int r = 0; r < m_n; ++r) {
        // Group headers of every level that starts a new group here.
        for (size_t g = 0; g < levels; ++g) {
            if (m_gStart[g][size_t(r)] != r)
                continue;
            const Group& grp = m_l.groups[g];
            // Counts only the outer groups as open. If a page starts now, it repeats their headers
            // and not the one about to be placed.
            m_open = int(g);
            // A new group starts a page when groups or records each have a page of their own.
            if ((grp.newPage || m_l.detail.newPageAfter) && r > 0 && brokeAt != r && hasBody()) {
                breakFor(r);
            } else if (hasBody()) {
                // A group kept together moves whole to a new page when it fits one;
                // a header never stays alone at the foot of a page.
                const double need = grp.keepTogether ? groupHeight(int(g), r) : 0;
                // The heights are worked out first and the card row closed afterwards, so that the
                // test below sees m_y beneath the last cards.
                const double run = headerRunHeight(int(g), r);
                closeCardRow();
                // A group higher than a fresh body is not moved, since it would have to break
                // there anyway.
                if ((need > 0 && m_y + need > m_bodyBottom + kEps && need <= freshBody + kEps) ||
                    m_y + run > m_bodyBottom + kEps)
                    breakFor(r);
            }
            // Made after a possible break, because startPage resets m_pageFirst.
            Context ctx{r, m_pageFirst, m_lastPlaced};
            place(m_gh[g], ctx, r);
            m_open = int(g) + 1;
        }
        m_open = int(levels);
        // The record.
        if (m_det.present()) {
            if (m_l.detail.newPageAfter && r > 0 && brokeAt != r && hasBody())
                breakFor(r);
            Context ctx{r, m_pageFirst, m_lastPlaced};
            if (m_l.cards.enabled()) {
                placeCard(ctx);
            } else {
                closeCardRow();
                // This first build only gives the height that decides about a break.
                Built b = build(m_det, ctx, bodyWidth());
                if (m_y + b.height > m_bodyBottom + kEps && hasBody()) {
                    endPage();
                    startPage(r);
                }
                if (m_pageFirst < 0)
                    m_pageFirst = r;
                ctx.pageFirst = m_pageFirst;
                // Built a second time now that pageFirst is settled: for the first record on a
                // page, a running page total would otherwise cover no rows.
                b = build(m_det, ctx, bodyWidth());
                const double h = b.height;
                putBand(std::move(b), m_l.margins.left(), m_y);
                m_y += h;
            }
        } else if (m_pageFirst < 0) {
            m_pageFirst = r;
        }
        // Set before the footers, so that page summaries in them include this record.
        m_lastPlaced = r;
        // Group footers of every level whose group ends here, innermost first.
        for (size_t g = levels; g-- > 0;) {
            if (m_gEnd[g][size_t(r)] != r + 1)
                continue;
            // The group still counts as open while its footer is placed. If the footer moves to a
            // new page, a repeating header goes above it.
            m_open = int(g) + 1;
            Context ctx{r, m_pageFirst, m_lastPlaced};
            place(m_gf[g], ctx, r);
            m_open = int(g);
        }
    }
    // No group is open after the last row, so a page started for the report footer repeats no
    // group header.
    m_open = 0;
    if (m_rf.present()) {
        Context ctx{m_n - 1, m_pageFirst, m_lastPlaced};
        place(m_rf, ctx, m_n - 1);
    }
    endPage();
    // Page numbers are known now.
    const QString pages = QString::number(m_doc.pages.size());
    const QString today = formatDate(QDate::currentDate());
    const QString now = formatTime(QTime::currentTime());
    for (auto& [page, item, tpl] : m_pageNumbers) {
        // Starts from the template and not from the item's text, which may have been cut to the
        // width with the placeholders still in it.
        QString t = tpl;
        t.replace(QLatin1String("{page}"), QString::number(page + 1));
        t.replace(QLatin1String("{pages}"), pages);
        t.replace(QLatin1String("{date}"), today);
        t.replace(QLatin1String("{time}"), now);
        m_doc.pages[page].items[item].text = t;
    }
    (void)size;
    // Hands the pages over and leaves the engine empty, so an engine paginates once.
    return std::move(m_doc);
}

double Engine::flow(double x, double y, std::vector<PageItem>& out) {
    double at = y;
    auto put = [&](const CBand& cb, int row) {
        if (!cb.present())
            return;
        // The strip counts as one page holding every row, so page summaries in a subreport run
        // over all its rows.
        Context ctx{row, 0, m_n - 1};
        Built b = build(cb, ctx, bodyWidth());
        for (PageItem& it : b.items) {
            it.rect.translate(x, at);
            it.line.translate(x, at);
            out.push_back(std::move(it));
        }
        at += b.height;
    };
    // Lays down the report header, the records and the report footer, one below the other; group
    // and page bands take no part in a strip.
    put(m_rh, m_n > 0 ? 0 : -1);
    for (int r = 0; r < m_n; ++r)
        put(m_det, r);
    put(m_rf, m_n - 1);
    return at - y;
}

} // namespace

namespace {

Document run(const Layout& layout, const RowSet& rows, const Bindings& bindings,
             const std::shared_ptr<PictureStore>& pictures) {
    // Declared before the engine, which keeps a reference to it.
    Measurer m;
    Engine e(layout, rows, bindings, pictures, m);
    return e.paginate();
}

void scaleBand(Band& b, double s) {
    b.height *= s;
    for (Element& e : b.elements) {
        // Only the vertical measures shrink. Columns keep their place and width, so the smaller
        // text still has the full width.
        e.rect = QRectF(e.rect.x(), e.rect.y() * s, e.rect.width(), e.rect.height() * s);
        e.line = QLineF(e.line.x1(), e.line.y1() * s, e.line.x2(), e.line.y2() * s);
        if (e.font.size > 0)
            e.font.size *= s;
    }
}

// The layout drawn smaller down the page: heights, positions and fonts.
Layout scaled(const Layout& l, double s) {
    Layout out = l;
    // An unset size counts as 9 here, because zero times the scale would leave the text at full
    // size.
    out.font.size = (l.font.size > 0 ? l.font.size : 9) * s;
    for (Band* b : {&out.reportHeader, &out.pageHeader, &out.detail, &out.reportFooter, &out.pageFooter})
        scaleBand(*b, s);
    for (Group& g : out.groups) {
        scaleBand(g.header, s);
        scaleBand(g.footer, s);
    }
    return out;
}

// The sheets a document may take: one, or one per record or first-level group
// when those start pages of their own.
int sheetsAllowed(const Layout& l, const RowSet& rows) {
    if (l.detail.newPageAfter)
        return std::max(1, rows.rowCount());
    if (!l.groups.empty() && l.groups.front().newPage) {
        const int c = rows.columnIndex(l.groups.front().column);
        if (c < 0)
            return 1;
        // Equal values count once even when they lie apart, since sorting brings them together
        // into one group.
        std::vector<QVariant> seen;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant& v = rows.at(r, c);
            if (std::none_of(seen.begin(), seen.end(), [&](const QVariant& x) { return sameValue(x, v); }))
                seen.push_back(v);
        }
        return std::max<int>(1, int(seen.size()));
    }
    return 1;
}

} // namespace

Document layoutDocument(const Layout& layout, const RowSet& rows, const Bindings& bindings,
                        const std::shared_ptr<PictureStore>& pictures) {
    const Layout* l = &layout;
    // Declared at this level because l may point to it until the end of the function.
    Layout withoutDetail;
    // Rows are filtered before the engine sees them, so the totals, counts and groups leave out
    // suppressed rows too.
    RowSet kept = rows;
    if (!layout.detail.suppressColumn.isEmpty()) {
        const int c = rows.columnIndex(layout.detail.suppressColumn);
        if (c < 0 && rows.columnCount() > 0)
            throw ReportError(QStringLiteral("The report %1 needs the column %2, which its rows do not have")
                                  .arg(layout.name, layout.detail.suppressColumn));
        if (c >= 0) {
            std::vector<int> keptRows;
            for (int r = 0; r < rows.rowCount(); ++r)
                if (!emptyValue(rows.at(r, c)))
                    keptRows.push_back(r);
            if (keptRows.empty() && rows.rowCount() > 0) {
                // Nothing carries an amount: the headings and totals still print
                // from the first row, without any detail line.
                keptRows.push_back(0);
                // Changed on a copy, as the caller's layout is const and may serve other reports.
                withoutDetail = layout;
                withoutDetail.detail = Band(BandKind::Detail);
                l = &withoutDetail;
            }
            kept = rows.rows(keptRows);
        }
    }
    Document doc = run(*l, kept, bindings, pictures);
    if (l->fitOneSheet) {
        const int allowed = sheetsAllowed(*l, kept);
        // Each try scales the unchanged layout, so errors do not build up: 0.95, 0.90 and so on
        // down to 0.50. The 1e-9 keeps the last step in despite rounding. If that is still too
        // long, the document at half scale is returned with more sheets than allowed.
        for (double s = 0.95; int(doc.pages.size()) > allowed && s >= 0.5 - 1e-9; s -= 0.05)
            doc = run(scaled(*l, s), kept, bindings, pictures);
    }
    return doc;
}

} // namespace telvo::report
