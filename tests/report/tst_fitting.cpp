#include "ReportTestUtil.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::report;

namespace {

// A small slip: heading, one line per head, total and signature at the foot.
QString slipXml(bool fit, bool suppress) {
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

QList<QVariantMap> slipRows(const QList<QVariant>& amounts) {
    QList<QVariantMap> rows;
    int i = 0;
    for (const QVariant& a : amounts)
        rows << QVariantMap{{QStringLiteral("NAME"), QStringLiteral("ASHA")},
                            {QStringLiteral("HEAD"), QStringLiteral("HEAD %1").arg(++i)},
                            {QStringLiteral("AMOUNT"), a}};
    return rows;
}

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
        QCOMPARE(laidOut(slipXml(false, false), slipRows(amounts))->pages.size(), size_t(2));
        const auto fitted = laidOut(slipXml(true, false), slipRows(amounts));
        QCOMPARE(fitted->pages.size(), size_t(1));
        const QStringList t = fitted->pages[0].texts();
        QVERIFY(t.contains(QStringLiteral("HEAD 40")));
        QVERIFY(t.contains(QStringLiteral("Signature")));
        // A short document keeps its full size.
        const auto one = laidOut(slipXml(true, false), slipRows({qlonglong(100)}));
        for (const PageItem& it : one->pages[0].items)
            if (it.text == QStringLiteral("HEAD 1"))
                QCOMPARE(it.rect.height(), 6.0);
    }

    void unknownFitRefused() {
        QVERIFY_THROWS_EXCEPTION(
            ReportError, ReportLayout::fromXml(QStringLiteral("<report><page fit=\"twosheets\"/></report>")));
    }
};

QTEST_MAIN(TestFitting)
#include "tst_fitting.moc"
