// What is saved is what is shown, in every grid whose cells are typed in:
// a figure still being typed in a cell, its edit box open, is finished before
// the save reads the grid. One the cell refuses (past the amount bound, over
// a cap, too large to read) stops the save, by a click on Save or by its
// shortcut alike: its one message is the first and only thing shown (no
// question, no print), no row of the database changes, and the cell's box
// keeps the text typed with the focus in it. Mended in its box, the same
// save stores the figure. One row per grid.
#include "CellRows.h"
#include "students/AdmissionStore.h"
#include "students/StudentFixture.h"
#include "students/frmStudentSchool.h"
#include "students/frmStudentSearch.h"

#include <QTabWidget>

using namespace cellrows;

class TestCellCommit : public QObject {
    Q_OBJECT
private slots:
    void init() {
        rights::install([](const QString&, int) { return true; });
    }
    void cleanup() { rights::uninstall(); }

    void figureStillBeingTyped_data() {
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("click");
        const QList<GridRow> all = rows();
        for (int i = 0; i < all.size(); ++i) {
            QTest::newRow(qPrintable(all[i].name + QStringLiteral(", Save clicked"))) << i << true;
            if (all[i].shortcut != Qt::Key_unknown)
                QTest::newRow(qPrintable(all[i].name + QStringLiteral(", Alt+S"))) << i << false;
        }
    }
    void figureStillBeingTyped() {
        QFETCH(int, at);
        QFETCH(bool, click);
        const GridRow row = rows().at(at);
        const std::shared_ptr<void> data = row.database();
        ScriptedMessagesGuard msgs;
        g_printed = 0;
        std::unique_ptr<QWidget> screen = row.open();
        QVERIFY(test::activate(screen.get()));
        auto* grid = child<QTableWidget>(screen.get(), row.grid);
        const QPoint cell = row.cell(grid);
        QVERIFY(cell.y() >= 0);
        const QString held = ui::gridText(grid, cell.y(), cell.x());
        const QStringList before = everyRow();
        const QString storedBefore = row.stored();

        QLineEdit* box = test::typeIntoCell(grid, cell.y(), cell.x(), row.refused);
        QVERIFY2(box, "the cell took no typing");
        QCOMPARE(box->text(), row.refused);
        msgs->shown.clear();
        pressSave(screen.get(), row, click);

        // The one message, the refusal: no question, no print, no row changed.
        QVERIFY2(!msgs->shown.empty(), "no refusal");
        QCOMPARE(msgs->shown.front().text, row.refusal(row.refused));
        QCOMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(g_printed, 0);
        const QStringList after = everyRow();
        for (const QString& r : after)
            if (!before.contains(r))
                qInfo("written: %s", qPrintable(r));
        QVERIFY2(after == before, "a refused save changed rows of the database");
        QCOMPARE(row.stored(), storedBefore);
        // The cell as it was; its box open on it with the text typed and the focus.
        QCOMPARE(ui::gridText(grid, cell.y(), cell.x()), held);
        QWidget* open = test::openCellBox(grid);
        QVERIFY2(open, "the cell's box was closed");
        QCOMPARE(grid->currentRow(), cell.y());
        QCOMPARE(grid->currentColumn(), cell.x());
        QCOMPARE(ui::cellEditorText(open), row.refused);
        QCOMPARE(QApplication::focusWidget(), open);

        // Mended in its box and saved the same way: stored.
        box = qobject_cast<QLineEdit*>(open);
        QVERIFY(box);
        box->selectAll();
        QTest::keyClicks(box, row.taken);
        msgs->shown.clear();
        msgs->answers = row.answers;
        pressSave(screen.get(), row, click);
        for (const auto& m : msgs->shown)
            QVERIFY2(m.text != row.refusal(row.refused), "the figure taken was refused");
        if (row.stored() != row.storedTaken)
            for (const auto& m : msgs->shown)
                qInfo("shown: %s", qPrintable(m.text));
        QCOMPARE(row.stored(), row.storedTaken);
        screen->hide();
    }

