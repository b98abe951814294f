// The type-ahead pick of the stores screens lives as long as its screen, but
// its combo and pick list are widgets of the screen that go in any order: it
// never reaches a widget that is gone, whether the screen closes with the pick
// list open or one of its widgets is deleted first.
#include "inventory/TypeAheadPick.h"

#include <QtTest>
#include <QtWidgets>

using namespace telvo;
using inventory::TypeAheadPick;

namespace {

// A stores screen in small: an item combo and its floating pick list.
struct Screen {
    QWidget* window = new QWidget;
    QComboBox* combo = new QComboBox(window);
    TypeAheadPick* ahead = nullptr;
    explicit Screen(bool editable) {
        combo->setEditable(editable);
        auto* l = new QVBoxLayout(window);
        l->addWidget(combo);
        ahead = TypeAheadPick::items(combo, window, QStringLiteral("lstItems"), QRect(0, 40, 200, 100));
        ahead->list()->addItem(QStringLiteral("CHALK"));
        ahead->list()->item(0)->setData(Qt::UserRole, 7);
    }
    bool showWithListFocused() {
        window->show();
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window))
            return false;
        ahead->list()->show();
        ahead->list()->setCurrentRow(0);
        ahead->list()->setFocus();
        return QTest::qWaitFor([this] { return QApplication::focusWidget() == ahead->list(); });
    }
};

} // namespace

class TestTypeAhead : public QObject {
    Q_OBJECT
private slots:
    // The screen goes with its pick list open and holding the focus.
    void screenClosesWithTheListOpen_data() {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("how");
        for (bool editable : {true, false}) {
            const char* e = editable ? "editable" : "fixed";
            QTest::addRow("%s, deleted", e) << editable << 0;
            QTest::addRow("%s, deleteLater", e) << editable << 1;
            QTest::addRow("%s, closed", e) << editable << 2;
        }
    }
    void screenClosesWithTheListOpen() {
        QFETCH(bool, editable);
        QFETCH(int, how);
        Screen s(editable);
        QVERIFY(s.showWithListFocused());
        QPointer<QObject> ahead(s.ahead);
        QPointer<QWidget> window(s.window);
        if (how == 0) {
            delete s.window;
        } else if (how == 1) {
            s.window->deleteLater();
        } else {
            s.window->setAttribute(Qt::WA_DeleteOnClose);
            s.window->close();
        }
        QTRY_VERIFY(!window);
        QVERIFY(!ahead);
    }

    // A widget of the pick deleted while the screen stays: the keys that
    // reach what is left do nothing, and the pick says so.
    void aWidgetGoesFirst_data() {
        QTest::addColumn<bool>("comboGoes");
        QTest::newRow("combo deleted") << true;
        QTest::newRow("list deleted") << false;
    }
    void aWidgetGoesFirst() {
        QFETCH(bool, comboGoes);
        Screen s(true);
        QVERIFY(s.showWithListFocused());
        QListWidget* list = s.ahead->list();
        if (comboGoes) {
            delete s.combo;
            QTest::keyClick(list, Qt::Key_Return);
            QVERIFY(list->isVisible()); // nothing was taken
        } else {
            delete list;
            QVERIFY(!s.ahead->list());
            s.combo->setFocus();
            QTest::keyClick(s.combo, Qt::Key_Return);
        }
        QVERIFY(!s.ahead->take());
        QVERIFY(!s.ahead->search());
        s.ahead->setOnly(7, QStringLiteral("CHALK")); // no combo, or the combo alone
        if (!comboGoes)
            QCOMPARE(s.combo->currentText(), QStringLiteral("CHALK"));
        delete s.window;
    }
};

QTEST_MAIN(TestTypeAhead)
#include "tst_typeahead.moc"
