#include "ReportTestUtil.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>
#include <set>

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

// The layouts of Report/ that are registers or lists rather than documents:
// they may run to many pages or print every line. (Sheets of cards are told
// by their <cards> element.)
const std::set<QString> kNotDocuments{
    QStringLiteral("crMuster"),      // the attendance muster register
    QStringLiteral("rptFeeCard"),    // fee cards: every head and month of the year
    QStringLiteral("rptFeeCardDue"), // fee cards with dues: every head and month
};

// Every column a layout reads, with a value of the kind it is printed as.
void collectColumns(const Layout& l, QVariantMap& out) {
    static const QRegularExpression braces(QStringLiteral("\\{([A-Za-z0-9_.]+)(?::(\\w+))?\\}"));
    auto value = [](const Element& e) -> QVariant {
        switch (e.format) {
        case ValueFormat::Money:
        case ValueFormat::Words:
        case ValueFormat::Number:
            return qlonglong(500000);
        case ValueFormat::Date:
            return QDate(2024, 7, 10);
        default:
            return QStringLiteral("Sample");
        }
    };
    auto add = [&](const QString& column, const QVariant& v) {
        const QString c = column.trimmed().section(QLatin1Char('.'), -1).toUpper();
        if (c.isEmpty() || (out.contains(c) && out[c].typeId() != QMetaType::QString))
            return;
        out[c] = v;
    };
    auto band = [&](const Band& b) {
        for (const Element& e : b.elements) {
            if (e.kind == ElementKind::Image) {
                if (!e.column.isEmpty())
                    add(e.column, QVariant(QByteArray()));
                continue;
            }
            for (const QString& part : e.column.split(QRegularExpression(QStringLiteral("[+\\-]"))))
                add(part, value(e));
            auto it = braces.globalMatch(e.text);
            while (it.hasNext()) {
                const auto m = it.next();
                const QString f = m.captured(2).toLower();
                add(m.captured(1), f == QLatin1String("date") ? QVariant(QDate(2024, 7, 10))
                                   : f.isEmpty()              ? QVariant(QStringLiteral("Sample"))
                                                              : QVariant(qlonglong(500000)));
            }
        }
    };
    for (const Band* b : {&l.reportHeader, &l.pageHeader, &l.detail, &l.reportFooter, &l.pageFooter})
        band(*b);
    for (const Group& g : l.groups) {
        band(g.header);
        band(g.footer);
        add(g.column, QStringLiteral("1"));
    }
    for (const SortKey& k : l.sort)
        add(k.column, QStringLiteral("1"));
    if (!l.detail.suppressColumn.isEmpty())
        out[l.detail.suppressColumn.toUpper()] = qlonglong(500000);
}

// The static texts of the document's foot: the report footer's, or the first
// group's footer when each group is a document of its own, or the record's own
// band when each record is a page.
QStringList footTexts(const Layout& l) {
    const Band& foot = l.detail.newPageAfter                         ? l.detail
                       : !l.groups.empty() && l.reportFooter.empty() ? l.groups.front().footer
                                                                     : l.reportFooter;
    QStringList out;
    for (const Element& e : foot.elements)
        if (e.kind == ElementKind::Text && !e.text.trimmed().isEmpty())
            out << e.text;
    return out;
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

    // Every document layout of the Report folder: a document of one line and
    // one of twenty lines each fit one sheet (per record or group where each
    // starts its own page), with the foot (total, signature) on the first page.
    void everyDocumentFitsOneSheet() {
        const QDir dir(qEnvironmentVariable("TELVO_SOURCE_DIR") + QStringLiteral("/Report"));
        const QStringList files = dir.entryList({QStringLiteral("*.xml")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        int checked = 0;
        for (const QString& f : files) {
            const QString name = QFileInfo(f).completeBaseName();
            if (kNotDocuments.count(name))
                continue;
            const ReportLayout layout = ReportLayout::fromFile(dir.filePath(f));
            const Layout& l = layout.layout();
            if (l.cards.enabled()) // a sheet of cards: several to a sheet by design
                continue;
            QVERIFY2(l.fitOneSheet,
                     qPrintable(QStringLiteral("%1 is a printed document: give its <page> fit=\"onesheet\" "
                                               "(or list it among the registers of this test)")
                                    .arg(name)));
            QVariantMap row;
            collectColumns(l, row);
            for (int lines : {1, 20}) {
                QList<QVariantMap> rows;
                for (int i = 0; i < lines; ++i)
                    rows << row;
                Report r(layout);
                r.setRows(rows);
                std::shared_ptr<const Document> doc;
                try {
                    doc = r.document();
                } catch (const ReportError& e) {
                    QFAIL(qPrintable(name + QStringLiteral(": ") + e.message()));
                }
                const size_t sheets = l.detail.newPageAfter ? size_t(lines) : size_t(1);
                QVERIFY2(doc->pages.size() == sheets, qPrintable(QStringLiteral("%1 with %2 lines: %3 pages")
                                                                     .arg(name)
                                                                     .arg(lines)
                                                                     .arg(doc->pages.size())));
                const QStringList first = doc->pages[0].texts();
                for (const QString& t : footTexts(l))
                    QVERIFY2(first.contains(t),
                             qPrintable(QStringLiteral("%1 with %2 lines: \"%3\" is not on "
                                                       "the first page")
                                            .arg(name)
                                            .arg(lines)
                                            .arg(t)));
            }
            ++checked;
        }
        QVERIFY(checked >= 3); // the receipt, the refund slip and the certificates at least
    }
};

QTEST_MAIN(TestFitting)
#include "tst_fitting.moc"
