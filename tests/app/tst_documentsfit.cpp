// Every printed document of the program fits one sheet of its paper: the
// layouts of the Report folder, as compiled into the program. A document of
// one line, of twenty lines and a long one (half as many lines again as its sheet holds at full size) each
// print on one sheet (one per record or first-level group where those start their own pages), and so does one
// whose texts are all long, with the foot (total, signature) on the first page. Sheets of cards hold their
// rows of cards on one sheet, each card within its own cell, and no layout's heading or label is cut short. A
// layout joins this test by existing; registers and lists are named in the table below.
#include "platform/core/Session.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <set>

Q_DECLARE_METATYPE(telvo::report::ReportLayout)

using namespace telvo;
using namespace telvo::report;

namespace {

// Registers and lists rather than documents: they may run to many pages and
// print every line. (Sheets of cards are told by their <cards> element.)
const std::set<QString> kRegisters{
    // Report folder
    QStringLiteral("crMuster"),      // the attendance muster register
    QStringLiteral("rptFeeCard"),    // fee cards: every head and month of the year
    QStringLiteral("rptFeeCardDue"), // fee cards with dues: every head and month
    // accounts
    QStringLiteral("dsrLedger"),
    QStringLiteral("dsrTrialBalance"),
    // fees and fee cards
    QStringLiteral("dsrFeesDayBook"),
    QStringLiteral("dsrFeesDayBookSummary"),
    QStringLiteral("dsrFeesDayBookStaff"),
    QStringLiteral("dsrFeesPaid"),
    QStringLiteral("dsrFeesLedgerHeads"),
    QStringLiteral("dsrFeesLedgerShort"),
    QStringLiteral("dsrFeesExemption"),
    QStringLiteral("dsrDueAson"),
    QStringLiteral("dsrFeesLedgerMonthly"),
    // students
    QStringLiteral("dsrStudentList"),
    QStringLiteral("dsrStudentListAF"),
    QStringLiteral("dsrStudentListShort"),
    QStringLiteral("dsrStudentDocs"),
    QStringLiteral("dsrStudentBday"),
    QStringLiteral("dsrPhoto"),
    QStringLiteral("dsrStudentRegister"),
    QStringLiteral("dsrStudentTC"),
    QStringLiteral("dsrStudentMarksAnnual"),
    // front office
    QStringLiteral("dsrEnquiry"),
    QStringLiteral("dsrFollowUp"),
    QStringLiteral("dsrFollowUpDetail"),
    QStringLiteral("dsrEnquiryCollection"),
    // HR and payroll
    QStringLiteral("dsrEmployeeList"),
    QStringLiteral("dsrPayments"),
    QStringLiteral("rptPaybill"), // the month's pay bill: one line per employee
    // library
    QStringLiteral("dsrBookStock"),
    QStringLiteral("dsrBookStockSpecimen"),
    QStringLiteral("dsrBookSummary"),
    QStringLiteral("dsrBookDamage"),
    QStringLiteral("dsrBookIssueRegister"),
    QStringLiteral("dsrBookIssue"),
    QStringLiteral("dsrBookReturn"),
    QStringLiteral("dsrBookPending"),
    QStringLiteral("dsrBookPendingStaff"),
    QStringLiteral("dsrBookBankIssue"),
    QStringLiteral("dsrBookBankReturn"),
    QStringLiteral("dsrBookBankLedger"),
    QStringLiteral("dsrNoDues"),
    QStringLiteral("dsrLibraryMembership"),
    QStringLiteral("dsrBookIssueStaff"),
    QStringLiteral("dsrBookIssueStaffSp"),
    QStringLiteral("dsrBookReturnStaff"),
    QStringLiteral("dsrLibraryMembershipStaff"),
    // inventory
    QStringLiteral("dsrItemDetails"),
    QStringLiteral("dsrStorePurchase"),
    QStringLiteral("dsrStorePurchaseItem"),
    QStringLiteral("dsrStockRegister"),
    QStringLiteral("dsrStockRegisterDetail"),
    QStringLiteral("dsrClosingStock"),
    QStringLiteral("dsrConsumption"),
    QStringLiteral("dsrConsumptionDept"),
    QStringLiteral("dsrConsumptionItem"),
    QStringLiteral("dsrConsumptionMonthly"),
    QStringLiteral("dsrConsumptionOther"),
    // transport
    QStringLiteral("dsrVehicleOptions"),
};

// Documents that list only the lines carrying an amount.
const std::set<QString> kAmountLinesOnly{
    QStringLiteral("rptFeeReceipt"),
    QStringLiteral("rptFeeRefund"),
    QStringLiteral("rptPaymentVoucher"),
    QStringLiteral("rptCashPayment"),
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
// A static text as the edition prints it: a text naming the class or its
// division takes the edition's word ("Class"/"Course", "Section"/"Semester").
QString printedText(const Element& e) {
    if (e.edition.isEmpty())
        return e.text;
    const bool school = session().institutionKind == QLatin1String("SCHOOL");
    const bool section = e.edition == QLatin1String("section");
    const QString word = section ? (school ? QStringLiteral("Section") : QStringLiteral("Semester"))
                                 : (school ? QStringLiteral("Class") : QStringLiteral("Course"));
    const qsizetype end = e.text.indexOf(QLatin1Char(' '));
    return end < 0 ? word : word + e.text.mid(end);
}

QStringList footTexts(const Layout& l) {
    const Band& foot = l.detail.newPageAfter                         ? l.detail
                       : !l.groups.empty() && l.reportFooter.empty() ? l.groups.front().footer
                                                                     : l.reportFooter;
    QStringList out;
    for (const Element& e : foot.elements)
        if (e.kind == ElementKind::Text && !e.text.trimmed().isEmpty())
            out << printedText(e);
    return out;
}

std::shared_ptr<const Document> laidOut(const ReportLayout& layout, const QVariantMap& row, int lines) {
    Report r(layout);
    r.setRows(QList<QVariantMap>(lines, row));
    return r.document();
}

// The most lines the layout's sheet holds at full size (not fitted).
int fullSizeCapacity(const Layout& l, const QVariantMap& row) {
    Layout plain = l;
    plain.fitOneSheet = false;
    const ReportLayout unfitted(plain);
    auto fits = [&](int n) { return laidOut(unfitted, row, n)->pages.size() == 1; };
    int lo = 1, hi = 2;
    while (fits(hi) && hi < 2000)
        lo = hi, hi *= 2;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

struct Candidate {
    QString name;
    ReportLayout layout;
};

QList<Candidate> everyLayout() {
    QList<Candidate> out;
    for (const QString& name : ReportLayout::shippedNames())
        out << Candidate{name, ReportLayout::load(name)};
    return out;
}

// A data row per layout: its name and the layout.
void everyLayoutAsRows() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<ReportLayout>("layout");
    for (const Candidate& c : everyLayout())
        QTest::newRow(qPrintable(c.name)) << c.name << c.layout;
}

} // namespace

class TestDocumentsFit : public QObject {
    Q_OBJECT
private slots:
    // The program starts in the school edition.
    void initTestCase() { session().institutionKind = QStringLiteral("SCHOOL"); }