    // Escape in the edit box of a grid that keeps typing hides the box and
    // leaves the text typed in the cell; the next save stores it. A text kept
    // so that the cell refuses is refused by the save, as an open one is: its
    // one message, its box open again with the text and the focus, nothing
    // written.
    void escapeKeepsTyping_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        for (const char* name : {"staff membership", "accession register, price", "specimen register, price"})
            for (bool refused : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                    QLatin1String(name), refused ? QStringLiteral("refused") : QStringLiteral("taken"))))
                    << QString::fromLatin1(name) << refused;
    }
    void escapeKeepsTyping() {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        const QList<GridRow> all = rows();
        const auto it =
            std::find_if(all.begin(), all.end(), [&](const GridRow& r) { return r.name == name; });
        QVERIFY(it != all.end());
        const GridRow& row = *it;
        const std::shared_ptr<void> data = row.database();
        ScriptedMessagesGuard msgs;
        std::unique_ptr<QWidget> screen = row.open();
        QVERIFY(test::activate(screen.get()));
        auto* grid = child<QTableWidget>(screen.get(), row.grid);
        const QPoint cell = row.cell(grid);
        const QString typed = refused ? row.refused : row.taken;
        QLineEdit* box = test::typeIntoCell(grid, cell.y(), cell.x(), typed);
        QVERIFY2(box, "the cell took no typing");
        QTest::keyClick(box, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!test::openCellBox(grid), "Escape left the box open");
        QVERIFY2(screen->isVisible(), "Escape closed the screen");
        QCOMPARE(ui::gridText(grid, cell.y(), cell.x()), typed);
        QVERIFY(msgs->shown.empty());

        const QStringList before = everyRow();
        msgs->answers = row.answers;
        pressSave(screen.get(), row, true);
        if (!refused) {
            for (const auto& m : msgs->shown)
                qInfo("shown: %s", qPrintable(m.text));
            QCOMPARE(row.stored(), row.storedTaken);
            return;
        }
        QCOMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(msgs->shown.front().text, row.refusal(typed));
        QVERIFY2(everyRow() == before, "a refused text was written");
        QWidget* open = test::openCellBox(grid);
        QVERIFY2(open, "the refused cell's box was not opened again");
        QCOMPARE(ui::cellEditorText(open), typed);
        QCOMPARE(QApplication::focusWidget(), open);
        screen->hide();
    }

    // The documents checklist of the admission screen: Escape in its edit box
    // hides it, the cell keeping what was typed, and the next save stores it.
    void escapeKeepsTheChecklistTyping() {
        test::TestDb t;
        test::students::seedSchool();
        test::students::grantRights(QStringLiteral("STUDENT ADMISSION"), QStringLiteral("YYYYYY"));
        ScriptedMessagesGuard msgs;
        const students::SaveResult saved =
            students::AdmissionStore().save(test::students::sampleForm(QStringLiteral("ravi")), true);
        students::frmStudentSearch::setRunner([&saved](QWidget*, const students::StudentSearchPolicy&) {
            return std::optional<students::FoundEnrolment>(
                students::FoundEnrolment{saved.studentId, saved.semId, saved.holder, {}, {}, {}, {}, {}});
        });
        students::frmStudentSchool s;
        QVERIFY(test::activate(&s));
        s.cmdLoadClick();
        s.cmdeditClick();
        auto* grid = child<QTableWidget>(&s, "vsCertificates");
        auto* box = child<QLineEdit>(&s, "txtPosition");
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (ui::gridText(grid, r, 2) == QLatin1String("MARK SHEET"))
                row = r;
        QVERIFY(row >= 0);
        child<QTabWidget>(&s, "SSTab1")->setCurrentWidget(grid->parentWidget());
        grid->setFocus();
        grid->setCurrentCell(row, 7); // MARKS
        QTest::keyClicks(grid, QStringLiteral("5"));
        QVERIFY(box->isVisible());
        QTest::keyClicks(box, QStringLiteral("2"));
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!box->isVisible());
        QCOMPARE(ui::gridText(grid, row, 7), QStringLiteral("52"));
        msgs->shown.clear();
        s.cmdaddClick();
        students::frmStudentSearch::setRunner({});
        QCOMPARE(
            test::students::value(QStringLiteral("SELECT MAX(MARKS) FROM STUDENT_DOCS")).toString().trimmed(),
            QStringLiteral("52"));
        s.hide();
    }

    // The lines of a purchase order and of a return, and the book bank's
    // grid, take no typing: their lines are typed in boxes and put in by Ins.
    void linesTypedInBoxesOnly() {
        auto noTyping = [](QWidget* s) {
            auto* grid = child<QTableWidget>(s, "vsFlexDetails");
            QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        };
        {
            const std::shared_ptr<void> data = officeDatabase(seedStores);
            inv::frmStockPurchaseOrder order;
            noTyping(&order);
            inv::frmItemReturn back;
            noTyping(&back);
        }
        test::TestDb t;
        test::circulation::seedSchool();
        library::frmBookBankReturn bank;
        noTyping(&bank);
    }
};

QTEST_MAIN(TestCellCommit)
#include "tst_cellcommit.moc"
