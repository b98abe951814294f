#include "CollectionFixture.h"
#include "fees/collection/FeeRefundPrint.h"
#include "fees/collection/FeeVoucher.h"
#include "fees/collection/ReceiptPrint.h"
#include "fees/collection/ReceiptWriter.h"
#include "fixtures/PrintPictures.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"

#include <QRegularExpression>
#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using Fx = telvo::test::CollectionFixture;

namespace {

// A receipt paying `paise` on each of the first `heads` fee heads, nothing on the others.
ReceiptInput receiptOf(int heads, qint64 paise) {
    ReceiptInput in = Fx::julyReceipt();
    in.currency.clear();
    int n = 0;
    for (ReceiptLine& l : in.lines)
        l.amount = Money::fromPaise(n++ < heads ? paise : 0);
    return in;
}

// The fee head names printed on the pages.
int headLines(const report::Document& doc) {
    int n = 0;
    const auto heads = readFeeHeads(db::Db::main());
    for (const report::Page& p : doc.pages)
        for (const QString& t : p.texts())
            for (const FeeHead& h : heads)
                if (t == h.name)
                    ++n;
    return n;
}

void keepForEye(report::Report& r, const char* name) {
    const QString dir = qEnvironmentVariable("TELVO_REPORT_OUT");
    if (!dir.isEmpty())
        r.writePdf(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".pdf"));
}

} // namespace

class TestReceiptPrint : public QObject {
    Q_OBJECT
private slots:
    // A parent's receipt is one sheet with the heads paid: one head of 5,000
    // prints one line, the total and the amount in words, not every fee head.
    void oneHeadOneSheet() {
        Fx fx;
        QVERIFY(readFeeHeads(db::Db::main()).size() >= 20);
        const SavedReceipt s = ReceiptWriter().saveNew(receiptOf(1, 500000));
        report::Report r = feeReceiptReport(s.feesId);
        const auto doc = r.document();
        keepForEye(r, "receipt-one-head");
        QCOMPARE(doc->pages.size(), size_t(1));
        QCOMPARE(headLines(*doc), 1);
        const QStringList t = doc->pages[0].texts();
        QVERIFY2(t.contains(QStringLiteral("5,000.00")), qPrintable(t.join(QLatin1Char('|'))));
        QVERIFY2(t.contains(QStringLiteral("Rupees Five Thousand Only")),
                 qPrintable(t.join(QLatin1Char('|'))));
        for (const char* foot : {"TOTAL :", "Paid by :", "Cashier's Signature"})
            QVERIFY2(t.contains(QString::fromLatin1(foot)), foot);
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
        QCOMPARE(QString::fromLatin1(r.toPdf()).count(page), 1);
    }

    // Twelve heads paid: twelve lines, still one sheet; and every head paid fits too.
    void manyHeadsOneSheet() {
        Fx fx;
        const int all = int(readFeeHeads(db::Db::main()).size());
        for (int heads : {12, all}) {
            const SavedReceipt s = ReceiptWriter().saveNew(receiptOf(heads, 10000));
            report::Report r = feeReceiptReport(s.feesId);
            const auto doc = r.document();
            QCOMPARE(doc->pages.size(), size_t(1));
            QCOMPARE(headLines(*doc), heads);
            QVERIFY(doc->pages[0].texts().contains(QStringLiteral("Cashier's Signature")));
            if (heads == all)
                keepForEye(r, "receipt-every-head");
        }
    }

    // The refund slip the same way: the heads refunded, on one sheet.
    void refundSlipOneSheet() {
        Fx fx;
        FeeVoucherInput in;
        static_cast<ReceiptInput&>(in) = receiptOf(2, 25000);
        const SavedReceipt s = RefundWriter().saveNew(in);
        report::Report r = feeRefundReport(s.feesId);
        const auto doc = r.document();
        keepForEye(r, "refund-slip");
        QCOMPARE(doc->pages.size(), size_t(1));
        QCOMPARE(headLines(*doc), 2);
        QVERIFY(doc->pages[0].texts().contains(QStringLiteral("500.00")));
    }

    // The receipt's and the refund's lines carry the firm's key, never its
    // logo: with a logo stored they hold no picture and print as ever; a copy
    // of the layout that prints the logo has it read once for the whole slip,
    // whatever its number of heads, and prints the same texts.
    void logoReadOncePerSlip() {
        Fx fx;
        const QByteArray logo = test::picturePng(Qt::darkRed);
        db::SqlQuery::run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :n"),
                          {{QStringLiteral(":p"), logo}, {QStringLiteral(":n"), int(logo.size())}});
        const int all = int(readFeeHeads(db::Db::main()).size());
        const SavedReceipt receipt = ReceiptWriter().saveNew(receiptOf(all, 10000));
        FeeVoucherInput in;
        static_cast<ReceiptInput&>(in) = receiptOf(3, 25000);
        const SavedReceipt refund = RefundWriter().saveNew(in);
        auto print = [&](bool isRefund) {
            return isRefund ? feeRefundReport(refund.feesId) : feeReceiptReport(receipt.feesId);
        };
        for (const bool isRefund : {false, true}) {
            const QString layout =
                isRefund ? QStringLiteral("rptFeeRefund") : QStringLiteral("rptFeeReceipt");
            report::Report shipped = print(isRefund);
            QCOMPARE(headLines(*shipped.document()), isRefund ? 3 : all);
            QVERIFY(test::pictureCells(shipped.rows()).isEmpty());
            QVERIFY(!shipped.rows().hasColumn(QStringLiteral("PHOTO1")));
            QVERIFY(shipped.rows().hasColumn(QStringLiteral("UNIVERSITY_ID")));
            QCOMPARE(test::picturesIn(*shipped.document()), 0); // the shipped slips print no logo

            test::writeLayoutCopy(
                fx.t.dataDir(), layout, QStringLiteral("<reportheader height=\"62\">"),
                QStringLiteral("<image column=\"PHOTO1\" x=\"0\" y=\"0\" w=\"14\" h=\"12\"/>"));
            db::Db::main().resetCounts();
            report::Report copy = print(isRefund);
            QCOMPARE(db::Db::main().counts().statements(), qint64(2)); // the lines, and the logo once
            const auto doc = copy.document();
            QCOMPARE(doc->pageCount(), 1);
            QCOMPARE(test::picturesIn(*doc), 1);
            QCOMPARE(doc->texts(), shipped.document()->texts());
            keepForEye(copy, isRefund ? "refund-with-logo" : "receipt-with-logo");
        }
    }
};

QTEST_MAIN(TestReceiptPrint)
#include "tst_receiptprint.moc"
