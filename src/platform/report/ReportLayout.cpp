/*
 * Finds layout files and turns their XML into a Layout that is read-only from then on. load()
 * checks the name, findFile() picks the file, fromFile() reads it, and a Parser walks the XML once
 * from front to back, with one method for each kind of element. Each element's attributes go into
 * a map from which the parsing methods take what they know; whatever is left over is an error. The
 * ReportLayout constructor then runs finish(), which fills in fonts and group columns that can
 * only be known once the whole file is read. Faults are thrown as ReportError, those of the XML
 * with the file and line.
 */
#include "platform/report/ReportLayout.h"

#include "platform/core/Session.h"
#include "platform/core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <map>

namespace telvo::report {

// The size in the file is that of the upright sheet, and landscape swaps its sides: A4 gives 297 x
// 210, and a custom "100x150" in landscape is 150 wide and 100 high.
QSizeF Layout::pageSizeMm() const {
    const QSizeF s = pageSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

namespace {

// A layout or bands file compiled into the program (not a copy in the data folder).
bool isCompiledIn(const QString& path) {
    // Qt gives the files compiled into a program paths that begin with ":/".
    return path.startsWith(QLatin1String(":/"));
}

// ---------------------------------------------------------------- XML reading

class Parser {
public:
    // `shipped`: the file is one compiled into the program, held to what
    // every shipped layout must say.
    Parser(const QString& xml, QString source, bool shipped, int depth = 0)
        : m_xml(xml), m_source(std::move(source)), m_shipped(shipped), m_depth(depth) {}

    Layout parseDocument() {
        // The body runs at most once: the first element is the root, and it either returns a
        // layout or fails. The line after the loop is reached only when there is no element at
        // all.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("report"))
                fail(QStringLiteral("the root element must be <report>"));
            Layout l = parseReport();
            return l;
        }
        fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("no <report> element"));
    }

    // A file of shared bands (Report/bands/<name>.xml): a <bands> element
    // holding what a <report> may hold; what it sets is set in `l`.
    void parseBandsInto(Layout& l) {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("bands"))
                fail(QStringLiteral("the root element must be <bands>"));
            // The <bands> element takes no attributes, so reading them and calling done() at once
            // refuses any that are there.
            readAttributes();
            done();
            parseChildren(l, QStringLiteral("bands"));
            return;
        }
        fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("no <bands> element"));
    }