    // Every layout the program names ("dsr..." in its source, and the
    // Report folder's own) is compiled in, and every compiled-in layout is
    // named somewhere: none is missing and none is left over.
    void everyNamedLayoutIsShipped() {
        const QStringList shipped = ReportLayout::shippedNames();
        QDirIterator it(qEnvironmentVariable("TELVO_SOURCE_DIR") + QStringLiteral("/src"),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        static const QRegularExpression quoted(QStringLiteral("\"((?:dsr|rpt|cr)[A-Za-z0-9_]+)\""));
        QSet<QString> named;
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            auto m = quoted.globalMatch(QString::fromUtf8(f.readAll()));
            while (m.hasNext())
                named << m.next().captured(1);
        }
        for (const QString& n : named)
            if (n.startsWith(QLatin1String("dsr")))
                QVERIFY2(shipped.contains(n), qPrintable(n + QStringLiteral(" is named but not in Report/")));
        for (const QString& n : shipped)
            QVERIFY2(named.contains(n), qPrintable(n + QStringLiteral(" is in Report/ but never named")));
    }

    // Each layout laid out on a row of every column it reads: no column is
    // missing, every plain text column prints its own value, and a row that
    // lacks one of them is refused with the column's name.
    void everyLayoutFindsItsColumns_data() { everyLayoutAsRows(); }

