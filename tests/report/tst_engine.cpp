/*
 * Exercises the report engine end to end: layout XML is parsed into a ReportLayout, a Report takes
 * it together with its rows, and the Document it lays out is checked for page numbers, texts and
 * positions in millimetres. The tests work out their expected texts and totals from the input rows
 * with separate code, then look for them in the document with inOrder, pageOf or direct
 * comparison. Two smaller tests skip the layout and check how a RowSet compares cells and how
 * formatValue prints numbers. The tests share no state beyond the constant register layout, so
 * they can run alone or in any order. Money goes in as whole paise and is expected as text with
 * two decimals, 101242 becoming 1012.42.
 */
#include "ReportTestUtil.h"
#include "platform/core/Dates.h"
#include "platform/core/Money.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"

#include <QTemporaryDir>
#include <QtTest>
#include <map>

using namespace telvo;
using namespace telvo::report;
using telvo::test::inOrder;

namespace {

// The same FEES column is summed in three places, and the band holding the sum decides its reach:
// the class in the group footer, the whole report in the report footer, one page in the page
// footer. The group names its column in lower case while the rows use COURSE_NAME, so grouping
// depends on column names matching without regard to case. Widths reach 190 mm, which is A4's 210
// less two margins of 10. The raw string begins with a newline, which XML accepts only while there
// is no XML declaration in front of the root element.
const char* const kRegister = R"(
<report name="register" title="Fee Register">
  <page size="A4" orientation="portrait" margins="10"/>
  <reportheader height="12">
    <textobject name="txtTitle" x="0" y="0" w="190" h="10" align="center" size="14" bold="true">FEE REGISTER</textobject>
  </reportheader>
  <pageheader height="8">
    <text x="0" y="0" w="20" h="6">No.</text>
    <text x="20" y="0" w="100" h="6">Student</text>
    <text x="150" y="0" w="40" h="6" align="right">Amount</text>
    <line x1="0" y1="7" x2="190" y2="7"/>
  </pageheader>
  <group column="course_name" repeatheader="true">
    <header height="7"><field x="0" y="0" w="190" h="6" bold="true">Class: {COURSE_NAME}</field></header>
    <footer height="8">
      <count x="0" y="0" w="40" h="6" prefix="Rows: "/>
      <text x="100" y="0" w="50" h="6">Class total</text>
      <sum column="FEES" format="money" x="150" y="0" w="40" h="6" align="right"/>
    </footer>
  </group>
  <detail height="6">
    <field column="RECEIPT_NO" x="0" y="0" w="20" h="6"/>
    <field column="STUDENT_NAME" x="20" y="0" w="100" h="6"/>
    <field column="FEES" format="money" x="150" y="0" w="40" h="6" align="right"/>
  </detail>
  <reportfooter height="10">
    <text x="100" y="2" w="50" h="6">Grand total</text>
    <sum column="FEES" format="money" x="150" y="2" w="40" h="6" align="right"/>
  </reportfooter>
  <pagefooter height="8">
    <text x="0" y="1" w="30" h="6">Page total</text>
    <sum column="FEES" format="money" x="30" y="1" w="40" h="6"/>
    <pageno x="0" y="1" w="190" h="6" align="right">Page {page} of {pages}</pageno>
  </pagefooter>
</report>)";

// Builds one input row from name and value pairs. Names are read as Latin-1 and their case is
// kept; if a name came twice, the later value would replace the earlier one.
QVariantMap row(std::initializer_list<std::pair<const char*, QVariant>> cells) {
    QVariantMap m;
    for (const auto& [k, v] : cells)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

// Gives the zero-based index of the first page holding the text, or -1 when no page has it. A text
// that occurs on several pages reports just the first, so callers pass texts that belong to a
// single record or header, such as a receipt number.
int pageOf(const Document& doc, const QString& text) {
    for (int p = 0; p < doc.pageCount(); ++p)
        if (doc.pages[size_t(p)].find(text))
            return p;
    return -1;
}

} // namespace