private:
    // One forward-only stream shared by all the parse methods. Each is entered on the start tag of
    // its element and must leave the stream on the matching end tag; otherwise the caller's loop
    // would take a child for a sibling, or stop too early.
    QXmlStreamReader m_xml;
    QString m_source;
    bool m_shipped = false;
    int m_depth = 0;                    // how deep in <include>s this file is read
    // There is one map for the whole parser, so an element's attributes must all be taken before a
    // child is read, as the child's readAttributes() clears them.
    std::map<QString, QString> m_attrs; // attributes of the element being read

    // Never returns, and callers count on it: several methods have no return statement after their
    // last fail(). The line told is where the reader stands, which for a long tag is its end.
    [[noreturn]] void fail(const QString& why) {
        throw ReportError(
            QStringLiteral("Report layout %1, line %2: %3").arg(m_source).arg(m_xml.lineNumber()).arg(why));
    }

    void readAttributes() {
        m_attrs.clear();
        // Names are kept in lower case, so newPage="yes" and newpage="yes" are the same. The keys
        // given to has() and take() must therefore be written in lower case.
        for (const QXmlStreamAttribute& a : m_xml.attributes())
            m_attrs[a.name().toString().toLower()] = a.value().toString();
    }
    bool has(const char* key) const { return m_attrs.count(QString::fromLatin1(key)) > 0; }
    // Taking an attribute removes it, which is how done() knows what was not understood. A second
    // take() of the same key gives the default, so a value needed twice has to be kept by the
    // caller.
    QString take(const char* key, const QString& def = {}) {
        auto it = m_attrs.find(QString::fromLatin1(key));
        if (it == m_attrs.end())
            return def;
        QString v = it->second;
        m_attrs.erase(it);
        return v;
    }
    // The default stands only for an attribute that is absent: one that is there but empty is an
    // error. The conversion does not follow the computer's locale, so "0.5" is written with a
    // point everywhere.
    double takeNumber(const char* key, double def = 0) {
        if (!has(key))
            return def;
        const QString t = take(key);
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("%1=\"%2\" is not a number").arg(QLatin1String(key), t));
        return v;
    }
    bool takeBool(const char* key, bool def = false) {
        if (!has(key))
            return def;
        const QString t = take(key).trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("0"))
            return false;
        fail(QStringLiteral("%1=\"%2\" is not true or false").arg(QLatin1String(key), t));
    }
    // An absent colour gives an invalid QColor, which is a value of its own: when the page is
    // painted, an invalid fill draws none and an invalid text or pen colour is black.
    QColor takeColor(const char* key) {
        if (!has(key))
            return {};
        const QString t = take(key);
        QColor c = QColor::fromString(t);
        if (!c.isValid())
            fail(QStringLiteral("%1=\"%2\" is not a colour").arg(QLatin1String(key), t));
        return c;
    }
    // Every attribute must have been understood: a misspelt one is an error, not silence.
    void done() {
        // To be called before the stream moves on to the body or a child, as the message takes the
        // element's name from the reader. With height="5" misspelt as heigth="5", the key "heigth"
        // is still in the map and is named.
        if (!m_attrs.empty())
            fail(QStringLiteral("<%1> has no attribute \"%2\"")
                     .arg(m_xml.name().toString(), m_attrs.begin()->first));
    }

    // Changes only what the element states; the rest of `f` stays as it came. When both font= and
    // family= are given, family= wins, as it is taken last.
    void parseFont(FontSpec& f) {
        if (has("font"))
            f.family = take("font");
        if (has("family"))
            f.family = take("family");
        f.size = takeNumber("size", f.size);
        f.bold = takeBool("bold", f.bold);
        f.italic = takeBool("italic", f.italic);
        f.underline = takeBool("underline", f.underline);
    }

    Layout parseReport() {
        Layout l;
        readAttributes();
        l.name = take("name");
        l.title = take("title");
        done();
        parseChildren(l, QStringLiteral("report"));
        return l;
    }

    // Reads the children of a <report> or of a <bands> file; `parent` serves only the error text.
    // A band found a second time replaces the first as a whole, while <sort> and <group> are added
    // to those already there. So an <include> placed after the layout's own <pageheader> replaces
    // it if the shared file has one too, and placed before, it gives way.
    void parseChildren(Layout& l, const QString& parent) {
        while (m_xml.readNextStartElement()) {
            const QString tag = m_xml.name().toString().toLower();
            if (tag == QLatin1String("page"))
                parsePage(l);
            else if (tag == QLatin1String("font")) {
                readAttributes();
                parseFont(l.font);
                done();
                m_xml.skipCurrentElement();
            } else if (tag == QLatin1String("sort"))
                l.sort.push_back(parseSort());
            else if (tag == QLatin1String("cards"))
                parseCards(l.cards);
            else if (tag == QLatin1String("reportheader"))
                l.reportHeader = parseBand(BandKind::ReportHeader);
            else if (tag == QLatin1String("pageheader"))
                l.pageHeader = parseBand(BandKind::PageHeader);
            else if (tag == QLatin1String("group"))
                l.groups.push_back(parseGroup());
            else if (tag == QLatin1String("detail"))
                l.detail = parseBand(BandKind::Detail);
            else if (tag == QLatin1String("reportfooter"))
                l.reportFooter = parseBand(BandKind::ReportFooter);
            else if (tag == QLatin1String("pagefooter"))
                l.pageFooter = parseBand(BandKind::PageFooter);
            else if (tag == QLatin1String("include"))
                parseInclude(l);
            else
                fail(QStringLiteral("unknown element <%1> in <%2>").arg(tag, parent));
        }
        // The loop ends in the same way at the parent's end tag and on broken XML, so the error
        // has to be asked for. The loops of bands, groups and subreports do not ask: the reader
        // stays in error, their loops end, and it is told here.
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }

    // <include bands="name"/>: the bands of Report/bands/<name>.xml, found as
    // layouts are (a firm's copy first), in place of the element.
    void parseInclude(Layout& l) {
        readAttributes();
        const QString name = take("bands").trimmed();
        done();
        m_xml.skipCurrentElement();
        // The layout itself has depth 0, so a chain of four shared files (depths 1 to 4) is read,
        // and an include in the fourth is refused. This also ends a bands file that includes
        // itself, directly or through another.
        if (m_depth >= 4)
            fail(QStringLiteral("<include bands=\"%1\"> is nested too deep").arg(name));
        const QString path = ReportLayout::findFile(QStringLiteral("bands/") + name);
        if (path.isEmpty())
            fail(QStringLiteral("the shared bands \"%1\" were not found in the Report folder").arg(name));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("the shared bands %1 cannot be read: %2").arg(path, f.errorString()));
        // The inner parser has its own stream and attributes, and its errors name the shared file
        // with its own lines. Whether the file is held to the rules for shipped layouts goes by
        // where it was found, not by the layout that includes it.
        Parser inner(QString::fromUtf8(f.readAll()), path, isCompiledIn(path), m_depth + 1);
        inner.parseBandsInto(l);
    }

    // Size and orientation are set even when the element leaves them out (A4, portrait), so a
    // later <page>, perhaps from an included file, replaces both. Margins and fit are changed only
    // when they are given.
    void parsePage(Layout& l) {
        readAttributes();
        const QString size = take("size", QStringLiteral("A4")).trimmed();
        static const QRegularExpression custom(
            QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*[xX]\\s*(\\d+(?:\\.\\d+)?)$"));
        const auto m = custom.match(size);
        // Accepts sizes such as "100x150" or "85.6 X 54", in millimetres. With ExactMatch a size
        // equal to a standard one becomes that one: "210x297" is A4.
        if (m.hasMatch())
            l.pageSize = QPageSize(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        else if (size.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
            l.pageSize = QPageSize(QPageSize::A4);
        else if (size.compare(QLatin1String("A3"), Qt::CaseInsensitive) == 0)
            l.pageSize = QPageSize(QPageSize::A3);
        else if (size.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
            l.pageSize = QPageSize(QPageSize::A5);
        else if (size.compare(QLatin1String("Legal"), Qt::CaseInsensitive) == 0)
            l.pageSize = QPageSize(QPageSize::Legal);
        else if (size.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
            l.pageSize = QPageSize(QPageSize::Letter);
        else
            fail(QStringLiteral("unknown page size \"%1\" (A4, A3, A5, Legal, Letter or WxH in mm)")
                     .arg(size));
        const QString fit = take("fit").trimmed().toLower();
        if (fit == QLatin1String("onesheet"))
            l.fitOneSheet = true;
        else if (!fit.isEmpty())
            fail(QStringLiteral("fit must be onesheet"));
        const QString o = take("orientation", QStringLiteral("portrait")).trimmed().toLower();
        if (o == QLatin1String("landscape"))
            l.orientation = QPageLayout::Landscape;
        else if (o == QLatin1String("portrait"))
            l.orientation = QPageLayout::Portrait;
        else
            fail(QStringLiteral("orientation must be portrait or landscape"));
        if (has("margins")) {
            const QString t = take("margins");
            // Blanks and commas both part the values, so "10, 8 10,12" is left 10, top 8, right 10
            // and bottom 12, and a single "10" is used for all four sides. An empty attribute
            // gives no values and is refused below like any other wrong count.
            const QStringList parts =
                t.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
            QList<double> v;
            for (const QString& p : parts) {
                bool ok = false;
                v << p.toDouble(&ok);
                if (!ok)
                    fail(QStringLiteral("margins=\"%1\" are not numbers").arg(t));
            }
            if (v.size() == 1)
                l.margins = QMarginsF(v[0], v[0], v[0], v[0]);
            else if (v.size() == 4)
                l.margins = QMarginsF(v[0], v[1], v[2], v[3]);
            else
                fail(QStringLiteral("margins take one value or four (left top right bottom)"));
        }
        done();
        m_xml.skipCurrentElement();
    }

    SortKey parseSort() {
        readAttributes();
        SortKey k;
        k.column = take("column");
        // The same words as for the order of a group, but without "none": a sort that does not
        // sort is refused.
        const QString o = take("order", QStringLiteral("asc")).trimmed().toLower();
        if (o == QLatin1String("desc") || o == QLatin1String("descending"))
            k.descending = true;
        else if (o != QLatin1String("asc") && o != QLatin1String("ascending"))
            fail(QStringLiteral("sort order must be asc or desc"));
        if (k.column.isEmpty())
            fail(QStringLiteral("<sort> needs a column"));
        done();
        m_xml.skipCurrentElement();
        return k;
    }

    void parseCards(CardGrid& c) {
        readAttributes();
        // The conversion to int cuts the fraction off before the check: "2.9" is 2 across, and
        // "0.5" becomes 0 and is refused. A `down` of 0 is allowed and is also what a missing one
        // gives.
        c.across = int(takeNumber("across", 1));
        c.down = int(takeNumber("down", 0));
        c.width = takeNumber("width", 0);
        c.gapX = takeNumber("gapx", 0);
        c.gapY = takeNumber("gapy", 0);
        if (c.across < 1 || c.down < 0)
            fail(QStringLiteral("<cards> needs across of 1 or more"));
        done();
        m_xml.skipCurrentElement();
    }

    Group parseGroup() {
        Group g;
        readAttributes();
        g.column = take("column");
        if (g.column.isEmpty())
            fail(QStringLiteral("<group> needs a column"));
        const QString o = take("order", QStringLiteral("asc")).trimmed().toLower();
        if (o == QLatin1String("asc") || o == QLatin1String("ascending"))
            g.order = Group::Order::Ascending;
        else if (o == QLatin1String("desc") || o == QLatin1String("descending"))
            g.order = Group::Order::Descending;
        else if (o == QLatin1String("none") || o == QLatin1String("original"))
            g.order = Group::Order::Original;
        else
            fail(QStringLiteral("group order must be asc, desc or none"));
        g.newPage = takeBool("newpage");
        g.keepTogether = takeBool("keeptogether");
        g.repeatHeader = takeBool("repeatheader");
        // All of the group's attributes are taken by now. They have to be, as reading the header
        // or footer below refills the same map.
        done();
        while (m_xml.readNextStartElement()) {
            const QString tag = m_xml.name().toString().toLower();
            if (tag == QLatin1String("header"))
                g.header = parseBand(BandKind::GroupHeader);
            else if (tag == QLatin1String("footer"))
                g.footer = parseBand(BandKind::GroupFooter);
            else
                fail(QStringLiteral("unknown element <%1> in <group>").arg(tag));
        }
        return g;
    }

    Band parseBand(BandKind kind) {
        Band b;
        b.kind = kind;
        readAttributes();
        b.height = takeNumber("height", 0);
        // These two attributes are taken only for a detail band. On another band they stay in the
        // map, and done() refuses them instead of letting them pass without effect.
        if (kind == BandKind::Detail) {
            b.newPageAfter = takeBool("newpage");
            b.suppressColumn = take("suppress").trimmed();
        }
        done();
        while (m_xml.readNextStartElement())
            b.elements.push_back(parseElement(kind));
        return b;
    }

    // Reads one element of a band. The lambdas take the attributes that several kinds share, and
    // each branch then takes its own, calls done(), and moves the stream to the element's end by
    // reading its text, its children or skipping them. A new kind must keep that order. `band`
    // matters only to the summaries, whose default scope depends on where they sit.
    Element parseElement(BandKind band) {
        Element e;
        const QString tag = m_xml.name().toString().toLower();
        readAttributes();
        auto rect = [&] {
            e.rect = QRectF(takeNumber("x"), takeNumber("y"), takeNumber("w"), takeNumber("h"));
        };
        auto textAttrs = [&] {
            rect();
            parseFont(e.font);
            e.color = takeColor("color");
            e.fill = takeColor("fill");
            e.border = takeNumber("border", 0);
            e.grow = takeBool("grow");
            e.list = take("list").trimmed();
            parseAlign(e);
        };
        auto formatAttrs = [&] {
            const QString f = take("format", QStringLiteral("text")).trimmed().toLower();
            if (f == QLatin1String("text"))
                e.format = ValueFormat::Text;
            else if (f == QLatin1String("date"))
                e.format = ValueFormat::Date;
            else if (f == QLatin1String("money"))
                e.format = ValueFormat::Money;
            else if (f == QLatin1String("number"))
                e.format = ValueFormat::Number;
            else if (f == QLatin1String("words"))
                e.format = ValueFormat::Words;
            else
                fail(QStringLiteral("unknown format \"%1\" (text, date, money, number, words)").arg(f));
            // -1 stands for "not given", so that decimals="0" can still ask for whole numbers.
            e.decimals = int(takeNumber("decimals", -1));
            e.maxDecimals = int(takeNumber("maxdecimals", 0));
            e.pattern = take("pattern");
            // Only the word "blank" turns this on; other words are not refused and leave it off.
            e.blankWhenZero = take("zero").trimmed().toLower() == QLatin1String("blank");
            e.separators = takeBool("separators");
            e.prefix = take("prefix");
            e.suffix = take("suffix");
        };
        if (tag == QLatin1String("text")) {
            e.kind = ElementKind::Text;
            textAttrs();
            e.edition = take("edition").trimmed().toLower();
            if (!e.edition.isEmpty() && e.edition != QLatin1String("class") &&
                e.edition != QLatin1String("section"))
                fail(QStringLiteral("unknown edition word \"%1\" (class, section)").arg(e.edition));
            e.text = has("text") ? take("text") : QString();
            done();
            // Read even when text= was given, since this is what moves the stream past the end
            // tag. The attribute wins over the body unless it is empty. A child element inside the
            // text is an error of the reader, told by parseChildren().
            const QString body = m_xml.readElementText();
            if (e.text.isEmpty())
                e.text = body;
            return e;
        }
        if (tag == QLatin1String("textobject")) {
            e.kind = ElementKind::TextObject;
            textAttrs();
            e.name = take("name");
            if (e.name.isEmpty())
                fail(QStringLiteral("<textobject> needs a name"));
            done();
            e.text = m_xml.readElementText();
            return e;
        }
        if (tag == QLatin1String("field")) {
            e.kind = ElementKind::Field;
            textAttrs();
            e.column = take("column");
            formatAttrs();
            done();
            e.text = m_xml.readElementText(); // a template of {COLUMN} parts
            if (e.column.isEmpty() && e.text.isEmpty())
                fail(QStringLiteral("<field> needs a column or a template"));
            return e;
        }
        if (tag == QLatin1String("pageno")) {
            e.kind = ElementKind::PageNumber;
            textAttrs();
            done();
            e.text = m_xml.readElementText();
            if (e.text.isEmpty())
                e.text = QStringLiteral("Page {page} of {pages}");
            return e;
        }
        if (tag == QLatin1String("sum") || tag == QLatin1String("count") ||
            tag == QLatin1String("runningsum") || tag == QLatin1String("runningcount")) {
            e.kind = ElementKind::Summary;
            e.func = tag == QLatin1String("sum")          ? SummaryFunc::Sum
                     : tag == QLatin1String("count")      ? SummaryFunc::Count
                     : tag == QLatin1String("runningsum") ? SummaryFunc::RunningSum
                                                          : SummaryFunc::RunningCount;
            textAttrs();
            e.column = take("column");
            // A count can do without a column; a sum has nothing to add up without one.
            if (e.column.isEmpty() && (e.func == SummaryFunc::Sum || e.func == SummaryFunc::RunningSum))
                fail(QStringLiteral("<%1> needs a column").arg(tag));
            formatAttrs();
            const QString scope = take("scope").trimmed();
            // A missing scope follows the band: a group's header or footer gives Group, the page
            // footer Page, and the others Report. A word other than "report" and "page" is taken
            // as a group's column, so scope="CLASS_ID" means that group; whether the layout has
            // such a group is not checked here. A group whose column is itself called "page" or
            // "report" cannot be named this way.
            if (scope.isEmpty())
                e.scope.kind = SummaryScope::Report; // resolved by the band it sits in
            else if (scope.compare(QLatin1String("report"), Qt::CaseInsensitive) == 0)
                e.scope.kind = SummaryScope::Report;
            else if (scope.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0)
                e.scope.kind = SummaryScope::Page;
            else {
                e.scope.kind = SummaryScope::Group;
                e.scope.groupColumn = scope;
            }
            // No scope in a group band: that group.
            if (scope.isEmpty() && (band == BandKind::GroupHeader || band == BandKind::GroupFooter))
                e.scope.kind = SummaryScope::Group; // the column is filled in by the group
            else if (scope.isEmpty() && band == BandKind::PageFooter)
                e.scope.kind = SummaryScope::Page;
            done();
            e.text = m_xml.readElementText();
            return e;
        }
        if (tag == QLatin1String("line")) {
            e.kind = ElementKind::Line;
            e.line = QLineF(takeNumber("x1"), takeNumber("y1"), takeNumber("x2"), takeNumber("y2"));
            e.penWidth = takeNumber("width", 0.2);
            e.color = takeColor("color");
            done();
            m_xml.skipCurrentElement();
            return e;
        }
        if (tag == QLatin1String("box")) {
            e.kind = ElementKind::Box;
            rect();
            e.penWidth = takeNumber("width", 0.2);
            e.color = takeColor("color");
            e.fill = takeColor("fill");
            done();
            m_xml.skipCurrentElement();
            return e;
        }
        if (tag == QLatin1String("image")) {
            e.kind = ElementKind::Image;
            rect();
            e.column = take("column");
            e.file = take("file");
            e.name = take("name");
            // Unlike the other switches this one is on when left out; a picture is stretched to
            // its rectangle only when the layout says so.
            e.keepAspect = takeBool("keepaspect", true);
            e.border = takeNumber("border", 0);
            e.whose = take("whose").trimmed();
            // At least one source is needed, but several are accepted together; no choice between
            // them is made here.
            if (e.column.isEmpty() && e.file.isEmpty() && e.name.isEmpty())
                fail(QStringLiteral("<image> needs a column, a file or a name"));
            // A stored picture that cannot be shown is told by whose it is;
            // a firm's own copy of an older layout may still leave it out.
            if (m_shipped && !e.column.isEmpty() && e.whose.isEmpty())
                fail(
                    QStringLiteral("<image column=\"%1\"> needs whose= (whose picture it is)").arg(e.column));
            // The test goes by the text alone: ".." is refused wherever it stands, even within a
            // file name such as "a..b.png".
            if (!e.file.isEmpty() && (QDir::isAbsolutePath(e.file) || e.file.contains(QLatin1String(".."))))
                fail(QStringLiteral("an image file must lie in the layout's folder"));
            done();
            m_xml.skipCurrentElement();
            return e;
        }
        if (tag == QLatin1String("subreport")) {
            e.kind = ElementKind::Subreport;
            rect();
            e.name = take("name");
            if (e.name.isEmpty())
                fail(QStringLiteral("<subreport> needs a name"));
            const QString link = take("link").trimmed();
            if (!link.isEmpty()) {
                // link="FEES_ID=REF_ID" ties FEES_ID of the main rows to REF_ID of the subreport's
                // rows; link="FEES_ID" uses the one name on both sides. Without a link both stay
                // empty.
                e.linkMain = link.section(QLatin1Char('='), 0, 0).trimmed();
                e.linkSub = link.contains(QLatin1Char('=')) ? link.section(QLatin1Char('='), 1).trimmed()
                                                            : e.linkMain;
            }
            done();
            // A subreport is a small layout of its own: its header and footer are stored as the
            // report header and footer, and it has no page bands or groups. A summary in them
            // without a scope therefore counts over Report, never over a group. Its detail may
            // hold another subreport, read by the same code.
            auto sub = std::make_shared<Layout>();
            sub->name = e.name;
            while (m_xml.readNextStartElement()) {
                const QString t = m_xml.name().toString().toLower();
                if (t == QLatin1String("header"))
                    sub->reportHeader = parseBand(BandKind::ReportHeader);
                else if (t == QLatin1String("detail"))
                    sub->detail = parseBand(BandKind::Detail);
                else if (t == QLatin1String("footer"))
                    sub->reportFooter = parseBand(BandKind::ReportFooter);
                else if (t == QLatin1String("sort"))
                    sub->sort.push_back(parseSort());
                else
                    fail(QStringLiteral("unknown element <%1> in <subreport>").arg(t));
            }
            e.sublayout = sub;
            return e;
        }
        fail(QStringLiteral("unknown element <%1>").arg(tag));
    }

    void parseAlign(Element& e) {
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
        const QString a = take("align", QStringLiteral("left")).trimmed().toLower();
        if (a == QLatin1String("left"))
            h = Qt::AlignLeft;
        else if (a == QLatin1String("center") || a == QLatin1String("centre"))
            h = Qt::AlignHCenter;
        else if (a == QLatin1String("right"))
            h = Qt::AlignRight;
        else if (a == QLatin1String("justify"))
            h = Qt::AlignJustify;
        else
            fail(QStringLiteral("align must be left, center, right or justify"));
        const QString va = take("valign", QStringLiteral("middle")).trimmed().toLower();
        if (va == QLatin1String("top"))
            v = Qt::AlignTop;
        else if (va == QLatin1String("middle") || va == QLatin1String("center"))
            v = Qt::AlignVCenter;
        else if (va == QLatin1String("bottom"))
            v = Qt::AlignBottom;
        else
            fail(QStringLiteral("valign must be top, middle or bottom"));
        // Exactly one horizontal and one vertical flag, as the painting tests for them one by one;
        // an element that states neither is left and middle.
        e.align = h | v;
    }
};

// Summaries written in a group band without a scope count over that group.
void resolveGroupScopes(Band& band, const QString& column) {
    // Fills in only a column that is still empty. In the footer of a group on SECTION, a sum
    // without a scope gets SECTION, while one with scope="CLASS" keeps CLASS and goes on summing
    // over the outer group.
    for (Element& e : band.elements)
        if (e.kind == ElementKind::Summary && e.scope.kind == SummaryScope::Group &&
            e.scope.groupColumn.isEmpty())
            e.scope.groupColumn = column;
}

// Gives the elements of a band the family and size they do not state themselves. Bold, italic and
// underline are not passed on: a bold layout font does not make its elements bold.
void resolveFonts(Band& band, const FontSpec& def) {
    for (Element& e : band.elements) {
        if (e.font.family.isEmpty())
            e.font.family = def.family;
        if (e.font.size <= 0)
            e.font.size = def.size;
        // Subreports at any depth get the outer layout's font, through the recursion. The
        // sublayout is held by a shared pointer, so the change is seen by every copy of this
        // element.
        if (e.sublayout) {
            e.sublayout->font = def;
            resolveFonts(e.sublayout->reportHeader, def);
            resolveFonts(e.sublayout->detail, def);
            resolveFonts(e.sublayout->reportFooter, def);
        }
    }
}

// Runs after the whole file is read, because <font> may stand below the bands that rely on it. The
// layout's own font is completed first, as resolveFonts() copies from it. Only gaps are filled in
// the layout and its elements, so a second run on the same layout changes nothing.
void finish(Layout& l) {
    if (l.font.family.isEmpty())
        l.font.family = QStringLiteral("Noto Sans");
    if (l.font.size <= 0)
        l.font.size = 9;
    for (Group& g : l.groups) {
        resolveGroupScopes(g.header, g.column);
        resolveGroupScopes(g.footer, g.column);
    }
    for (Band* b : {&l.reportHeader, &l.pageHeader, &l.detail, &l.reportFooter, &l.pageFooter})
        resolveFonts(*b, l.font);
    for (Group& g : l.groups) {
        resolveFonts(g.header, l.font);
        resolveFonts(g.footer, l.font);
    }
}

// Neither a dot nor a slash passes, so a name put into a path cannot lead out of the Report
// folder.
bool validName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return re.match(name).hasMatch();
}

} // namespace

// Every way of making a ReportLayout comes through here, so a Layout built in code is completed
// just like one read from XML. After this it is const and can be shared freely.
ReportLayout::ReportLayout(Layout layout) {
    finish(layout);
    m_layout = std::make_shared<const Layout>(std::move(layout));
}

namespace {
// `name` does two jobs: it is the source named in error messages, and the layout's name when the
// root element has none. Text without a name is called "(text)" in messages, but its layout's name
// stays empty.
Layout parsed(const QString& xml, const QString& baseDir, const QString& name, bool shipped) {
    Parser p(xml, name.isEmpty() ? QStringLiteral("(text)") : name, shipped);
    Layout l = p.parseDocument();
    if (l.name.isEmpty())
        l.name = name;
    l.baseDir = baseDir;
    return l;
}
} // namespace

// Never treated as shipped, so an image column without whose= is accepted in such text.
ReportLayout ReportLayout::fromXml(const QString& xml, const QString& baseDir, const QString& name) {
    return ReportLayout(parsed(xml, baseDir, name, false));
}

ReportLayout ReportLayout::fromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("The report layout %1 cannot be read: %2").arg(path, f.errorString()));
    const QFileInfo fi(path);
    // The bytes are read as UTF-8 whatever the XML declaration says, since the reader is given
    // text that is already decoded. "rptFeeReceipt.xml" gives the name "rptFeeReceipt".
    return ReportLayout(
        parsed(QString::fromUtf8(f.readAll()), fi.absolutePath(), fi.completeBaseName(), isCompiledIn(path)));
}

