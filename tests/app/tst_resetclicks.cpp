// No reset leaves a screen that refuses clicks. Every registered screen that
// holds a date box and a list or a toolbar is opened the way the menu opens
// it and taken through each of its resets (Cancel, Save, Delete, and the
// clearance of No Dues); after each, every date box holds a date (or the empty
// date its box allows), and a click on a row of the screen's list and on
// Edit (Add when nothing is chosen) acts, with no message shown.
#include "ScreenWalk.h"
#include "inventory/InventoryFixture.h"
#include "inventory/PurchaseEntries.h"
#include "library/CirculationFixture.h"
#include "library/frmNoDues.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/EntryToolbar.h"
#include "tools/PhoneBook.h"

#include <QtTest>
#include <QtWidgets>
#include <functional>
#include <memory>

using namespace telvo;
namespace circ = telvo::test::circulation;
namespace inv = telvo::test::inventory;

namespace {

// The memberships of the first three students, as a screen before may have
// changed or deleted them, without clearances.
void putMembers() {
    circ::run(QStringLiteral("DELETE FROM NO_DUES"));
    circ::run(QStringLiteral("DELETE FROM STUDENT_LIB_REG"));
    for (int sem = 1; sem <= 3; ++sem)
        circ::addMember(sem, sem);
}

// The items PEN and INK and two purchases of INK from PAPER MART, as many
// as a screen before left of them.
void putPurchases() {
    static int invoices = 0;
    for (const auto& [id, name] : {std::pair{1, "PEN"}, std::pair{2, "INK"}})
        if (inv::count(QStringLiteral("ITEM_MASTER"), QStringLiteral("ITEM_ID = %1").arg(id)) == 0)
            inv::putItem(id, QLatin1String(name), id);
    while (inv::count(QStringLiteral("STN_MASTER")) < 2) {
        inventory::PurchaseEntry e;
        e.vendorId = 57;
        e.vendorName = QStringLiteral("PAPER MART");
        e.invoiceNo = QStringLiteral("INV-%1").arg(++invoices);
        e.invoiceDate = QDate::currentDate();
        e.receivedDate = QDate::currentDate();
        inventory::PurchaseLine l;
        l.itemId = 2;
        l.quantity = inv::qty("1");
        l.issue = inv::qty("1");
        l.rate = inv::qty("10");
        e.lines << l;
        e.bill.total = l.amountWithVat();
        e.net = l.amountWithVat();
        inventory::PurchaseEntries().save(std::nullopt, 1, e);
    }
}

// Rows for the lists to show: students with their library memberships, and
// the stores' masters, items and purchases.
void seedRows() {
    circ::seedSchool();
    for (int sem = 1; sem <= 4; ++sem)
        circ::addStudent(sem, QStringLiteral("STUDENT %1").arg(sem));
    putMembers();
    inv::seedMasters();
    inv::putSupplier(57, QStringLiteral("PAPER MART"));
    putPurchases();
    tools::Contact c;
    c.title = QStringLiteral("Mr");
    c.firstName = QStringLiteral("ANIL");
    c.lastName = QStringLiteral("KUMAR");
    c.phone1 = QStringLiteral("12345");
    c.birthday = QDate(1980, 5, 17);
    tools::PhoneBook().add(c);
    session().currentUserId = QStringLiteral("1");
    session().currentUserName = QStringLiteral("ADMIN");
    session().firmScopeMode = 1;
}

QString nameOf(const QObject* o) {
    return o->objectName().isEmpty() ? QLatin1String(o->metaObject()->className()) : o->objectName();
}

// A button of the screen the clerk can press (found by name, any case).
QAbstractButton* pressable(QWidget* screen, const char* name) {
    QAbstractButton* b = ui::findButton(screen, QLatin1String(name));
    return b && b->isVisible() && b->isEnabled() ? b : nullptr;
}

// The screen's list the clerk picks from: a shown, enabled list or grid with
// a row, not the drop-down of a list box. The list of existing entries
// (EntryList) comes first.
QAbstractItemView* listOf(QWidget* screen) {
    for (ui::EntryList* l : screen->findChildren<ui::EntryList*>())
        if (l->listView()->isVisible() && l->listView()->isEnabled() && l->count() > 0)
            return l->listView();
    for (QAbstractItemView* v : screen->findChildren<QAbstractItemView*>()) {
        if (!v->isVisible() || !v->isEnabled() || v->window() != screen->window() || !v->model())
            continue;
        if (qobject_cast<QComboBox*>(v->parentWidget()) || v->model()->rowCount() == 0)
            continue;
        // Its first row must hold a text: a grid's empty last row is no entry.
        const QModelIndex first = v->model()->index(0, 0);
        bool text = false;
        for (int c = 0; c < v->model()->columnCount() && !text; ++c)
            text = !v->model()->index(0, c).data().toString().trimmed().isEmpty();
        if (first.isValid() && text)
            return v;
    }
    return nullptr;
}

// The index of a row's first shown cell.
QModelIndex shownCell(QAbstractItemView* v, int row) {
    for (int c = 0; c < v->model()->columnCount(); ++c) {
        const QModelIndex i = v->model()->index(row, c);
        const QRect r = v->visualRect(i);
        if (r.isValid() && r.width() > 2 && v->viewport()->rect().intersects(r))
            return i;
    }
    return {};
}

void click(QWidget* w, QPoint at = {}) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    test::settle();
}

