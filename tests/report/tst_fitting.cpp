/*
 * Checks that laid-out reports leave out lines without an amount and shrink to one sheet when
 * asked. Three cases build a layout from XML, give it rows made by hand and look at the finished
 * document's pages, texts and item positions; the last expects the layout to be refused while it
 * is read. The slip cases share one XML builder, one row builder and one layout step, while the
 * list case needs its own XML to place two lists side by side in one band. Amounts are whole
 * paise.
 */
#include "ReportTestUtil.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::report;

namespace {

// A small slip: heading, one line per head, total and signature at the foot.
QString slipXml(bool fit, bool suppress) {
    // Both marks are filled in one arg call, with an empty string where an option is off, so the
    // attribute is then missing altogether. A5 is 148 by 210 mm, so 10 mm margins leave 128 by
    // 190, the width that the two columns (90 + 38) fill.
    return QStringLiteral(R"(<report name="slip" title="Slip">
  <page size="A5" margins="10"%1/>
  <reportheader height="40"><field x="0" y="0" w="128" h="8" column="NAME"/></reportheader>
  <detail height="6"%2>
    <field x="0" y="0" w="90" h="6" column="HEAD"/>
    <field x="90" y="0" w="38" h="6" align="right" column="AMOUNT" format="money"/>
  </detail>
  <reportfooter height="40">
    <sum x="90" y="0" w="38" h="6" align="right" column="AMOUNT" format="money"/>
    <text x="80" y="30" w="48" h="6">Signature</text>
  </reportfooter>
</report>)")
        .arg(fit ? QStringLiteral(" fit=\"onesheet\"") : QString(),
             suppress ? QStringLiteral(" suppress=\"AMOUNT\"") : QString());
}

// Heads are numbered from 1 by their place in the list, counting rows that will be suppressed, so
// HEAD 5 is still the fifth amount when lines before it are gone.
QList<QVariantMap> slipRows(const QList<QVariant>& amounts) {
    QList<QVariantMap> rows;
    int i = 0;
    for (const QVariant& a : amounts)
        rows << QVariantMap{{QStringLiteral("NAME"), QStringLiteral("ASHA")},
                            {QStringLiteral("HEAD"), QStringLiteral("HEAD %1").arg(++i)},
                            {QStringLiteral("AMOUNT"), a}};
    return rows;
}

// The report is a local that ends here; the shared pointer keeps the finished document alive for
// the caller.
std::shared_ptr<const Document> laidOut(const QString& xml, const QList<QVariantMap>& rows) {
    Report r(ReportLayout::fromXml(xml));
    r.setRows(rows);
    return r.document();
}

} // namespace

class TestFitting : public QObject {
    Q_OBJECT
private slots:
    // Lines whose amount is zero, null or blank are left out; the total is that of all.
    void suppressedDetailLines() {
        // Rows 2 to 4 have no amount in three ways: zero, null and blank text. The others make
        // 500000 + 25000 = 525000 paise, printed as 5250.00 at the foot.
        const auto doc = laidOut(slipXml(false, true), slipRows({qlonglong(500000), qlonglong(0), QVariant(),
                                                                 QStringLiteral(" "), qlonglong(25000)}));
        QCOMPARE(doc->pages.size(), size_t(1));
        const QStringList t = doc->pages[0].texts();
        QVERIFY(t.contains(QStringLiteral("HEAD 1")));
        QVERIFY(t.contains(QStringLiteral("HEAD 5")));
        for (const char* gone : {"HEAD 2", "HEAD 3", "HEAD 4"})
            QVERIFY2(!t.contains(QString::fromLatin1(gone)), gone);
        QVERIFY(t.contains(QStringLiteral("5250.00")));

        // Nothing with an amount: the heading and foot still print, no line.
        const auto none = laidOut(slipXml(false, true), slipRows({qlonglong(0), qlonglong(0)}));
        const QStringList n = none->pages[0].texts();
        QVERIFY(n.contains(QStringLiteral("ASHA")));
        QVERIFY(n.contains(QStringLiteral("Signature")));
        QVERIFY(!n.contains(QStringLiteral("HEAD 1")));
    }