    void everyLayoutFindsItsColumns() {
        QFETCH(QString, name);
        QFETCH(ReportLayout, layout);
        const Layout& l = layout.layout();
        QVariantMap row;
        collectColumns(l, row);
        QVERIFY2(!row.isEmpty() || l.detail.empty(), qPrintable(name));
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it->typeId() == QMetaType::QString)
                *it = QStringLiteral("V") + QString::number(std::distance(row.begin(), it));
        Report r(layout);
        r.setRows({row});
        QStringList printed;
        try {
            printed = r.document()->texts();
        } catch (const ReportError& e) {
            QFAIL(qPrintable(name + QStringLiteral(": ") + e.message()));
        }
        std::vector<const Band*> bands{&l.reportHeader, &l.pageHeader, &l.detail, &l.reportFooter};
        for (const Group& g : l.groups)
            bands.insert(bands.end(), {&g.header, &g.footer});
        QString dropped;
        for (const Band* b : bands)
            for (const Element& e : b->elements)
                if (e.kind == ElementKind::Field && e.format == ValueFormat::Text && e.text.isEmpty() &&
                    e.prefix.isEmpty() && e.suffix.isEmpty() && e.list.isEmpty() &&
                    !e.column.contains(QLatin1Char(' '))) {
                    const QString column = e.column.section(QLatin1Char('.'), -1).toUpper();
                    QVERIFY2(printed.contains(row.value(column).toString()),
                             qPrintable(QStringLiteral("%1: %2 does not print").arg(name, e.column)));
                    if (dropped.isEmpty())
                        dropped = column;
                }
        if (dropped.isEmpty())
            return;
        QVariantMap lacking = row;
        lacking.remove(dropped);
        Report short_(layout);
        short_.setRows({lacking});
        try {
            short_.document();
            QFAIL(qPrintable(name + QStringLiteral(": laid out without ") + dropped));
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(dropped, Qt::CaseInsensitive), qPrintable(e.message()));
        }
    }

    void everyDocumentFitsOneSheet_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ReportLayout>("layout");
        QStringList seen;
        for (const Candidate& c : everyLayout()) {
            seen << c.name;
            if (kRegisters.count(c.name) || c.layout->cards.enabled())
                continue;
            QTest::newRow(qPrintable(c.name)) << c.name << c.layout;
        }
        // The program's own documents are among them.
        for (const char* doc :
             {"rptFeeReceipt", "rptFeeRefund", "rptPaymentVoucher", "dsrStockOrder", "dsrEnquiryReceipt"})
            QVERIFY2(seen.contains(QLatin1String(doc)), doc);
    }

    void everyDocumentFitsOneSheet() {
        QFETCH(QString, name);
        QFETCH(ReportLayout, layout);
        const Layout& l = layout.layout();
        QVERIFY2(l.fitOneSheet, qPrintable(QStringLiteral("%1 is a printed document: give its <page> "
                                                          "fit=\"onesheet\" (or list it among the registers "
                                                          "of this test)")
                                               .arg(name)));
        QVariantMap row;
        collectColumns(l, row);
        if (kAmountLinesOnly.count(name)) {
            QVERIFY2(!l.detail.suppressColumn.isEmpty(),
                     qPrintable(name + QStringLiteral(" prints lines of no amount")));
            // A line of 0 among others is left out; the document's total stands.
            QVariantMap zero = row;
            for (auto it = zero.begin(); it != zero.end(); ++it)
                if (it->typeId() == QMetaType::QString)
                    *it = QStringLiteral("NO AMOUNT");
            zero[l.detail.suppressColumn.toUpper()] = qlonglong(0);
            Report r(layout);
            r.setRows({row, zero});
            const auto doc = r.document();
            for (const Page& p : doc->pages)
                QVERIFY2(!p.texts().contains(QStringLiteral("NO AMOUNT")), qPrintable(name));
        }
        // Every text at length: addresses, remarks and names that wrap or are cut.
        QVariantMap wordy = row;
        for (auto it = wordy.begin(); it != wordy.end(); ++it)
            if (it->typeId() == QMetaType::QString)
                *it = QStringLiteral("Sample words of a long remark ").repeated(8).trimmed();
        struct Case {
            int lines;
            const QVariantMap* row;
        };
        QList<Case> cases{{1, &row}, {20, &row}, {1, &wordy}};
        if (!l.detail.newPageAfter) // a record a page: more records only add pages
            cases << Case{fullSizeCapacity(l, row) * 3 / 2, &row};
        for (const auto& [lines, fixture] : cases) {
            const QString what = QStringLiteral("%1 with %2 lines%3")
                                     .arg(name)
                                     .arg(lines)
                                     .arg(fixture == &wordy ? "-long" : "");
            std::shared_ptr<const Document> doc;
            Report r(layout);
            r.setRows(QList<QVariantMap>(lines, *fixture));
            try {
                doc = r.document();
            } catch (const ReportError& e) {
                QFAIL(qPrintable(name + QStringLiteral(": ") + e.message()));
            }
            // Set TELVO_PDF_DIR to look at them.
            if (const QString dir = qEnvironmentVariable("TELVO_PDF_DIR"); !dir.isEmpty())
                r.writePdf(QDir(dir).filePath(what + QStringLiteral(".pdf")));
            const size_t sheets = l.detail.newPageAfter ? size_t(lines) : size_t(1);
            QVERIFY2(doc->pages.size() == sheets,
                     qPrintable(QStringLiteral("%1: %2 pages").arg(what).arg(doc->pages.size())));
            const QStringList first = doc->pages[0].texts();
            for (const QString& t : footTexts(l))
                QVERIFY2(first.contains(t),
                         qPrintable(QStringLiteral("%1: \"%2\" is not on the first page").arg(what, t)));
        }
    }

    // Sheets of cards (identity cards, library cards, pay slips): a sheet's
    // worth of cards with every text at length prints on one sheet, one card
    // more starts a second, and nothing of a card runs out of its card.
    void everySheetOfCardsFits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ReportLayout>("layout");
        QStringList cards;
        for (const Candidate& c : everyLayout())
            if (c.layout->cards.enabled()) {
                cards << c.name;
                QTest::newRow(qPrintable(c.name)) << c.name << c.layout;
            }
        for (const char* sheet : {"rptStudentCard", "rptLibraryCard", "rptPayslip"})
            QVERIFY2(cards.contains(QLatin1String(sheet)), sheet);
    }

    void everySheetOfCardsFits() {
        QFETCH(QString, name);
        QFETCH(ReportLayout, layout);
        const Layout& l = layout.layout();
        QVERIFY2(l.cards.down > 0, qPrintable(name + QStringLiteral(": a sheet of cards names its rows")));
        QVariantMap row;
        collectColumns(l, row);
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it->typeId() == QMetaType::QString)
                *it = QStringLiteral("Sample words of a long remark ").repeated(8).trimmed();
        const int perSheet = l.cards.across * l.cards.down;
        QCOMPARE(laidOut(layout, row, perSheet)->pages.size(), size_t(1));
        QCOMPARE(laidOut(layout, row, perSheet + 1)->pages.size(), size_t(2));
        // The cells of the sheet, as the cards are placed: across, then down, from the top margin.
        const double width = l.cards.width > 0
                                 ? l.cards.width
                                 : (l.bodyWidth() - (l.cards.across - 1) * l.cards.gapX) / l.cards.across;
        QList<QRectF> cells;
        for (int down = 0; down < l.cards.down; ++down)
            for (int across = 0; across < l.cards.across; ++across)
                cells << QRectF(l.margins.left() + across * (width + l.cards.gapX),
                                l.margins.top() + down * (l.detail.height + l.cards.gapY), width,
                                l.detail.height)
                             .adjusted(-0.01, -0.01, 0.01, 0.01);
        QVERIFY2(cells.last().bottom() <= l.pageSizeMm().height() - l.margins.bottom() + 0.01,
                 qPrintable(name + QStringLiteral(": the last row of cards runs past the bottom margin")));
        const auto doc = laidOut(layout, row, perSheet);
        for (const PageItem& item : doc->pages[0].items) {
            const QRectF r = item.kind == PageItem::Kind::Line
                                 ? QRectF(item.line.p1(), item.line.p2()).normalized()
                                 : item.rect;
            const bool inCard = std::any_of(cells.begin(), cells.end(), [&](const QRectF& c) {
                return c.contains(r.topLeft()) && c.contains(r.bottomRight());
            });
            QVERIFY2(inCard, qPrintable(QStringLiteral("%1: \"%2\" (%3) runs out of its card")
                                            .arg(name, item.text, item.source)));
        }
    }

    // A heading or label cut short ("Manual ...") is a fault of its layout:
    // every static text of every layout, registers and cards included, prints
    // whole on a one-line document (texts of a list of lines excepted: they
    // are left out with their line).
    // The edition's words print whole in both editions.
    void noStaticTextIsCut_data() { everyLayoutAsRows(); }

    void noStaticTextIsCut() {
        QFETCH(QString, name);
        QFETCH(ReportLayout, layout);
        const Layout& l = layout.layout();
        QVariantMap row;
        collectColumns(l, row);
        std::vector<const Band*> bands{&l.reportHeader, &l.pageHeader, &l.detail, &l.reportFooter,
                                       &l.pageFooter};
        for (const Group& g : l.groups)
            bands.insert(bands.end(), {&g.header, &g.footer});
        for (const QString& kind : {QStringLiteral("SCHOOL"), QStringLiteral("COLLEGE")}) {
            session().institutionKind = kind;
            Report r(layout);
            r.setRows({row});
            const QStringList printed = r.document()->texts();
            for (const Band* b : bands)
                for (const Element& e : b->elements)
                    if (e.kind == ElementKind::Text && e.list.isEmpty() && !e.text.trimmed().isEmpty())
                        QVERIFY2(printed.contains(printedText(e)),
                                 qPrintable(QStringLiteral("%1 (%2): \"%3\" does not print whole")
                                                .arg(name, kind, printedText(e))));
        }
        session().institutionKind = QStringLiteral("SCHOOL");
    }
};

QTEST_MAIN(TestDocumentsFit)
#include "tst_documentsfit.moc"