// The buttons a screen's resets are pressed with, and whether its entry is
// open. Most screens have the entry toolbar (cmdadd reading "&Save" while
// entering, cmdclose "&Cancel"); a screen with its own buttons names them.
struct Toolbar {
    QString add = QStringLiteral("cmdadd"), edit = QStringLiteral("cmdedit"),
            remove = QStringLiteral("cmddelete"), cancel = QStringLiteral("cmdclose");
    // Save is the Add button reading "&Save", or a button of its own.
    QString save = QStringLiteral("cmdSave");
    std::function<bool(QWidget*)> entering = [](QWidget* screen) {
        const QAbstractButton* close = ui::findButton(screen, QStringLiteral("cmdclose"));
        return ui::isEntering(screen) || (close && close->text() == QLatin1String("&Cancel"));
    };
};

// Takes one screen through its resets and the clicks after each; what went
// wrong is told in `problems`.
class ResetRun {
public:
    ResetRun(QWidget* screen, ScriptedMessages& msgs, Toolbar bar)
        : m_screen(screen), m_msgs(msgs), m_bar(std::move(bar)) {}

    bool hasDateBox() const { return !m_screen->findChildren<ui::DateEdit*>().isEmpty(); }
    bool hasListOrToolbar() const {
        return listOf(m_screen) || ui::findButton(m_screen, m_bar.add) ||
               ui::findButton(m_screen, m_bar.edit);
    }

    void run() {
        afterReset(QStringLiteral("opening"));
        // Cancel: Add (or, where Add opens nothing by itself, a stored entry
        // chosen and Edit), then Cancel.
        if (enter(m_bar.add) || (chooseRow() && enter(m_bar.edit))) {
            press(m_bar.cancel);
            if (!entering())
                afterReset(QStringLiteral("Cancel"));
        }
        // Save: a stored entry chosen, Edit, Save as it stands.
        if (chooseRow() && enter(m_bar.edit)) {
            pressSave();
            if (!entering())
                afterReset(QStringLiteral("Save"));
            else
                cancel();
        }
        if (m_extra)
            m_extra(*this);
        // Delete: a stored entry chosen, Delete, Yes.
        if (chooseRow() && pressable(m_screen, qPrintable(m_bar.remove))) {
            press(m_bar.remove);
            if (!entering())
                afterReset(QStringLiteral("Delete"));
        }
    }

    // A screen's own reset besides the toolbar's (the clearance of No Dues).
    void setExtra(std::function<void(ResetRun&)> extra) { m_extra = std::move(extra); }

    QStringList problems;
    QStringList resets; // the resets gone through

    QWidget* screen() const { return m_screen; }
    ScriptedMessages& msgs() { return m_msgs; }
    const Toolbar& bar() const { return m_bar; }
    bool entering() const { return m_bar.entering(m_screen); }

