// Every figure cell of every grid typed with the keys a figure it takes
// ("12.3456", "1500.0049", "007", "x9", more decimals than a double holds) and left by Tab, by a click
// elsewhere or by Save with its box open: the row stores the figure at its column's scale as the cell's keys
// read it, or one message says why not and nothing is written.
#include "CellRows.h"

using namespace cellrows;

class TestCellFigures : public QObject {
    Q_OBJECT
private slots:
    void init() {
        rights::install([](const QString&, int) { return true; });
    }
    void cleanup() { rights::uninstall(); }

    void everyFigureTyped_data() {
        figureTypedData({QStringLiteral("12.3456"), QStringLiteral("1500.0049"), QStringLiteral("007"),
                         QStringLiteral("x9"), QStringLiteral("2.0000000000000000001")});
    }
    void everyFigureTyped() { figureTyped(); }
};

QTEST_MAIN(TestCellFigures)
#include "tst_cellfigures.moc"
