#include "accounts/Screens.h"
#include "accounts/VoucherPrint.h"
#include "accounts/frmVoucher.h"
#include "fixtures/GridTyping.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "platform/core/AmountBound.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/ScreenRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::accounts;
using db::SqlQuery;

namespace {

constexpr int kBank = 12;

qint64 count(const QString& sql) {
    return SqlQuery::scalar(sql).toLongLong();
}

template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Firm 1, user 7, two expense heads 40 and 41, ledger 12 a bank; every right
// granted except those refused; prints recorded instead of shown.
struct Fixture {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    std::set<std::pair<QString, int>> refused;
    std::vector<std::pair<QString, int>> asked;
    QStringList printed;
    bool failPrint = false;
    Fixture() {
        session().currentFirmId = 1;
        session().firmScopeMode = 1;
        session().currentUserId = QStringLiteral("7");
        SqlQuery::run(QStringLiteral("UPDATE LEDGER_MASTER SET GROUP_ID = 1 WHERE LEDGER_ID = 12"));
        SqlQuery::run(QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES "
                                     "(40, 18, 'OFFICE EXPENSES'), (41, 18, 'POSTAGE')"));
        rights::install([this](const QString& m, int a) {
            asked.emplace_back(m, a);
            return !refused.count({m, a});
        });
        setVoucherShowHook([this](report::Report& r, QWidget*) {
            if (failPrint)
                throw report::ReportError(QStringLiteral("no printer layout"));
            printed << r.rows().value(0, QStringLiteral("VOUCHER_NO_TXT")).toString();
        });
    }
    ~Fixture() { setVoucherShowHook({}); }
};

// Ins of one line: the ledger chosen, the amount typed (on the side chosen).
void addLine(frmVoucher& s, int ledger, const QString& amount, const QString& side = QString()) {
    if (!side.isEmpty())
        child<QComboBox>(&s, "CboDRCR")->setCurrentText(side);
    s.chooseLedger(ledger);
    QLineEdit* box =
        side == QLatin1String("Dr") ? child<QLineEdit>(&s, "txtDebit") : child<QLineEdit>(&s, "TxtCredit");
    box->setText(amount);
    QVERIFY(s.insertLine());
}

QString label(frmVoucher& s, const char* name) {
    return child<QLabel>(&s, name)->text();
}

} // namespace

class TestVoucherScreens : public QObject {
    Q_OBJECT
private slots:
    // The payment voucher with the mouse: Ins clicked with a 20-digit credit
    // gives the bound message once, the credit kept as typed and no line
    // added; after "Any more Payments!!!" answered No, the first click on
    // Payable At opens its list, without "Select Bank/Cash!!!".
    void paymentVoucherWithTheMouse() {
        Fixture fx;
        frmVoucher s(VoucherKind::payment());
        s.show();
        s.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QVERIFY(s.onAdd());
        s.chooseLedger(40);
        auto* credit = child<QLineEdit>(&s, "TxtCredit");
        auto* ins = child<QPushButton>(&s, "cmdInsert");
        auto* bank = child<QComboBox>(&s, "cboBank");
        credit->setFocus();
        QTest::keyClicks(credit, QStringLiteral("12345678901234567890"));
        QTest::mouseClick(ins, Qt::LeftButton);
        QTest::qWait(100);
        QCOMPARE(int(fx.msgs->shown.size()), 1);
        QCOMPARE(fx.msgs->shown[0].text, amountBoundMessage());
        QCOMPARE(credit->text(), QStringLiteral("12345678901234567890"));
        QCOMPARE(s.lineCount(), 0);

        credit->setFocus();
        credit->selectAll();
        QTest::keyClicks(credit, QStringLiteral("300"));
        fx.msgs->answers = {MessageService::Answer::No};
        QTest::mouseClick(ins, Qt::LeftButton);
        QCOMPARE(s.lineCount(), 1);
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Any more Payments!!!"));
        QTRY_VERIFY(bank->hasFocus());
        const size_t shown = fx.msgs->shown.size();
        QTest::mouseClick(bank, Qt::LeftButton);
        QTRY_VERIFY(bank->view()->isVisible());
        QTest::qWait(50);
        QCOMPARE(fx.msgs->shown.size(), shown);
        bank->hidePopup();
        ui::selectComboItem(bank, kBank);
        QVERIFY(s.onSave());
        QCOMPARE(fx.printed, QStringList{QStringLiteral("PV-1")});
    }

    void initTestCase() {
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    }