    // Chooses the list's first row with the mouse; false when there is none.
    bool chooseRow() {
        QAbstractItemView* v = listOf(m_screen);
        if (!v)
            return false;
        const QModelIndex cell = shownCell(v, 0);
        if (!cell.isValid())
            return false;
        click(v->viewport(), v->visualRect(cell).center());
        return v->currentIndex().row() == 0 || v->selectionModel()->isRowSelected(0, QModelIndex());
    }
    // Presses a button with the mouse; false when it cannot be pressed.
    bool press(const QString& name) {
        QAbstractButton* b = pressable(m_screen, qPrintable(name));
        if (!b)
            return false;
        click(b);
        return true;
    }
    void pressSave() {
        if (ui::isEntering(m_screen))
            press(m_bar.add);
        else
            press(m_bar.save);
    }
    // Presses a toolbar button that opens the entry; true when it did.
    bool enter(const QString& name) {
        m_msgs.shown.clear();
        return press(name) && entering();
    }
    void cancel() {
        if (entering())
            press(m_bar.cancel);
    }

    // What must hold after every reset.
    void afterReset(const QString& reset) {
        resets << reset;
        for (ui::DateEdit* d : m_screen->findChildren<ui::DateEdit*>())
            if (!d->dateOrNull().isValid() && !(d->allowEmpty() && d->isEmpty()))
                problems
                    << QStringLiteral("after %1: %2 shows no date (\"%3\")").arg(reset, nameOf(d), d->text());
        m_msgs.shown.clear();
        // Any message a click meets is a fault, but the screen's own word
        // at Add on what it needs first ("Load Student Data first...").
        const auto met = [&](const QString& what, bool screensOwnWord) {
            for (const auto& m : m_msgs.shown)
                if (!screensOwnWord || m.title == QLatin1String("Date"))
                    problems << QStringLiteral("after %1: %2 met \"%3\"").arg(reset, what, m.text);
            m_msgs.shown.clear();
        };
        bool chosen = false;
        if (QAbstractItemView* v = listOf(m_screen)) {
            const QModelIndex cell = shownCell(v, 0);
            if (cell.isValid()) {
                chosen = true;
                click(v->viewport(), v->visualRect(cell).center());
                met(QStringLiteral("a click on the list"), false);
                if (v->currentIndex().row() != 0 && !v->selectionModel()->isRowSelected(0, QModelIndex()))
                    problems << QStringLiteral("after %1: a click on %2's first row did not pick it")
                                    .arg(reset, nameOf(v));
            }
        }
        // Edit once an entry is chosen, Add otherwise: the click reaches the
        // button, and Edit opens the entry.
        QAbstractButton* b = !chosen || entering() ? nullptr : pressable(m_screen, qPrintable(m_bar.edit));
        const bool edit = b != nullptr;
        if (!b && !entering())
            b = pressable(m_screen, qPrintable(m_bar.add));
        if (b) {
            const QString caption = b->text().remove(QLatin1Char('&'));
            QSignalSpy clicked(b, &QAbstractButton::clicked);
            click(b);
            met(QStringLiteral("a click on ") + caption, !edit);
            if (clicked.isEmpty())
                problems << QStringLiteral("after %1: a click on %2 did not reach it").arg(reset, caption);
            else if (edit && !entering())
                problems
                    << QStringLiteral("after %1: a click on %2 did not open the entry").arg(reset, caption);
            cancel();
        }
    }

private:
    QWidget* m_screen;
    ScriptedMessages& m_msgs;
    Toolbar m_bar;
    std::function<void(ResetRun&)> m_extra;
};

// No Dues: a department's clearance issued for the chosen student, which
// resets the screen.
void issueClearance(ResetRun& r) {
    if (!r.chooseRow() || !r.enter(r.bar().edit))
        return;
    r.press(QStringLiteral("cmdAccount"));
    r.msgs().answers = {MessageService::Answer::No}; // "Do you want to Check Entries" No: go on
    r.press(QStringLiteral("cmdNodues"));
    r.msgs().answers.clear();
    if (!r.entering())
        r.afterReset(QStringLiteral("an issued clearance"));
    else
        r.cancel();
}

// The screen's own resets besides the toolbar's, by window name.
std::function<void(ResetRun&)> extraResets(const QString& name) {
    if (name == QLatin1String("frmNoDues"))
        return issueClearance;
    return {};
}