QString ReportLayout::findFile(const QString& name) {
    // A name is letters, digits and _; shared bands are "bands/<name>".
    const QString plain = name.startsWith(QLatin1String("bands/")) ? name.mid(6) : name;
    // Only one "bands/" is taken off, so "bands/a/b" leaves "a/b" and is refused. A bad name and a
    // file that is nowhere both give an empty path, and the callers turn that into their own
    // message.
    if (!validName(plain))
        return {};
    const QString file = name + QStringLiteral(".xml");
    QStringList paths;
    const QString data = telvo::dataDir();
    if (!data.isEmpty()) {
        static const QRegularExpression initials(QStringLiteral("^[A-Za-z0-9]+$"));
        // The initials become a folder name, hence the check for letters and digits. Empty or
        // unusual initials are no error: the firm's folder is left out of the search. They are
        // read on each call, so the same name can lead to another file once the session's firm
        // changes.
        const QString firm = session().firmInitials.trimmed();
        if (initials.match(firm).hasMatch())
            paths << QDir(data).filePath(QStringLiteral("Report/%1/%2").arg(firm, file));
        paths << QDir(data).filePath(QStringLiteral("Report/") + file);
    }
    paths << QStringLiteral(":/Report/") + file;
    // The first file that exists wins: the firm's copy, then the common one in the data folder,
    // then the one compiled in. For firm ABC, "bands/head" is looked for as
    // Report/ABC/bands/head.xml first. A copy that exists but cannot be opened is not passed over;
    // reading it fails later.
    for (const QString& path : paths)
        if (QFileInfo::exists(path))
            return path;
    return {};
}

