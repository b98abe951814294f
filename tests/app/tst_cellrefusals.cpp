// Every figure cell of every grid typed with the keys a figure it must
// refuse (20 digits, one past its bound) and left by Tab, by a click
// elsewhere or by Save with its box open: the cell's one message, once for
// the leaving and once for the save, the text kept in its box, and no row of
// the database written.
#include "CellRows.h"

using namespace cellrows;

class TestCellRefusals : public QObject {
    Q_OBJECT
private slots:
    void init() {
        rights::install([](const QString&, int) { return true; });
    }
    void cleanup() { rights::uninstall(); }

    void everyFigureRefused_data() { figureTypedData({QStringLiteral("12345678901234567890"), kPastBound}); }
    void everyFigureRefused() { figureTyped(); }
};

QTEST_MAIN(TestCellRefusals)
#include "tst_cellrefusals.moc"