    // Forty lines run to two sheets, unless the layout fits its document to one.
    void shrinksToOneSheet() {
        QList<QVariant> amounts;
        for (int i = 0; i < 40; ++i)
            amounts << qlonglong(100 * (i + 1));
        // Heading 40, forty lines of 6 and foot 40 come to 320 mm, and a sheet has 190 mm of
        // printable height, so one cannot hold them at full size.
        QCOMPARE(laidOut(slipXml(false, false), slipRows(amounts))->pages.size(), size_t(2));
        const auto fitted = laidOut(slipXml(true, false), slipRows(amounts));
        QCOMPARE(fitted->pages.size(), size_t(1));
        const QStringList t = fitted->pages[0].texts();
        // The last line and the signature are looked for because a single page could also come of
        // cutting off the overflow.
        QVERIFY(t.contains(QStringLiteral("HEAD 40")));
        QVERIFY(t.contains(QStringLiteral("Signature")));
        // A short document keeps its full size.
        const auto one = laidOut(slipXml(true, false), slipRows({qlonglong(100)}));
        // Here 40 + 6 + 40 makes 86 mm, well inside 190, so the line must keep the 6 mm its layout
        // gives it.
        for (const PageItem& it : one->pages[0].items)
            if (it.text == QStringLiteral("HEAD 1"))
                QCOMPARE(it.rect.height(), 6.0);
    }

    // A list of lines leaves out those of no amount and closes up; what is not
    // in the list keeps its place, and each list closes up on its own.
    void listsCloseUp() {
        const QString xml = QStringLiteral(R"(<report name="payslip"><page size="A5" margins="10"/>
  <detail height="40">
    <text list="pay" x="0" y="0" w="40" h="6">Basic</text>
    <field list="pay" column="BASIC" format="money" x="40" y="0" w="30" h="6"/>
    <text list="pay" x="0" y="6" w="40" h="6">HRA</text>
    <field list="pay" column="HRA" format="money" x="40" y="6" w="30" h="6"/>
    <text list="pay" x="0" y="12" w="40" h="6">Bonus</text>
    <field list="pay" column="BONUS" format="money" x="40" y="12" w="30" h="6"/>
    <text list="cut" x="80" y="0" w="30" h="6">Tax</text>
    <field list="cut" column="TAX" format="money" x="110" y="0" w="20" h="6"/>
    <text list="cut" x="80" y="6" w="30" h="6">PF</text>
    <field list="cut" column="PF" format="money" x="110" y="6" w="20" h="6"/>
    <text x="0" y="30" w="40" h="6">Net pay</text>
  </detail>
</report>)");
        Report r(ReportLayout::fromXml(xml));
        // HRA is zero and TAX is null, so both lists lose a line: Bonus should move from 12 to 6
        // and PF from 6 to 0.
        r.setRows({QVariantMap{{QStringLiteral("BASIC"), qlonglong(1000000)},
                               {QStringLiteral("HRA"), qlonglong(0)},
                               {QStringLiteral("BONUS"), qlonglong(50000)},
                               {QStringLiteral("TAX"), QVariant()},
                               {QStringLiteral("PF"), qlonglong(120000)}}});
        const auto doc = r.document();
        // Tops are taken from the first item, Basic at y 0, which removes the page margin and
        // leaves offsets within the band.
        QMap<QString, double> top;
        for (const PageItem& it : doc->pages[0].items)
            top[it.text] = it.rect.top() - doc->pages[0].items.front().rect.top();
        // A label has no amount of its own; it goes because the field beside it in the same list
        // has none.
        QVERIFY(!top.contains(QStringLiteral("HRA")));
        QVERIFY(!top.contains(QStringLiteral("Tax")));
        QCOMPARE(top.value(QStringLiteral("Bonus")), 6.0); // moved up into HRA's place
        QCOMPARE(top.value(QStringLiteral("500.00")), 6.0);
        QCOMPARE(top.value(QStringLiteral("PF")), 0.0);
        QCOMPARE(top.value(QStringLiteral("1200.00")), 0.0);
        QCOMPARE(top.value(QStringLiteral("Net pay")), 30.0);
    }

    // The fit word is checked while the XML is read, so the error comes before there are rows to
    // lay out.
    void unknownFitRefused() {
        QVERIFY_THROWS_EXCEPTION(
            ReportError, ReportLayout::fromXml(QStringLiteral("<report><page fit=\"twosheets\"/></report>")));
    }
};

// The class is declared in this source file, so moc's output has to be included after it, or its
// meta-object code would be missing at link time.
QTEST_MAIN(TestFitting)
#include "tst_fitting.moc"
