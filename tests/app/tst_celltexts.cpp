// Every grid whose cells' texts are saved stores an empty cell as the empty
// text, never as NULL, whether the cell was never typed, typed, or typed and
// emptied again: the screens read their cells through the one cell reader,
// which gives the empty text for a cell without an item or without a text.
// One row per text cell of a screen that writes grid texts; the cell typed by
// keys on the real screen, the save clicked, the row read back.
#include "CellRows.h"
#include "library/BookEntryScreen.h"
#include "library/Screens.h"

using namespace cellrows;

namespace {

struct TextCell {
    QString name;
    std::function<std::shared_ptr<void>()> database;
    std::function<std::unique_ptr<QWidget>()> open;
    const char* grid;
    std::function<QPoint(QTableWidget*)> cell; // x: the column, y: the row
    const char* saveButton;
    QString stored; // the SQL that reads the cell's column back
    std::vector<MessageService::Answer> answers = {};
    // Typed on every run before the save, so the row is saved at all (a
    // register saves only the rows changed).
    std::function<void(QTableWidget*)> touch = {};
};

// A bill of BOOK HOUSE begun, numbered B-7, with one line of ALGEBRA, 2 at
// 100, its subject picked; the other texts of the line left as they are.
template <class Screen> std::unique_ptr<QWidget> openBill() {
    auto s = std::make_unique<Screen>();
    s->setAttribute(Qt::WA_DeleteOnClose, false);
    s->show();
    s->onAdd();
    child<QLineEdit>(s.get(), "txtBillNo")->setText(QStringLiteral("B-7"));
    auto* vendor = child<QComboBox>(s.get(), "CboVender");
    vendor->setEditText(QStringLiteral("book"));
    if (!s->searchVendor())
        qFatal("no vendor listed");
    QTest::keyClick(child<QListWidget>(s.get(), "lstVendor"), Qt::Key_Return);
    QTableWidget* g = s->grid();
    using B = library::BookEntryScreen;
    ui::setGridText(g, 0, B::ColBookName, QStringLiteral("ALGEBRA"));
    ui::setGridText(g, 0, B::ColSubject, QStringLiteral("mat"));
    g->setCurrentCell(0, B::ColSubject);
    s->enterInGrid();
    QTest::keyClick(child<QListWidget>(s.get(), "lstSubject"), Qt::Key_Return);
    ui::setGridText(g, 0, B::ColQty, QStringLiteral("2"));
    ui::setGridText(g, 0, B::ColRate, QStringLiteral("100"));
    s->recalc();
    return s;
}

std::shared_ptr<void> catalogueDatabase() {
    auto t = std::make_shared<test::TestDb>();
    session().institutionKind = QStringLiteral("SCHOOL");
    test::library::seedCatalogue();
    session().currentFirmId = 1;
    return t;
}

// A register with a text of its copies NULL, as an earlier version left it.
template <class Database>
std::function<std::shared_ptr<void>()> textNull(Database database, const char* table, const char* column) {
    return [database, table, column] {
        std::shared_ptr<void> d = database();
        db::SqlQuery::run(
            QStringLiteral("UPDATE %1 SET %2 = NULL").arg(QLatin1String(table), QLatin1String(column)));
        return d;
    };
}

void typePrice(QTableWidget* g) {
    test::typeIntoCell(g, 0, library::AccessionRegisterScreen::ColPrice, QStringLiteral("300"));
}

QList<TextCell> cells() {
    using B = library::BookEntryScreen;
    QList<TextCell> all;
    for (const auto& [column, name, sql] :
         {std::tuple{int(B::ColAuthor), "author", "AUTHOR"},
          std::tuple{int(B::ColPublication), "publication", "PUBLICATION_NAME"},
          std::tuple{int(B::ColEdition), "edition", "EDITION"},
          std::tuple{int(B::ColVolume), "volume", "VOLUME"}}) {
        const int c = column;
        all << TextCell{QStringLiteral("book bill, %1").arg(QLatin1String(name)),
                        catalogueDatabase,
                        openBill<library::frmBookBillMaster>,
                        "vsFlexDetail",
                        [c](QTableWidget*) { return QPoint(c, 0); },
                        "cmdAdd", // Add reads Save
                        QStringLiteral("SELECT %1 FROM BOOK_MASTER").arg(QLatin1String(sql))};
        all << TextCell{QStringLiteral("specimen bill, %1").arg(QLatin1String(name)),
                        catalogueDatabase,
                        openBill<library::frmSpecimenBooks>,
                        "vsFlexDetail",
                        [c](QTableWidget*) { return QPoint(c, 0); },
                        "cmdAdd", // Add reads Save
                        QStringLiteral("SELECT %1 FROM SPECIMAN_BOOK_MASTER").arg(QLatin1String(sql))};
    }
    all << TextCell{QStringLiteral("marks, remarks"),
                    marksDatabase,
                    openMarks,
                    "flexData",
                    [](QTableWidget*) { return QPoint(exams::frmStudentMarks::kRemarkColumn, 0); },
                    "cmdSave",
                    QStringLiteral("SELECT REMARKS FROM MARKSHEET WHERE SEM_ID = 11")};
    all << TextCell{QStringLiteral("accession register, edition"),
                    textNull(registerDatabase, "ACCESSION_MASTER", "EDITION"),
                    [] { return std::unique_ptr<QWidget>(new library::frmAccessionMaster); },
                    "vsCombo",
                    [](QTableWidget*) { return QPoint(library::AccessionRegisterScreen::ColEdition, 0); },
                    "cmdSave",
                    QStringLiteral("SELECT EDITION FROM ACCESSION_MASTER"),
                    {},
                    typePrice};
    all << TextCell{QStringLiteral("specimen register, remark"),
                    textNull(specimenDatabase, "ACCESSION_MASTER_S", "ACCESSION_REMARK"),
                    [] { return std::unique_ptr<QWidget>(new library::frmAccessionMasterSpecimen); },
                    "vsCombo",
                    [](QTableWidget*) { return QPoint(library::AccessionRegisterScreen::ColRemark, 0); },
                    "cmdSave",
                    QStringLiteral("SELECT ACCESSION_REMARK FROM ACCESSION_MASTER_S ORDER BY ACCESSION_CODE"),
                    {},
                    typePrice};
    all << TextCell{QStringLiteral("salary sheet, remark"),
                    [] { return officeDatabase(); },
                    openSheet,
                    "vsFlexTransection",
                    [](QTableWidget*) { return QPoint(thr::frmPayGeneration::ColRemark, 0); },
                    "cmdSave",
                    QStringLiteral("SELECT REMARK1 FROM MONTHLY_DETAIL")};
    all << TextCell{QStringLiteral("vehicle schedule, remark"),
                    scheduleDatabase,
                    openSchedule,
                    "vsFlexDetails",
                    [](QTableWidget*) { return QPoint(11, 0); }, // REMARK, after PRE
                    "cmdadd",
                    QStringLiteral("SELECT REMARK1 FROM VEHICLE_SCHEDULE")};
    return all;
}

enum class Typing { Untouched, Typed, Emptied };

} // namespace