// Qt Test runs each private slot as a test, apart from those ending in _data, which fill the table
// for the slot of the same name. A failed QCOMPARE or QVERIFY returns from the slot at once, so
// later lines may rely on what earlier checks established.
class TestEngine : public QObject {
    Q_OBJECT
private slots:
    // Cells compared by the row set (sorting and grouping) order exactly as
    // their values do, whatever their kinds; rows taken out keep their values.
    void cellsCompareAsValues() {
        // The mix is chosen for pairs that are easy to get wrong: a null, equal numbers in
        // different rows, the number 10 beside the text "10" and a Money of 1000 paise, a date
        // beside its ISO text, and strings that differ in case or surrounding blanks.
        const QVariantList values{QVariant(),
                                  QVariant::fromValue<qlonglong>(10),
                                  QVariant::fromValue<qlonglong>(9),
                                  QVariant::fromValue<qlonglong>(10),
                                  QStringLiteral("10"),
                                  QStringLiteral(" abc "),
                                  QStringLiteral("ABC"),
                                  QStringLiteral("abd"),
                                  2.5,
                                  QDate(2024, 7, 1),
                                  QStringLiteral("2024-07-01"),
                                  QVariant::fromValue(Money::fromPaise(1000))};
        std::vector<QVariant> cells(values.begin(), values.end());
        // With one column, the flat cell vector gives one row per value, so row a of the set holds
        // values[a] and the loops can use the same index for both.
        const RowSet rows(QStringList{QStringLiteral("v")}, cells);
        // Both orders of each pair are tried, and each value against itself, so an error that
        // shows up only with the operands swapped is still caught. The free functions
        // compareValues and sameValue serve as the reference.
        for (int a = 0; a < rows.rowCount(); ++a)
            for (int b = 0; b < rows.rowCount(); ++b) {
                QCOMPARE(rows.compareCells(a, b, 0), compareValues(values[a], values[b]));
                QCOMPARE(rows.sameCells(a, b, 0), sameValue(values[a], values[b]));
            }
        // Rows are picked out of order and with one repeated, so the result must follow the index
        // list rather than the source: "ABC", 10, "ABC".
        const RowSet picked = rows.rows({6, 1, 6});
        QCOMPARE(picked.rowCount(), 3);
        QCOMPARE(picked.at(0, 0), QVariant(QStringLiteral("ABC")));
        QCOMPARE(picked.at(1, 0), QVariant::fromValue<qlonglong>(10));
        // Rows 0 and 2 are copies of one source row, so they must still count as equal inside the
        // new set.
        QVERIFY(picked.sameCells(0, 2, 0));
        // The column was declared as "v" and is asked for as "V", so lookup by name must ignore
        // case here too.
        QCOMPARE(picked.value(2, QStringLiteral("V")).toString(), QStringLiteral("ABC"));
    }