// The buttons of a screen that has its own.
Toolbar toolbarOf(const QString& name) {
    Toolbar t;
    if (name == QLatin1String("frmPhoneBook")) {
        // New, Properties and Delete over the list; Save Details and Cancel
        // and Return under the entry, which is open while they are shown.
        t.add = QStringLiteral("a1");
        t.edit = QStringLiteral("a2");
        t.remove = QStringLiteral("a3");
        t.save = QStringLiteral("b1");
        t.cancel = QStringLiteral("b2");
        t.entering = [](QWidget* screen) { return pressable(screen, "b1") != nullptr; };
    }
    return t;
}

// The screens whose resets empty every box of a frame that holds a date box,
// and the resets the rows above let each of them go through: none may be
// passed over unnoticed (a list left empty, a Save refused).
QStringList requiredResets(const QString& name) {
    if (name == QLatin1String("frmStudentLibReg"))
        return {QStringLiteral("Cancel"), QStringLiteral("Save"), QStringLiteral("Delete")};
    if (name == QLatin1String("frmNoDues"))
        return {QStringLiteral("Cancel"), QStringLiteral("Save"), QStringLiteral("an issued clearance"),
                QStringLiteral("Delete")};
    if (name == QLatin1String("frmItemMaster") || name == QLatin1String("frmStockPurchase") ||
        name == QLatin1String("frmStockTransfer"))
        return {QStringLiteral("Cancel"), QStringLiteral("Save"), QStringLiteral("Delete")};
    return {};
}

} // namespace

class TestResetClicks : public QObject {
    Q_OBJECT
    test::ScreenWalk m_walk;

private slots:
    void initTestCase() {
        m_walk.openDatabase();
        seedRows();
        library::frmNoDues::setShower([](report::Report&) {});
        QVERIFY(m_walk.showMainWindow());
    }
    void cleanupTestCase() {
        library::frmNoDues::setShower({});
        m_walk.close();
    }
    // Each screen meets the same memberships and purchases.
    void init() {
        putMembers();
        putPurchases();
    }
    void cleanup() {
        test::ScreenWalk::closeScreens();
        QTest::qWait(10);
        m_walk.messages().answers.clear();
        m_walk.messages().shown.clear();
    }

    void everyScreenWithADateBox_data() {
        QTest::addColumn<QString>("name");
        const QStringList names = ui::ScreenRegistry::instance().names();
        QVERIFY(names.contains(QStringLiteral("frmStudentLibReg")));
        QVERIFY(names.contains(QStringLiteral("frmNoDues")));
        for (const QString& n : names)
            QTest::newRow(qPrintable(n)) << n;
    }
    void everyScreenWithADateBox() {
        QFETCH(QString, name);
        ScriptedMessages& msgs = m_walk.messages();
        std::unique_ptr<ResetRun> run;
        bool skipped = false;
        QString skipWhy;
        const test::ScreenWalk::Opened opened =
            test::ScreenWalk::openAsTheMenuDoes(name, [&](QWidget* screen, bool) {
                run = std::make_unique<ResetRun>(screen, msgs, toolbarOf(name));
                if (!run->hasDateBox() || !run->hasListOrToolbar()) {
                    skipped = true;
                    skipWhy = run->hasDateBox() ? QStringLiteral("no list or toolbar")
                                                : QStringLiteral("no date box");
                    return;
                }
                run->setExtra(extraResets(name));
                run->run();
            });
        if (opened.endedProgram)
            QFAIL("the screen ended the program");
        if (!run)
            QSKIP("the screen opens nothing by itself");
        if (skipped)
            QSKIP(qPrintable(skipWhy));
        qInfo().noquote() << name << "resets:" << run->resets.join(QStringLiteral(", "));
        QVERIFY2(run->problems.isEmpty(), qPrintable(run->problems.join(QStringLiteral("\n"))));
        for (const QString& reset : requiredResets(name))
            QVERIFY2(run->resets.contains(reset), qPrintable(name + QStringLiteral(": no ") + reset));
    }
};

int main(int argc, char** argv) {
    return test::runOnDesk<TestResetClicks>(argc, argv);
}

#include "tst_resetclicks.moc"