Q_DECLARE_METATYPE(Typing)

class TestCellTexts : public QObject {
    Q_OBJECT
private slots:
    void init() {
        rights::install([](const QString&, int) { return true; });
    }
    void cleanup() { rights::uninstall(); }

    void emptyCellStoredAsEmptyText_data() {
        QTest::addColumn<int>("at");
        QTest::addColumn<Typing>("typing");
        const QList<TextCell> all = cells();
        for (int i = 0; i < all.size(); ++i)
            for (const auto& [typing, how] :
                 {std::pair{Typing::Untouched, "untouched"}, std::pair{Typing::Typed, "typed"},
                  std::pair{Typing::Emptied, "typed and emptied"}})
                QTest::newRow(qPrintable(all[i].name + QStringLiteral(", ") + QLatin1String(how)))
                    << i << typing;
    }
    void emptyCellStoredAsEmptyText() {
        QFETCH(int, at);
        QFETCH(Typing, typing);
        const TextCell row = cells().at(at);
        const std::shared_ptr<void> data = row.database();
        ScriptedMessagesGuard msgs;
        std::unique_ptr<QWidget> screen = row.open();
        QVERIFY(test::activate(screen.get()));
        auto* grid = child<QTableWidget>(screen.get(), row.grid);
        const QPoint cell = row.cell(grid);
        if (row.touch)
            row.touch(grid);
        if (typing != Typing::Untouched) {
            QLineEdit* box = test::typeIntoCell(grid, cell.y(), cell.x(), QStringLiteral("ABC"));
            QVERIFY2(box, "the cell took no typing");
            if (typing == Typing::Emptied) {
                // Another cell chosen: the text typed is put in the cell.
                grid->setCurrentCell(cell.y(), cell.x() - 1);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCOMPARE(ui::gridText(grid, cell.y(), cell.x()), QStringLiteral("ABC"));
                box = test::typeIntoCell(grid, cell.y(), cell.x(), QStringLiteral("X"));
                QVERIFY2(box, "the cell took no typing again");
                QTest::keyClick(box, Qt::Key_Backspace);
                QCOMPARE(box->text(), QString());
            }
        }
        msgs->answers = row.answers;
        QTest::mouseClick(child<QAbstractButton>(screen.get(), row.saveButton), Qt::LeftButton);
        QTest::qWait(50);

        db::SqlQuery q(row.stored);
        q.exec();
        if (!q.next())
            for (const auto& m : msgs->shown)
                qInfo("shown: %s", qPrintable(m.text));
        QVERIFY2(q.isValid(), "no row saved");
        QVERIFY2(!q.value(0).isNull(), "the empty cell was stored as NULL");
        QCOMPARE(q.value(0).toString().trimmed(),
                 typing == Typing::Typed ? QStringLiteral("ABC") : QString());
        screen->hide();
    }
};

QTEST_MAIN(TestCellTexts)
#include "tst_celltexts.moc"