ReportLayout ReportLayout::load(const QString& name) {
    // Checked here although findFile() checks too: that one also accepts "bands/<name>", and a
    // file of shared bands is not a layout that can be loaded by itself.
    if (!validName(name))
        throw ReportError(QStringLiteral("\"%1\" is not a report layout name").arg(name));
    const QString path = findFile(name);
    if (path.isEmpty())
        throw ReportError(
            QStringLiteral("The report layout %1 was not found in the Report folder").arg(name));
    return fromFile(path);
}

QStringList ReportLayout::shippedNames() {
    QStringList names;
    // Lists the folder itself and not those below it, so the shared bands in Report/bands are not
    // among the names.
    for (const QString& f :
         QDir(QStringLiteral(":/Report")).entryList({QStringLiteral("*.xml")}, QDir::Files))
        names << QFileInfo(f).completeBaseName();
    return names;
}

// Gives each name once, in the spelling found first; spellings that differ in case count as
// different names here, though Report::setText() treats them as one. Text objects inside a
// subreport's own bands are not looked at.
QStringList ReportLayout::textObjectNames() const {
    QStringList names;
    auto scan = [&](const Band& b) {
        for (const Element& e : b.elements)
            if (e.kind == ElementKind::TextObject && !names.contains(e.name))
                names << e.name;
    };
    const Layout& l = *m_layout;
    scan(l.reportHeader);
    scan(l.pageHeader);
    for (const Group& g : l.groups) {
        scan(g.header);
        scan(g.footer);
    }
    scan(l.detail);
    scan(l.reportFooter);
    scan(l.pageFooter);
    return names;
}

} // namespace telvo::report