    // Every amount box of every voucher, typed with the keys and left by Tab,
    // shows the amount to the paisa; Ins then puts that amount on the line,
    // without a question.
    void amountBoxesShowWhatInsAdds_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("paise");
        const struct {
            const char* typed;
            const char* shown;
            qint64 paise;
        } amounts[] = {{"1500.0049", "1500.00", 150000},
                       {"1500.006", "1500.01", 150001},
                       {"007.5", "7.50", 750},
                       {"12:30", "12.00", 1200}};
        for (const VoucherKind* k : VoucherKind::all()) {
            QStringList boxes{QStringLiteral("TxtCredit")};
            if (!k->oneSided())
                boxes << QStringLiteral("txtDebit");
            for (const QString& box : boxes)
                for (const auto& a : amounts)
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1 %2 \"%3\"").arg(k->windowName, box, QLatin1String(a.typed))))
                        << k->windowName << box << a.typed << a.shown << a.paise;
        }
    }
    void amountBoxesShowWhatInsAdds() {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(qint64, paise);
        Fixture fx;
        const VoucherKind& kind = *VoucherKind::byWindowName(window);
        frmVoucher s(kind);
        QVERIFY(test::activate(&s));
        QVERIFY(s.onAdd());
        const bool debit = box == QLatin1String("txtDebit");
        if (auto* side = s.findChild<QComboBox*>(QStringLiteral("CboDRCR")))
            side->setCurrentText(debit ? QStringLiteral("Dr") : QStringLiteral("Cr"));
        s.chooseLedger(&kind == &VoucherKind::contra() ? kBank : 40); // a contra moves money between banks
        auto* e = child<QLineEdit>(&s, qPrintable(box));
        e->setFocus();
        QTest::keyClicks(e, typed);
        QTest::keyClick(e, Qt::Key_Tab);
        test::screenShot(s, qPrintable(QStringLiteral("%1-%2-%3").arg(window, box, typed)));
        QCOMPARE(e->text(), shown);
        fx.msgs->shown.clear();
        fx.msgs->answers = {MessageService::Answer::No}; // no more lines
        QVERIFY(s.insertLine());
        for (const auto& m : fx.msgs->shown)
            QVERIFY2(!m.text.startsWith(QLatin1String("Invalid Entry")), qPrintable(m.text));
        QCOMPARE(s.lineCount(), 1);
        auto* grid = child<QTableWidget>(&s, "vsFlexDetails");
        const bool debitLine = kind.oneSided() ? kind.lines == LineSide::Debit : debit;
        const QString cell = ui::gridText(grid, 0, debitLine ? frmVoucher::ColDebit : frmVoucher::ColCredit);
        QCOMPARE(Money::parseAmount(cell).value_or(Money()).paise(), paise);
    }

    // A payment voucher entered, saved and shown at once, called back, edited
    // in its grid and saved again.
    // Ins with no ledger chosen, or with an amount of 0, as each kind's line
    // entry answers it: the payment vouchers ask and, on No, go on with the
    // entry; the receipt asks and ends either way; journal and contra ask
    // nothing: no ledger sends the focus back to the ledger box, an amount of
    // 0 adds a line whose Debit and Credit cells are empty. Driven by keys.
    void insOfAnEntryItCannotAdd_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("ledger");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("focus");
        const QString invalid = QStringLiteral("Invalid Entry. Do you want to Correct !!!");
        const QString addNew = QStringLiteral("Do you want to Add New");
        const int yes = int(MessageService::Answer::Yes), no = int(MessageService::Answer::No);
        for (const char* w : {"frmVoucherPayment", "frmVoucherCash"}) {
            const QString more = QString::fromLatin1(w) == QLatin1String("frmVoucherCash")
                                     ? QStringLiteral("Any more Cash Payments!!!")
                                     : QStringLiteral("Any more Payments!!!");
            const QString after = QString::fromLatin1(w) == QLatin1String("frmVoucherCash")
                                      ? QStringLiteral("cboSanctionedBy")
                                      : QStringLiteral("cboBank");
            QTest::newRow(qPrintable(QStringLiteral("%1 no ledger, Yes").arg(w)))
                << w << false << yes << QStringList{invalid} << 0 << "cboItemCode";
            QTest::newRow(qPrintable(QStringLiteral("%1 no ledger, No").arg(w)))
                << w << false << no << QStringList{invalid, addNew} << 0 << after;
            QTest::newRow(qPrintable(QStringLiteral("%1 amount 0, No").arg(w)))
                << w << true << no << QStringList{invalid, more} << 1 << after;
        }
        QTest::newRow("receipt no ledger, Yes")
            << "frmVoucherReceipt" << false << yes << QStringList{invalid} << 0 << "cboItemCode";
        QTest::newRow("receipt no ledger, No")
            << "frmVoucherReceipt" << false << no << QStringList{invalid} << 0 << "cboBank";
        QTest::newRow("receipt amount 0, No")
            << "frmVoucherReceipt" << true << no << QStringList{invalid} << 0 << "cboBank";
        for (const char* w : {"frmVoucherJournal", "frmVoucherContra"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 no ledger").arg(w)))
                << w << false << no << QStringList{} << 0 << "cboItemCode";
            // Balanced at 0 either way: the focus moves on to the header fields.
            QTest::newRow(qPrintable(QStringLiteral("%1 amount 0").arg(w)))
                << w << true << no << QStringList{} << 1
                << (QString::fromLatin1(w) == QLatin1String("frmVoucherContra") ? "txtNarration"
                                                                                : "txtParty");
        }
    }
    void insOfAnEntryItCannotAdd() {
        QFETCH(QString, window);
        QFETCH(bool, ledger);
        QFETCH(int, answer);
        QFETCH(QStringList, asked);
        QFETCH(int, lines);
        QFETCH(QString, focus);
        Fixture fx;
        const VoucherKind& kind = *VoucherKind::byWindowName(window);
        frmVoucher s(kind);
        QVERIFY(test::activate(&s));
        QVERIFY(s.onAdd());
        if (ledger)
            s.chooseLedger(&kind == &VoucherKind::contra() ? kBank : 40);
        auto* box = child<QLineEdit>(&s, "TxtCredit");
        if (!box->isEnabled())
            box = child<QLineEdit>(&s, "txtDebit");
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("0"));
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->text(), QStringLiteral("0.00"));
        fx.msgs->shown.clear();
        fx.msgs->answers = std::vector<MessageService::Answer>(4, MessageService::Answer(answer));
        auto* ins = child<QPushButton>(&s, "cmdInsert");
        ins->setFocus();
        QTest::keyClick(ins, Qt::Key_Space); // "&Ins"
        QStringList told;
        for (const auto& m : fx.msgs->shown)
            told << m.text;
        QCOMPARE(told, asked);
        QCOMPARE(s.lineCount(), lines);
        auto* grid = child<QTableWidget>(&s, "vsFlexDetails");
        if (lines == 1) {
            // The line stands with its amount cells empty; the totals stay 0.00.
            QCOMPARE(ui::gridText(grid, 0, frmVoucher::ColDebit), QString());
            QCOMPARE(ui::gridText(grid, 0, frmVoucher::ColCredit), QString());
            QCOMPARE(label(s, "LblDebit"), QStringLiteral("0.00"));
            QCOMPARE(label(s, "LblCredit"), QStringLiteral("0.00"));
        }
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                     focus);
        test::screenShot(
            s, qPrintable(QStringLiteral("ins-%1").arg(QString::fromLatin1(QTest::currentDataTag()))));
    }

    // A ledger deleted on another workstation since the list was filled:
    // "Do you want to Add New", and Yes opens the ledger master; the one-sided
    // vouchers then empty the entry and ask for more, journal and contra end
    // Ins there. No line either way.
    void insOfALedgerGoneMeanwhile_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("emptied");
        const QString addNew = QStringLiteral("Do you want to Add New");
        QTest::newRow("payment") << "frmVoucherPayment"
                                 << QStringList{addNew, QStringLiteral("Any more Payments!!!")} << true;
        QTest::newRow("receipt") << "frmVoucherReceipt"
                                 << QStringList{addNew, QStringLiteral("Any more Receipts!!!")} << true;
        QTest::newRow("journal") << "frmVoucherJournal" << QStringList{addNew} << false;
    }
    void insOfALedgerGoneMeanwhile() {
        QFETCH(QString, window);
        QFETCH(QStringList, asked);
        QFETCH(bool, emptied);
        Fixture fx;
        frmVoucher s(*VoucherKind::byWindowName(window));
        QVERIFY(test::activate(&s));
        QVERIFY(s.onAdd());
        s.chooseLedger(41);
        SqlQuery::run(QStringLiteral("DELETE FROM LEDGER_MASTER WHERE LEDGER_ID = 41"));
        auto* box = child<QLineEdit>(&s, "TxtCredit");
        if (!box->isEnabled())
            box = child<QLineEdit>(&s, "txtDebit");
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("25"));
        auto* ins = child<QPushButton>(&s, "cmdInsert");
        ins->setFocus();
        fx.msgs->shown.clear();
        fx.msgs->answers = {MessageService::Answer::Yes, MessageService::Answer::No};
        QTest::keyClick(ins, Qt::Key_Space);
        QStringList told;
        for (const auto& m : fx.msgs->shown)
            told << m.text;
        QCOMPARE(told, asked);
        QCOMPARE(s.lineCount(), 0);
        QCOMPARE(box->text().isEmpty(), emptied);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmLedgerMaster"))
                w->close();
    }

    // The keyboard path of a line on every voucher: the amount typed, Enter
    // moves the focus on to "&Ins" and a second Enter presses it, as a click
    // does: the line is added. Enter held down adds it once.
    void enterOnInsPressesIt_data() {
        QTest::addColumn<QString>("window");
        for (const VoucherKind* k : VoucherKind::all())
            QTest::newRow(qPrintable(k->windowName)) << k->windowName;
    }
    void enterOnInsPressesIt() {
        QFETCH(QString, window);
        Fixture fx;
        const VoucherKind& kind = *VoucherKind::byWindowName(window);
        frmVoucher s(kind);
        QVERIFY(test::activate(&s));
        QVERIFY(s.onAdd());
        if (auto* side = s.findChild<QComboBox*>(QStringLiteral("CboDRCR")); side && !kind.oneSided())
            side->setCurrentText(QStringLiteral("Cr"));
        s.chooseLedger(&kind == &VoucherKind::contra() ? kBank : 40);
        auto* amount = child<QLineEdit>(&s, "TxtCredit");
        auto* ins = child<QPushButton>(&s, "cmdInsert");
        amount->setFocus();
        QTRY_VERIFY(amount->hasFocus());
        QTest::keyClicks(amount, QStringLiteral("125"));
        QTest::keyClick(amount, Qt::Key_Return);
        QTRY_VERIFY(ins->hasFocus());
        QCOMPARE(amount->text(), QStringLiteral("125.00"));
        fx.msgs->answers = {MessageService::Answer::No}; // no more lines
        QTest::keyClick(ins, Qt::Key_Return);
        QCOMPARE(s.lineCount(), 1);
        auto* grid = child<QTableWidget>(&s, "vsFlexDetails");
        const bool debitLine = kind.oneSided() && kind.lines == LineSide::Debit;
        QCOMPARE(ui::gridText(grid, 0, debitLine ? frmVoucher::ColDebit : frmVoucher::ColCredit),
                 QStringLiteral("125.00"));
        // The keypad's Enter presses it too; a held Enter's repeats do not.
        s.chooseLedger(&kind == &VoucherKind::contra() ? kBank : 41);
        if (!amount->isEnabled())
            child<QComboBox>(&s, "CboDRCR")->setCurrentText(QStringLiteral("Cr"));
        amount->setText(QStringLiteral("5"));
        ins->setFocus();
        QTRY_VERIFY(ins->hasFocus());
        fx.msgs->answers = {MessageService::Answer::No};
        QTest::keyClick(ins, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(s.lineCount(), 2);
        ins->setFocus();
        QTRY_VERIFY(ins->hasFocus());
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(ins, &repeat);
        QCOMPARE(s.lineCount(), 2);
    }

    // An amount box passed over by Tab without a key shows 0.00, as one
    // emptied by the keys does, on every voucher: at the start of a voucher
    // and after an Ins emptied it.
    void untouchedAmountBoxShowsZero() {
        Fixture fx;
        for (const VoucherKind* k : VoucherKind::all())
            for (const char* name : {"TxtCredit", "txtDebit"}) {
                frmVoucher s(*k);
                QVERIFY(test::activate(&s));
                QVERIFY(s.onAdd());
                auto* e = s.findChild<QLineEdit*>(QString::fromLatin1(name));
                if (!e)
                    continue;
                auto* side = s.findChild<QComboBox*>(QStringLiteral("CboDRCR"));
                if (!k->oneSided())
                    side->setCurrentText(QLatin1String(name) == QLatin1String("txtDebit")
                                             ? QStringLiteral("Dr")
                                             : QStringLiteral("Cr"));
                QVERIFY(e->isEnabled());
                QCOMPARE(e->text(), QString());
                e->setFocus();
                QTRY_VERIFY(e->hasFocus());
                QTest::keyClick(e, Qt::Key_Tab);
                QVERIFY2(e->text() == QLatin1String("0.00"),
                         qPrintable(QStringLiteral("%1 %2 shows \"%3\"")
                                        .arg(k->windowName, QLatin1String(name), e->text())));
            }
    }

    // The journal's and contra's open amount box is offered the amount that
    // balances the lines as the side box or the ledger box is left: "0.00"
    // while the totals agree (a new voucher), the difference after a line.
    void balancingAmountOffered() {
        Fixture fx;
        for (const VoucherKind* k : {&VoucherKind::journal(), &VoucherKind::contra()}) {
            frmVoucher s(*k);
            QVERIFY(test::activate(&s));
            QVERIFY(s.onAdd());
            auto* side = child<QComboBox>(&s, "CboDRCR");
            auto* ledger = child<QComboBox>(&s, "cboItemCode");
            auto* debit = child<QLineEdit>(&s, "txtDebit");
            auto* credit = child<QLineEdit>(&s, "TxtCredit");
            side->setCurrentText(QStringLiteral("Dr"));
            side->setFocus();
            QTRY_VERIFY(side->hasFocus());
            QTest::keyClick(side, Qt::Key_Return);
            QTRY_VERIFY(ledger->hasFocus());
            QCOMPARE(debit->text(), QStringLiteral("0.00"));
            QCOMPARE(credit->text(), QString());
            QVERIFY(!credit->isEnabled());
            debit->clear();
            ledger->setFocus();
            QTRY_VERIFY(ledger->hasFocus());
            QTest::keyClick(ledger, Qt::Key_Tab);
            QCOMPARE(debit->text(), QStringLiteral("0.00"));
            // A first line of 250 on Dr: the Cr side comes with 250.00.
            addLine(s, k == &VoucherKind::contra() ? kBank : 40, QStringLiteral("250"), QStringLiteral("Dr"));
            QTRY_VERIFY(side->hasFocus());
            QCOMPARE(side->currentText(), QStringLiteral("Cr"));
            credit->clear();
            QTest::keyClick(side, Qt::Key_Tab);
            QCOMPARE(credit->text(), QStringLiteral("250.00"));
            QVERIFY(!debit->isEnabled());
        }
    }

    // The amount boxes in the "0.00" form once left, each way a clerk types:
    // "12:30" reads 12, an emptied box 0.
    void amountBoxesInTheirForm() {
        Fixture fx;
        for (const VoucherKind* k : VoucherKind::all()) {
            frmVoucher s(*k);
            QVERIFY(test::activate(&s));
            QVERIFY(s.onAdd());
            for (const char* name : {"TxtCredit", "txtDebit"}) {
                auto* e = s.findChild<QLineEdit*>(QString::fromLatin1(name));
                if (!e)
                    continue;
                if (auto* side = s.findChild<QComboBox*>(QStringLiteral("CboDRCR")); side && !k->oneSided())
                    side->setCurrentText(QLatin1String(name) == QLatin1String("txtDebit")
                                             ? QStringLiteral("Dr")
                                             : QStringLiteral("Cr"));
                for (const auto& [typed, shown] :
                     {std::pair{"12:30", "12.00"}, {"", "0.00"}, {"7", "7.00"}}) {
                    e->setFocus();
                    e->selectAll();
                    QTest::keyClick(e, Qt::Key_Backspace);
                    QTest::keyClicks(e, QLatin1String(typed));
                    QTest::keyClick(e, Qt::Key_Tab);
                    QVERIFY2(e->text() == QLatin1String(shown),
                             qPrintable(QStringLiteral("%1 %2 \"%3\" shows \"%4\"")
                                            .arg(k->windowName, QLatin1String(name), QLatin1String(typed),
                                                 e->text())));
                }
            }
        }
    }

    void paymentRoundTrip() {
        Fixture fx;
        frmVoucher s(VoucherKind::payment());
        QVERIFY(s.onAdd());
        addLine(s, 40, QStringLiteral("300"));
        addLine(s, 41, QStringLiteral("200"));
        QCOMPARE(label(s, "LblCredit"), QStringLiteral("500.00"));
        QCOMPARE(ui::gridText(child<QTableWidget>(&s, "vsFlexDetails"), 0, frmVoucher::ColBalance),
                 QStringLiteral("0.00 Cr."));
        QVERIFY(fx.msgs->sawText(QStringLiteral("Any more Payments!!!")));
        ui::selectComboItem(child<QComboBox>(&s, "cboBank"), kBank);
        child<QLineEdit>(&s, "txtParty")->setText(QStringLiteral("SHARMA"));
        QVERIFY(s.onSave());
        QCOMPARE(fx.printed, QStringList{QStringLiteral("PV-1")});
        QVERIFY(!s.isEntering());
        QCOMPARE(s.lineCount(), 0);
        QVERIFY(std::find(fx.asked.begin(), fx.asked.end(),
                          std::make_pair(QStringLiteral("PAYMENT VOUCHERS"), 5)) != fx.asked.end());

        auto* list = child<ui::EntryList>(&s, "cboVoucherNos");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->entryText(0), QStringLiteral("1"));
        QVERIFY(list->chooseRow(0));
        QCOMPARE(s.lineCount(), 3); // the two heads and the bank
        QCOMPARE(label(s, "LblCredit"), QStringLiteral("500.00"));
        QCOMPARE(label(s, "LblDebit"), QStringLiteral("500.00"));
        QCOMPARE(ui::comboKey(child<QComboBox>(&s, "cboBank")), kBank);
        QCOMPARE(child<QLineEdit>(&s, "txtParty")->text(), QStringLiteral("SHARMA"));

        s.onEdit();
        auto* grid = child<QTableWidget>(&s, "vsFlexDetails");
        grid->item(1, frmVoucher::ColCredit)->setText(QStringLiteral("250"));
        QCOMPARE(label(s, "LblCredit"), QStringLiteral("550.00"));
        QVERIFY(s.onSave());
        QCOMPARE(count(QStringLiteral("SELECT DEBIT FROM TRANSECTION_MASTER WHERE LEDGER_ID = 12")), 55000);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 3);
        QCOMPARE(count(QStringLiteral("SELECT MAX(VOUCHER_NO) FROM TRANSECTION_MASTER")), 1);
    }

    // Grid cells that cannot be saved, and a missing bank: a message, nothing written.
    void refusedSaves() {
        Fixture fx;
        frmVoucher s(VoucherKind::payment());
        QVERIFY(s.onAdd());
        addLine(s, 40, QStringLiteral("300"));
        addLine(s, 41, QStringLiteral("200"));
        auto* grid = child<QTableWidget>(&s, "vsFlexDetails");
        grid->item(1, frmVoucher::ColCredit)->setText(QStringLiteral("-20"));
        ui::selectComboItem(child<QComboBox>(&s, "cboBank"), kBank);
        QVERIFY(!s.onSave());
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Line 2: an amount cannot be negative."));
        grid->item(1, frmVoucher::ColCredit)->setText(QStringLiteral("two hundred"));
        QVERIFY(!s.onSave());
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Line 2: \"two hundred\" is not an amount."));
        grid->item(1, frmVoucher::ColCredit)->setText(QStringLiteral("200"));
        child<QComboBox>(&s, "cboBank")->setCurrentIndex(-1);
        QVERIFY(!s.onSave());
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Missing Selection..."));
        QCOMPARE(fx.msgs->last()->title, QStringLiteral("Error Prompt381"));
        QVERIFY(s.isEntering());
        QCOMPARE(s.lineCount(), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ALL_TRANS")), 1);
        // The open right of the module covers the save: without it nothing is saved.
        ui::selectComboItem(child<QComboBox>(&s, "cboBank"), kBank);
        fx.refused.insert({QStringLiteral("PAYMENT VOUCHERS"), 5});
        QVERIFY(!s.onSave());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 0);
        fx.refused.clear();
        QVERIFY(s.onSave());
    }

    // An amount past the program's bound is refused where it is typed, with
    // the one message of the bound: at Ins from the amount box, and in a cell
    // typed over (which keeps what it held); the bound itself is taken.
    void amountsPastTheBound() {
        Fixture fx;
        frmVoucher s(VoucherKind::payment());
        QVERIFY(s.onAdd());
        s.chooseLedger(40);
        child<QLineEdit>(&s, "TxtCredit")->setText(QStringLiteral("100000000.01"));
        QVERIFY(!s.insertLine());
        QCOMPARE(fx.msgs->last()->text, amountBoundMessage());
        QCOMPARE(s.lineCount(), 0);
        addLine(s, 40, QStringLiteral("100000000"));
        QCOMPARE(s.lineCount(), 1);
        auto* grid = child<QTableWidget>(&s, "vsFlexDetails");
        QVERIFY(test::activate(&s));
        QVERIFY(test::enterIntoCell(grid, 0, frmVoucher::ColCredit, QStringLiteral("99999999.99")));
        QCOMPARE(ui::gridText(grid, 0, frmVoucher::ColCredit), QStringLiteral("99999999.99"));
        const size_t shown = fx.msgs->shown.size();
        QVERIFY(test::enterIntoCell(grid, 0, frmVoucher::ColCredit, QStringLiteral("100000000.01")));
        QTRY_COMPARE(fx.msgs->shown.size(), shown + 1);
        QCOMPARE(fx.msgs->last()->text, amountBoundMessage());
        QCOMPARE(ui::gridText(grid, 0, frmVoucher::ColCredit), QStringLiteral("99999999.99"));
    }

    // Leaving the voucher list holding a number that is no voucher says
    // "Invalid Selection..." and the focus goes back, on all five kinds;
    // leaving Payable At / Receive At empty says "Select Bank/Cash!!!" except
    // towards Cancel. The journal and contra headings and F2 question; the
    // status line tells how lines are entered.
    void leavingChecksAndHeadings() {
        Fixture fx;
        SqlQuery::run(QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES "
                                     "(42, 1, 'CASH IN HAND')"));
        for (const VoucherKind* kind : VoucherKind::all()) {
            frmVoucher s(*kind);
            s.show();
            QApplication::setActiveWindow(&s);
            QVERIFY(QTest::qWaitForWindowActive(&s));
            auto* list = child<ui::EntryList>(&s, "cboVoucherNos");
            auto* add = child<QPushButton>(&s, "cmdadd");
            // An empty list is left freely.
            list->editLine()->setFocus();
            add->setFocus();
            QTest::qWait(20);
            QVERIFY(fx.msgs->shown.empty());
            list->editLine()->setFocus();
            QTest::keyClicks(list->editLine(), QStringLiteral("99"));
            add->setFocus();
            QTRY_VERIFY2(fx.msgs->sawText(QStringLiteral("Invalid Selection...")), qPrintable(kind->caption));
            QCOMPARE(fx.msgs->last()->title, QStringLiteral("SYS Error 1002"));
            QTRY_VERIFY(list->editLine()->hasFocus() || list->isAncestorOf(QApplication::focusWidget()));
            fx.msgs->shown.clear();
            list->setText(QString());

            const QString heading = kind->oneSided() ? QStringLiteral("Date") : QStringLiteral("V Date");
            bool found = false;
            for (QLabel* l : s.findChildren<QLabel*>())
                found = found || l->text() == heading;
            QVERIFY2(found, qPrintable(kind->caption));
            QVERIFY(child<QLabel>(&s, "lblStatus")->text().contains(QStringLiteral("Ins (Alt+I)")));
            QVERIFY(child<QLabel>(&s, "lblStatus")->text().contains(QStringLiteral("F2")));

            QVERIFY(s.onAdd());
            auto* ledger = child<QComboBox>(&s, "cboItemCode");
            ledger->setFocus();
            fx.msgs->answers = {MessageService::Answer::No};
            QTest::keyClick(ledger, Qt::Key_F2);
            QCOMPARE(fx.msgs->last()->text, kind->oneSided()
                                                ? QStringLiteral("Do you want to add new ledger...")
                                                : QStringLiteral("Do you want to Add new Ledger..."));
            QCOMPARE(fx.msgs->last()->title, kind->oneSided() ? QString() : QStringLiteral("Confermation"));
            fx.msgs->shown.clear();

            // The cash payment's sanctioning authority: leaving it empty says
            // so at once, except towards Cancel; a name typed leaves freely.
            if (auto* sanction = s.findChild<QComboBox*>(QStringLiteral("cboSanctionedBy"))) {
                auto* narration = child<QLineEdit>(&s, "txtNarration");
                sanction->setEditText(QString());
                sanction->setFocus();
                narration->setFocus();
                QTRY_VERIFY(fx.msgs->sawText(QStringLiteral("Name of Sanctioning Authority!!!")));
                QCOMPARE(fx.msgs->last()->title, QStringLiteral("Can't be Blank"));
                QCOMPARE(fx.msgs->last()->icon, MessageService::Icon::Warning);
                QTRY_VERIFY(sanction->hasFocus() || sanction->isAncestorOf(QApplication::focusWidget()));
                fx.msgs->shown.clear();
                child<QPushButton>(&s, "cmdclose")->setFocus();
                QTest::qWait(20);
                QVERIFY(fx.msgs->shown.empty());
                sanction->setFocus();
                sanction->setEditText(QStringLiteral("PRINCIPAL"));
                narration->setFocus();
                QTest::qWait(20);
                QVERIFY(fx.msgs->shown.empty());
                // A voucher whose box was never left empty is refused at the save
                // with the same message and title, the focus in the box.
                addLine(s, 40, QStringLiteral("10"));
                narration->setFocus();
                sanction->setEditText(QStringLiteral(" "));
                QVERIFY(!s.onSave());
                QCOMPARE(fx.msgs->last()->text, QStringLiteral("Name of Sanctioning Authority!!!"));
                QCOMPARE(fx.msgs->last()->title, QStringLiteral("Can't be Blank"));
                QTRY_VERIFY(sanction->hasFocus() || sanction->isAncestorOf(QApplication::focusWidget()));
                QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 0);
                fx.msgs->shown.clear();
            }

            auto* bank = s.findChild<QComboBox*>(QStringLiteral("cboBank"));
            if (!bank)
                continue;
            QVERIFY(kind->counterLabel == QLatin1String("Payable At :") ||
                    kind->counterLabel == QLatin1String("Receive At :"));
            bank->setCurrentIndex(-1);
            bank->setFocus();
            child<QLineEdit>(&s, "txtNarration")->setFocus();
            QTRY_VERIFY(fx.msgs->sawText(QStringLiteral("Select Bank/Cash!!!")));
            QCOMPARE(fx.msgs->last()->title, QStringLiteral("Can't be Blank"));
            QTRY_VERIFY(bank->hasFocus());
            fx.msgs->shown.clear();
            // Towards Cancel the voucher is left without the check.
            child<QPushButton>(&s, "cmdclose")->setFocus();
            QTest::qWait(20);
            QVERIFY(fx.msgs->shown.empty());
            // With a bank chosen the box is left freely.
            bank->setFocus();
            ui::selectComboItem(bank, kBank);
            child<QLineEdit>(&s, "txtNarration")->setFocus();
            QTest::qWait(20);
            QVERIFY(fx.msgs->shown.empty());
            s.onClose();
        }
    }

    // The journal: both sides entered, a cell edited out of tally refused.
    void journalTally() {
        Fixture fx;
        frmVoucher s(VoucherKind::journal());
        QVERIFY(s.onAdd());
        addLine(s, 40, QStringLiteral("60"), QStringLiteral("Dr"));
        // The balancing side and amount are proposed after each Ins.
        QCOMPARE(child<QComboBox>(&s, "CboDRCR")->currentText(), QStringLiteral("Cr"));
        QCOMPARE(child<QLineEdit>(&s, "TxtCredit")->text(), QStringLiteral("60.00"));
        addLine(s, 41, QStringLiteral("40"), QStringLiteral("Dr"));
        addLine(s, 3, QStringLiteral("100"), QStringLiteral("Cr"));
        QCOMPARE(label(s, "LblDebit"), QStringLiteral("100.00"));
        QCOMPARE(label(s, "LblCredit"), QStringLiteral("100.00"));
        auto* grid = child<QTableWidget>(&s, "vsFlexDetails");
        grid->item(2, frmVoucher::ColCredit)->setText(QStringLiteral("99.99"));
        QVERIFY(!s.onSave());
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Please tally Debit and Credit to Save Journal"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 0);
        grid->item(2, frmVoucher::ColDebit)->setText(QStringLiteral("5"));
        QVERIFY(!s.onSave());
        QCOMPARE(fx.msgs->last()->text,
                 QStringLiteral("Line 3 has both a debit and a credit amount. Please keep one of them."));
        grid->item(2, frmVoucher::ColDebit)->setText(QString());
        grid->item(2, frmVoucher::ColCredit)->setText(QStringLiteral("100"));
        QVERIFY(s.onSave());
        QVERIFY(fx.printed.isEmpty()); // journals print nothing
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER WHERE VOUCHER_NO_TXT = 'J-1'")), 3);
    }

    // Delete after its question; a voucher deleted from another workstation
    // gives a message and a fresh list.
    void deleteAndGone() {
        Fixture fx;
        VoucherWriter w(VoucherKind::cashPayment());
        VoucherDraft d;
        d.date = QDate(2024, 6, 1);
        d.lines = {{40, Money(), Money::fromRupees(150)}};
        d.sanctionedBy = QStringLiteral("PRINCIPAL");
        const qint64 first = w.save(d).holder;
        const qint64 second = w.save(d).holder;
        frmVoucher s(VoucherKind::cashPayment());
        auto* list = child<ui::EntryList>(&s, "cboVoucherNos");
        QCOMPARE(list->count(), 2);
        QVERIFY(list->choose(second));
        fx.msgs->answers = {MessageService::Answer::No};
        QVERIFY(!s.onDelete());
        QVERIFY(s.onDelete());
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Are you sure to Delete this Voucher"));
        QCOMPARE(fx.msgs->last()->title, QStringLiteral("Delete Prompt"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 2);

        // Another workstation deletes the first one while it is listed here.
        w.remove(first);
        QVERIFY(!list->choose(first) || !s.showVoucher(first));
        QVERIFY(fx.msgs->sawText(VoucherRefused::gone().message()));
        QCOMPARE(list->count(), 0);
        QCOMPARE(s.shownHolder(), 0);
    }

    // A print failing after a save: the voucher is saved and the message says so.
    void printFailsAfterSave() {
        Fixture fx;
        fx.failPrint = true;
        frmVoucher s(VoucherKind::payment());
        QVERIFY(s.onAdd());
        addLine(s, 40, QStringLiteral("10"));
        ui::selectComboItem(child<QComboBox>(&s, "cboBank"), kBank);
        QVERIFY(s.onSave());
        QVERIFY(fx.msgs->last()->text.startsWith(
            QStringLiteral("Voucher PV-1 is saved, but it could not be shown")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 2);
    }

    // Print and the reprint screens: a chosen voucher, or "Please Select Voucher".
    void printAndReprint() {
        Fixture fx;
        VoucherDraft d;
        d.date = QDate(2024, 6, 1);
        d.counterLedgerId = kBank;
        d.lines = {{40, Money(), Money::fromRupees(150)}};
        const qint64 h = VoucherWriter(VoucherKind::payment()).save(d).holder;
        frmVoucher s(VoucherKind::payment());
        s.onPrint();
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Please Select Voucher"));
        QVERIFY(child<ui::EntryList>(&s, "cboVoucherNos")->choose(h));
        s.onPrint();
        QCOMPARE(fx.printed, QStringList{QStringLiteral("PV-1")});

        rptVoucherReprint r(VoucherKind::payment(), QStringLiteral("rptPaymentVoucher"),
                            QStringLiteral("Payment Voucher..."));
        QVERIFY(!r.getReport());
        QCOMPARE(fx.msgs->last()->text, QStringLiteral("Please Select Voucher"));
        r.voucherList()->setCurrentIndex(0);
        QVERIFY(r.getReport());
        QCOMPARE(fx.printed.size(), 2);
    }

    // The printed payment voucher names the side it was paid from, whatever
    // its heads' ledgers are: CASH from the cash ledger, BANK from a bank.
    void paymentVoucherSaysHowItWasPaid_data() {
        QTest::addColumn<int>("paidFrom");
        QTest::addColumn<QString>("by");
        QTest::newRow("cash") << 1 << QStringLiteral("CASH");
        QTest::newRow("bank") << kBank << QStringLiteral("BANK");
    }
    void paymentVoucherSaysHowItWasPaid() {
        QFETCH(int, paidFrom);
        QFETCH(QString, by);
        Fixture fx;
        VoucherDraft d;
        d.date = QDate(2024, 6, 1);
        d.counterLedgerId = paidFrom;
        d.lines = {{40, Money(), Money::fromRupees(150)}, {41, Money(), Money::fromRupees(20)}};
        const qint64 h = VoucherWriter(VoucherKind::payment()).save(d).holder;
        report::Report r = voucherReport(VoucherKind::payment(), h, QString());
        const QStringList texts = r.document()->pages.at(0).texts();
        const qsizetype at = texts.indexOf(QStringLiteral("By :"));
        QVERIFY2(at >= 0 && at + 1 < texts.size(), qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(texts.at(at + 1), by);
        // For a look by eye (TELVO_SHOTS names a folder).
        if (const QString dir = qEnvironmentVariable("TELVO_SHOTS"); !dir.isEmpty())
            r.writePdf(dir + QStringLiteral("/rptPaymentVoucher-%1.pdf").arg(by));
    }

    // Every voucher window name and the two reprints are registered.
    void registered() {
        test::TestDb t;
        registerScreens();
        for (const char* name :
             {"frmVoucherPayment", "frmVoucherCash", "frmVoucherReceipt", "frmVoucherJournal",
              "frmVoucherContra", "rptPaymentVoucher", "rptCashPaymentVoucher"})
            QVERIFY2(ui::ScreenRegistry::instance().has(QLatin1String(name)), name);
    }
};

QTEST_MAIN(TestVoucherScreens)
#include "tst_voucherscreens.moc"