    // A number with "the places it needs, up to four" prints day figures
    // unrounded and without trailing zeros; fixed decimals still round.
    void numberPlacesAsNeeded_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("maxDecimals");
        QTest::addColumn<QString>("shown");
        QTest::newRow("quarter hours") << QVariant(0.9375) << 4 << QStringLiteral("0.9375");
        QTest::newRow("less days") << QVariant(30.0625) << 4 << QStringLiteral("30.0625");
        QTest::newRow("half") << QVariant(21.5) << 4 << QStringLiteral("21.5");
        QTest::newRow("whole double") << QVariant(27.0) << 4 << QStringLiteral("27");
        QTest::newRow("whole number") << QVariant::fromValue<qlonglong>(31) << 4 << QStringLiteral("31");
        QTest::newRow("negative") << QVariant(-0.5) << 4 << QStringLiteral("-0.5");
        QTest::newRow("beyond four places") << QVariant(1.0 / 3.0) << 4 << QStringLiteral("0.3333");
        // The value rounds to zero at four places, and the sign must go with it: the result is
        // "0", not "-0".
        QTest::newRow("rounds away a tiny rest") << QVariant(-0.00001) << 4 << QStringLiteral("0");
        // A maxDecimals of 0 does not mean no decimals. It leaves the fixed number of places in
        // force, here two, so 0.9375 becomes 0.94.
        QTest::newRow("fixed decimals round") << QVariant(0.9375) << 0 << QStringLiteral("0.94");
    }
    void numberPlacesAsNeeded() {
        QFETCH(QVariant, value);
        QFETCH(int, maxDecimals);
        QFETCH(QString, shown);
        FormatOptions f;
        f.format = ValueFormat::Number;
        f.maxDecimals = maxDecimals;
        QCOMPARE(formatValue(value, f), shown);
    }

    // Rows come unsorted; the register groups them by class, totals each class
    // after its last row even when the class runs over a page, and totals the report.
    void groupedRegisterAcrossPages() {
        QList<QVariantMap> rows;
        // Kept beside the rows as the independent record from which totals and page positions are
        // worked out later. Input order matters, since records within a class are expected to keep
        // it.
        std::map<QString, std::vector<std::pair<int, qint64>>>
            byClass; // class -> (receipt, paise) in input order
        const QStringList classes{QStringLiteral("II"), QStringLiteral("I"), QStringLiteral("III")};
        const std::map<QString, int> size{
            {QStringLiteral("I"), 60}, {QStringLiteral("II"), 5}, {QStringLiteral("III"), 3}};
        int receipt = 100;
        for (int i = 0; i < 300; ++i) {
            const QString cls = classes[i % 3];
            // A full class is skipped before the receipt number is raised, so the numbers run from
            // 101 to 168 without gaps.
            if (int(byClass[cls].size()) >= size.at(cls))
                continue;
            // Successive values of i differ by at least 1207 paise, so no two rows share an amount
            // and a figure printed for the wrong receipt cannot pass unnoticed. For i = 1 it gives
            // 100000 + 1237 + 5 = 101242 paise.
            const qint64 paise = 100000 + i * 1237 + (i % 7) * 5;
            byClass[cls].push_back({++receipt, paise});
            rows << row({{"RECEIPT_NO", receipt},
                         {"STUDENT_NAME", QStringLiteral("Student %1").arg(receipt)},
                         {"COURSE_NAME", cls},
                         {"FEES", QVariant::fromValue<qlonglong>(paise)}});
        }
        Report r(ReportLayout::fromXml(QString::fromUtf8(kRegister)));
        r.setRows(rows);
        // Replaces the title written in the layout, addressed by the name of the textobject. It
        // has to come before document(), which lays out the report.
        r.setText(QStringLiteral("txtTitle"), QStringLiteral("FEE REGISTER FOR 2024-2025"));
        const auto doc = r.document();
        test::keepForEye(r, QStringLiteral("register"));

        // Between page header and page footer a page has 297 - 20 - 8 - 8 = 261 mm. The report
        // needs 12 for its header, 375, 45 and 33 for the classes and 10 for its footer, 475 mm
        // together, plus 7 for the repeated class header. That is too much for one page and fits
        // on two.
        QCOMPARE(doc->pageCount(), 2);
        Money grand;
        // Student names and the page header and footer texts are left out of this list. The check
        // is about order, so inOrder has to pass over texts that are not expected.
        QStringList expected{QStringLiteral("FEE REGISTER FOR 2024-2025")};
        // Groups come out sorted by class name, although class II is the first to arrive in the
        // input.
        for (const QString& cls : {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III")}) {
            Money total;
            expected << QStringLiteral("Class: ") + cls;
            for (const auto& [no, paise] : byClass[cls]) {
                expected << QString::number(no) << Money::fromPaise(paise).toFixedText();
                total += Money::fromPaise(paise);
            }
            expected << QStringLiteral("Rows: %1").arg(size.at(cls)) << QStringLiteral("Class total")
                     << total.toFixedText();
            grand += total;
        }
        expected << QStringLiteral("Grand total") << grand.toFixedText();
        QString missing;
        QVERIFY2(inOrder(doc->texts(), expected, &missing), qPrintable(missing));

        // Class I runs over the page break: page 2 repeats its header under the page header.
        const QStringList p2 = doc->pages[1].texts();
        QVERIFY(inOrder(p2, {QStringLiteral("No."), QStringLiteral("Student"), QStringLiteral("Amount"),
                             QStringLiteral("Class: I")}));
        QCOMPARE(pageOf(*doc, QString::number(byClass["I"].front().first)), 0);
        QCOMPARE(pageOf(*doc, QString::number(byClass["I"].back().first)), 1);
        QCOMPARE(doc->pages[0].texts().count(QStringLiteral("FEE REGISTER FOR 2024-2025")), 1);
        QVERIFY(!p2.contains(QStringLiteral("FEE REGISTER FOR 2024-2025")));
        QVERIFY(doc->pages[0].find(QStringLiteral("Page 1 of 2")));
        QVERIFY(doc->pages[1].find(QStringLiteral("Page 2 of 2")));
        // Each page footer totals the records of its own page.
        for (int p = 0; p < 2; ++p) {
            Money pageTotal;
            // Which page a record fell on is read back from the document, so the page total is
            // checked against the break the engine really chose and not against a fixed row count.
            for (const auto& [cls, list] : byClass)
                for (const auto& [no, paise] : list)
                    if (pageOf(*doc, QString::number(no)) == p)
                        pageTotal += Money::fromPaise(paise);
            QVERIFY(inOrder(doc->pages[size_t(p)].texts(),
                            {QStringLiteral("Page total"), pageTotal.toFixedText()}));
        }
        // Nothing of the body runs into the page footer.
        for (const Page& p : doc->pages)
            for (const PageItem& it : p.items)
                if (it.rect.top() < 297 - 10 - 8)
                    QVERIFY2(it.rect.bottom() <= 297 - 10 - 8 + 0.01, qPrintable(it.text));
    }

    // A ledger's balance runs row by row in date order and starts again for each ledger.
    void runningBalancePerLedger() {
        // Grouping by ledger comes first and the sort by date applies within each ledger. The
        // running sum takes an expression, debit less credit, and its scope names the group
        // column, so it starts again from zero at each new ledger. There is no page element, so
        // the default page applies.
        const char* xml = R"(
<report>
  <group column="LEDGER_NAME">
    <header height="6"><field column="LEDGER_NAME" x="0" y="0" w="80" h="6"/></header>
    <footer height="6">
      <sum column="OPEN_AMT_DEBIT" format="money" x="90" y="0" w="30" h="6" align="right"/>
      <sum column="OPEN_AMT_CREDIT" format="money" x="120" y="0" w="30" h="6" align="right"/>
    </footer>
  </group>
  <sort column="VOUCHER_DATE"/>
  <detail height="5">
    <field column="VOUCHER_DATE" format="date" x="0" y="0" w="25" h="5"/>
    <field column="VOUCHER_NO_TXT" x="25" y="0" w="30" h="5"/>
    <field column="OPEN_AMT_DEBIT" format="money" zero="blank" x="90" y="0" w="30" h="5" align="right"/>
    <field column="OPEN_AMT_CREDIT" format="money" zero="blank" x="120" y="0" w="30" h="5" align="right"/>
    <runningsum column="OPEN_AMT_DEBIT - OPEN_AMT_CREDIT" scope="LEDGER_NAME" format="money" x="150" y="0" w="40" h="5" align="right"/>
  </detail>
</report>)";
        // One side of each posting is zero. Both sides are in paise, and dr - cr is what the
        // posting adds to the balance.
        struct Posting {
            const char* ledger;
            QDate date;
            const char* voucher;
            qint64 dr, cr;
        };
        // Ledgers and dates are mixed on purpose, so neither grouping nor date order can come
        // right by accident. For CASH the balance should run 5000.00, 6250.50, -749.50, -949.50.
        const std::vector<Posting> postings{
            {"CASH", QDate(2024, 7, 9), "R/3", 0, 20000},      {"BANK", QDate(2024, 7, 2), "P/1", 0, 1500050},
            {"CASH", QDate(2001, 1, 1), "OPENING", 500000, 0}, {"CASH", QDate(2024, 7, 1), "R/1", 125050, 0},
            {"BANK", QDate(2001, 1, 1), "OPENING", 100000, 0}, {"CASH", QDate(2024, 7, 5), "R/2", 0, 700000},
        };
        QList<QVariantMap> rows;
        for (const Posting& p : postings)
            rows << row({{"LEDGER_NAME", QString::fromLatin1(p.ledger)},
                         {"VOUCHER_DATE", p.date.toString(Qt::ISODate)}, // SQLite hands dates over as text
                         {"VOUCHER_NO_TXT", QString::fromLatin1(p.voucher)},
                         {"OPEN_AMT_DEBIT", QVariant::fromValue<qlonglong>(p.dr)},
                         {"OPEN_AMT_CREDIT", QVariant::fromValue<qlonglong>(p.cr)}});
        Report r(ReportLayout::fromXml(QString::fromUtf8(xml)));
        r.setRows(rows);
        const QStringList texts = r.document()->texts();
        test::keepForEye(r, QStringLiteral("ledger"));

        QStringList expected;
        for (const char* ledger : {"BANK", "CASH"}) {
            std::vector<Posting> mine;
            for (const Posting& p : postings)
                if (QLatin1String(p.ledger) == QLatin1String(ledger))
                    mine.push_back(p);
            // The expected order is built without the engine. A stable sort would keep input order
            // for equal dates, though no ledger here has two postings on one day.
            std::stable_sort(mine.begin(), mine.end(),
                             [](const Posting& a, const Posting& b) { return a.date < b.date; });
            expected << QString::fromLatin1(ledger);
            Money balance;
            for (const Posting& p : mine) {
                balance += Money::fromPaise(p.dr - p.cr);
                expected << formatDate(p.date) << QString::fromLatin1(p.voucher) << balance.toFixedText();
            }
        }
        QString missing;
        QVERIFY2(inOrder(texts, expected, &missing), qPrintable(missing));
        // This is BANK: an opening 100000 less 1500050 leaves -1400050 paise.
        QVERIFY(texts.contains(QStringLiteral("-14000.50"))); // a balance below zero keeps its sign
        QVERIFY(texts.contains(QStringLiteral("01-Jan-2001")));
    }

    // Identity cards: two across and four down on a sheet, each with its photo
    // from the row's blob and the logo from a file beside the layout.
    void cardSheetWithImages() {
        // The directory is deleted when this object goes out of scope, so it is declared first and
        // lives until the PDF has been made from the layout that refers to the logo in it.
        QTemporaryDir dir;
        QImage logo(QSize(40, 20), QImage::Format_RGB32);
        // A new QImage of a given size has undefined pixels until it is filled.
        logo.fill(QColor(200, 40, 40));
        QVERIFY(logo.save(dir.filePath(QStringLiteral("logo.png"))));
        const char* xml = R"(
<report>
  <page size="A4" margins="10"/>
  <cards across="2" down="4" width="90" gapx="10" gapy="5"/>
  <detail height="60">
    <box x="0" y="0" w="90" h="60" width="0.3"/>
    <image file="logo.png" x="2" y="2" w="20" h="10"/>
    <field column="STUDENT_NAME" x="5" y="20" w="55" h="6" bold="true"/>
    <field x="5" y="27" w="55" h="6">{COURSE_NAME} - {SEMESTER_NAME}</field>
    <image column="PHOTO1" x="65" y="15" w="22" h="28" border="0.2"/>
  </detail>
</report>)";
        QList<QVariantMap> rows;
        const int students = 10;
        // Student 2 gets a null that still carries the byte array type, so the column exists in
        // the row but has no picture to draw.
        for (int i = 0; i < students; ++i)
            rows << row({{"STUDENT_NAME", QStringLiteral("CARD STUDENT %1").arg(i)},
                         {"COURSE_NAME", QStringLiteral("V")},
                         {"SEMESTER_NAME", QStringLiteral("A")},
                         {"PHOTO1", i == 2 ? QVariant(QMetaType(QMetaType::QByteArray))
                                           : QVariant(test::pngBytes(QColor(10 * i, 80, 120)))}});
        // The second argument is the folder in which the relative name "logo.png" is looked up.
        Report r(ReportLayout::fromXml(QString::fromUtf8(xml), dir.path()));
        r.setRows(rows);
        const auto doc = r.document();
        test::keepForEye(r, QStringLiteral("cards"));

        QCOMPARE(doc->pageCount(), 2);
        for (int i = 0; i < students; ++i) {
            const QString name = QStringLiteral("CARD STUDENT %1").arg(i);
            // Eight cards fill a sheet, so i / 8 is the page. This check also guards the next
            // line: if the name were missing, the test would stop here before the pointer is used.
            QCOMPARE(pageOf(*doc, name), i / 8);
            const PageItem* it = doc->pages[size_t(i / 8)].find(name);
            // Cards are filled across first, then down. The step across is 90 + 10 = 100 mm and
            // the step down is 60 + 5 = 65 mm. Student 5 is in the second column of the third row,
            // so the name starts at x = 10 + 100 + 5 = 115 and y = 10 + 130 + 20 = 160.
            QCOMPARE(it->rect.x(), 10.0 + (i % 2) * 100.0 + 5.0);
            QCOMPARE(it->rect.y(), 10.0 + ((i % 8) / 2) * 65.0 + 20.0);
        }
        QVERIFY(doc->pages[0].find(QStringLiteral("V - A")));
        // Eight logos and seven photos (one student has none) on the first sheet.
        QCOMPARE(int(test::itemsOf(doc->pages[0], PageItem::Kind::Image).size()), 8 + 7);
        QCOMPARE(int(test::itemsOf(doc->pages[1], PageItem::Kind::Image).size()), 2 + 2);
        // Photos keep their proportions inside their frame.
        for (const PageItem* img : test::itemsOf(doc->pages[1], PageItem::Kind::Image)) {
            // The list holds the logos as well as the photos, and the ratio must hold for both.
            // QCOMPARE compares doubles with a small relative tolerance, so rounding in the
            // division does no harm.
            QCOMPARE(img->rect.width() / img->rect.height(),
                     img->shownImage().width() / double(img->shownImage().height()));
        }
        QVERIFY(!r.toPdf().isEmpty());
    }

    // The attendance muster's width: Legal landscape, one row across 32 columns.
    void wideLandscapeLayout() {
        QString xml = QStringLiteral(R"(<report><page size="Legal" orientation="landscape" margins="8"/>
            <pageheader height="6"><text x="0" y="0" w="28" h="6" bold="true">Name</text>%1</pageheader>
            <detail height="5"><field column="NAME" x="0" y="0" w="28" h="5"/>%2</detail></report>)");
        QString heads, cells;
        for (int d = 1; d <= 31; ++d) {
            // Day d starts at 28 + (d - 1) * 10, so day 1 follows the name column directly and day
            // 31 starts at 328. In the cell text below the markers stand in reverse, but arg()
            // fills the lowest number first, so the position still goes in before the day.
            heads += QStringLiteral("<text x=\"%1\" y=\"0\" w=\"10\" h=\"6\" align=\"center\">%2</text>")
                         .arg(28 + (d - 1) * 10)
                         .arg(d);
            cells +=
                QStringLiteral("<field column=\"Day%2\" x=\"%1\" y=\"0\" w=\"10\" h=\"5\" align=\"center\"/>")
                    .arg(28 + (d - 1) * 10)
                    .arg(d);
        }
        QVariantMap m{{QStringLiteral("NAME"), QStringLiteral("R. SHARMA")}};
        // The layout asks for Day1 to Day31 and the row supplies DAY1 to DAY31, one more case
        // where names must match regardless of case. Days 7, 14, 21 and 28 get "H".
        for (int d = 1; d <= 31; ++d)
            m.insert(QStringLiteral("DAY%1").arg(d), d % 7 == 0 ? QStringLiteral("H") : QStringLiteral("P"));
        Report r(ReportLayout::fromXml(xml.arg(heads, cells)));
        r.setRows({m});
        const auto doc = r.document();
        test::keepForEye(r, QStringLiteral("muster"));

        QCOMPARE(doc->pageCount(), 1);
        // Legal paper is 355.6 by 215.9 mm, hence the rounding before the comparison.
        QCOMPARE(qRound(doc->pageSizeMm().width()), 356);
        QCOMPARE(qRound(doc->pageSizeMm().height()), 216);
        const PageItem* name = doc->pages[0].find(QStringLiteral("R. SHARMA"));
        QVERIFY(name);
        int cellsOnRow = 0;
        double right = 0;
        // The cells of the record are recognised by sharing the y position of the name; the
        // heading texts lie in the band above. One name and 31 days make 32.
        for (const PageItem& it : doc->pages[0].items)
            if (it.kind == PageItem::Kind::Text && qFuzzyCompare(it.rect.y(), name->rect.y())) {
                ++cellsOnRow;
                right = std::max(right, it.rect.right());
            }
        QCOMPARE(cellsOnRow, 32);
        QCOMPARE(right, 8.0 + 28 + 310); // past an A4 landscape sheet's 297 mm
        QVERIFY(inOrder(doc->texts(), {QStringLiteral("Name"), QStringLiteral("1"), QStringLiteral("31"),
                                       QStringLiteral("R. SHARMA"), QStringLiteral("H")}));
    }

    // Where groups and records fall on pages of ten 10 mm bands.
    void pageBreaks_data() {
        QTest::addColumn<QString>("groupAttrs");
        QTest::addColumn<QString>("detailAttrs");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QString>("expected"); // pages of the records, group by group

        // With its header, a group takes one band more than its records: 5, 7 and 4 bands here.
        // Flowing, A and the header and four records of B fill page 0, and the rest goes to page
        // 1. Kept together, B does not fit in the five bands left and moves to page 1, where just
        // three remain, so C moves to page 2.
        const QList<int> sizes{4, 6, 3};
        QTest::newRow("flowing") << ""
                                 << "" << sizes << "A:0000 B:000011 C:111";
        QTest::newRow("kept together") << "keeptogether=\"true\""
                                       << "" << sizes << "A:0000 B:111111 C:222";
        QTest::newRow("new page per group") << "newpage=\"true\""
                                            << "" << sizes << "A:0000 B:111111 C:222";
        // Each record starts a page of its own, but the first one must not leave an empty page
        // before it: A1 is on page 0.
        QTest::newRow("new page per record") << ""
                                             << "newpage=\"true\"" << QList<int>{2, 2} << "A:01 B:23";
        // A header that would sit alone at the foot of a page moves to the next.
        QTest::newRow("no orphan header") << ""
                                          << "" << QList<int>{8, 2} << "A:00000000 B:11";
        // A group longer than a page is split all the same.
        QTest::newRow("too long to keep") << "keeptogether=\"true\""
                                          << "" << QList<int>{2, 12} << "A:00 B:000000111111";
    }
    void pageBreaks() {
        QFETCH(QString, groupAttrs);
        QFETCH(QString, detailAttrs);
        QFETCH(QList<int>, sizes);
        QFETCH(QString, expected);
        // Bands of 10 mm on a page 100 mm high with no margins make ten to a page. The two markers
        // take the attributes under test, and an empty string leaves the element with its
        // defaults.
        const QString xml = QStringLiteral(R"(<report><page size="100x100" margins="0"/>
            <group column="G" %1><header height="10"><field x="0" y="0" w="50" h="10">Group {G}</field></header></group>
            <detail height="10" %2><field column="NAME" x="0" y="0" w="50" h="10"/></detail></report>)")
                                .arg(groupAttrs, detailAttrs);
        QList<QVariantMap> rows;
        for (int g = 0; g < sizes.size(); ++g)
            for (int i = 1; i <= sizes[g]; ++i)
                rows << row({{"G", QString(QChar('A' + g))},
                             {"NAME", QStringLiteral("%1%2").arg(QChar('A' + g)).arg(i)}});
        Report r(ReportLayout::fromXml(xml));
        r.setRows(rows);
        const auto doc = r.document();
        QStringList got;
        for (int g = 0; g < sizes.size(); ++g) {
            const QChar letter('A' + g);
            QString pages;
            // Page indexes are simply strung together, which stays readable because they have one
            // digit in these cases. A record that is missing adds "-1" and so fails the
            // comparison.
            for (int i = 1; i <= sizes[g]; ++i)
                pages += QString::number(pageOf(*doc, QStringLiteral("%1%2").arg(letter).arg(i)));
            got << QStringLiteral("%1:%2").arg(letter).arg(pages);
            // A group's header is on the page of its first record.
            QCOMPARE(pageOf(*doc, QStringLiteral("Group %1").arg(letter)),
                     pageOf(*doc, QStringLiteral("%1%2").arg(letter).arg(1)));
        }
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }

    // A receipt with its note denominations from a linked sub-query; the
    // subreport pushes down what lies below it in the band.
    void linkedSubreportGrowsItsBand() {
        // The subreport is declared 5 mm high but needs a header, its details and a footer of 5 mm
        // each. Its link column selects the sub-rows whose FEES_ID equals that of the current
        // group.
        const char* xml = R"(
<report>
  <group column="FEES_ID" newpage="true">
    <header height="8"><field x="0" y="0" w="100" h="8">Receipt {FEE_VNO_TXT}</field></header>
    <footer height="20">
      <subreport name="notes" link="FEES_ID" x="0" y="2" w="80" h="5">
        <header height="5"><text x="0" y="0" w="40" h="5">Note</text><text x="40" y="0" w="20" h="5">Count</text></header>
        <sort column="NOTE" order="desc"/>
        <detail height="5"><field column="NOTE" x="0" y="0" w="40" h="5"/><field column="PCS" x="40" y="0" w="20" h="5"/></detail>
        <footer height="5"><text x="0" y="0" w="40" h="5">Notes total</text><sum column="AMT" format="money" x="40" y="0" w="30" h="5"/></footer>
      </subreport>
      <text x="0" y="10" w="60" h="6">Signature</text>
    </footer>
  </group>
  <detail height="6"><field column="LEDGER_NAME" x="0" y="0" w="60" h="6"/></detail>
</report>)";
        Report r(ReportLayout::fromXml(QString::fromUtf8(xml)));
        r.setRows({row({{"FEES_ID", 1},
                        {"FEE_VNO_TXT", QStringLiteral("A/1")},
                        {"LEDGER_NAME", QStringLiteral("TUITION FEE")}}),
                   row({{"FEES_ID", 2},
                        {"FEE_VNO_TXT", QStringLiteral("A/2")},
                        {"LEDGER_NAME", QStringLiteral("BUS FEE")}})});
        // The rows of both receipts are mixed, with the smaller note first for receipt 1, so both
        // the link and the descending sort have work to do. The column names are in lower case,
        // unlike in the layout.
        r.setSubreportRows(QStringLiteral("notes"),
                           {row({{"fees_id", 1}, {"note", 100}, {"pcs", 2}, {"amt", 20000}}),
                            row({{"fees_id", 2}, {"note", 10}, {"pcs", 5}, {"amt", 5000}}),
                            row({{"fees_id", 1}, {"note", 500}, {"pcs", 1}, {"amt", 50000}})});
        const auto doc = r.document();
        test::keepForEye(r, QStringLiteral("receipt"));
        QCOMPARE(doc->pageCount(), 2);
        // The whole list of texts is compared, not just the order, so a note from the other
        // receipt or a repeated line would fail. The total is 50000 + 20000 paise, or 700.00.
        QCOMPARE(doc->pages[0].texts(), (QStringList{"Receipt A/1", "TUITION FEE", "Note", "Count", "500",
                                                     "1", "100", "2", "Notes total", "700.00", "Signature"}));
        QCOMPARE(doc->pages[1].texts(), (QStringList{"Receipt A/2", "BUS FEE", "Note", "Count", "10", "5",
                                                     "Notes total", "50.00", "Signature"}));
        // Four sub-bands of 5 mm from y 2: the signature moves from 10 to 10 + (20 - 5).
        const PageItem* total = doc->pages[0].find(QStringLiteral("Notes total"));
        const PageItem* sign = doc->pages[0].find(QStringLiteral("Signature"));
        // The total line starts at 2 + 5 + 10 = 17 mm in the band and the signature at 25, so they
        // lie 8 mm apart. Taking the difference keeps the check free of where the band itself
        // starts.
        QCOMPARE(sign->rect.y() - total->rect.y(), (10.0 + 15) - (2 + 15));
    }

    // A growing text wraps and pushes the next record down; a fixed one is cut with an ellipsis.
    void growingAndCutTexts() {
        const char* xml = R"(<report><page size="A4" margins="10"/>
            <detail height="6"><field column="NARRATION" grow="true" x="0" y="0" w="40" h="6"/>
                               <field column="NAME" x="50" y="0" w="15" h="6"/>
                               <field column="AMT" format="money" x="70" y="0" w="8" h="6" align="right"/>
                               <line x1="45" y1="0" x2="45" y2="6"/></detail></report>)";
        const QString longText =
            QStringLiteral("Being the fees received for the months of July, August and September by cheque");
        Report r(ReportLayout::fromXml(QString::fromUtf8(xml)));
        r.setRows({row({{"NARRATION", longText},
                        {"NAME", QStringLiteral("A VERY LONG STUDENT NAME")},
                        {"AMT", QVariant::fromValue<qlonglong>(123456789)}}),
                   row({{"NARRATION", QStringLiteral("Short")}, {"NAME", QStringLiteral("B")}, {"AMT", 5}})});
        const auto doc = r.document();
        test::keepForEye(r, QStringLiteral("grow"));
        const Page& p = doc->pages[0];
        // The growing text stays one item with its full wording and a word-wrap flag, so it can be
        // found by the complete string instead of line by line.
        const PageItem* first = p.find(longText);
        QVERIFY(first);
        QVERIFY(first->rect.height() > 6);
        QVERIFY(first->flags & Qt::TextWordWrap);
        // The second record begins exactly where the grown text ends, so the band took the height
        // of its tallest content.
        QCOMPARE(p.find(QStringLiteral("Short"))->rect.y(), first->rect.bottom());
        // The rule beside it stretches with the record.
        const auto lines = test::itemsOf(p, PageItem::Kind::Line);
        QCOMPARE(lines[0]->line.length(), first->rect.height());
        const QStringList texts = p.texts();
        QVERIFY(!texts.contains(QStringLiteral("A VERY LONG STUDENT NAME")));
        // The name is too wide for its 15 mm box and must survive once, shortened, with the
        // ellipsis as its last character.
        QVERIFY(texts.filter(QRegularExpression(QStringLiteral("^A VERY.*\u2026$"))).size() == 1);
        // An amount is never cut, even where it overflows its box.
        QVERIFY(texts.contains(QStringLiteral("1234567.89")));
    }
};

// The generated main creates the application object before the tests run. Since the Q_OBJECT class
// is defined in this source file and not in a header, the moc output has to be included after it.
QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
