// Every text a save may read from a widget comes through the one reader of
// its kind, so a widget left as it opened gives the empty text, never a null
// one (which a bound value stores as NULL). The widgets Qt reads as a null
// text are a list that cannot be typed in with nothing chosen (its
// currentText()) and a grid cell without an item or a text (an item's
// text()); line edits and text boxes give the empty text themselves. The check
// reads src/ and fails, naming the place, on such a read outside the readers:
// ui::comboText (platform/ui/Combo.cpp) and ui::gridText (platform/ui/Grid.cpp),
// or db::textOrEmpty around it where platform/ui cannot be linked.
#include "SourceScan.h"

#include <QRegularExpression>

using namespace sourcescan;

namespace {

// True when the read at `at` stands inside db::textOrEmpty( ... ) of the same statement.
bool insideTextOrEmpty(const QString& code, qsizetype at) {
    qsizetype from = at;
    while (from > 0 && code[from - 1] != QLatin1Char(';') && code[from - 1] != QLatin1Char('{') &&
           code[from - 1] != QLatin1Char('}'))
        --from;
    const QString before = code.mid(from, at - from);
    const qsizetype open = before.lastIndexOf(QLatin1String("textOrEmpty("));
    if (open < 0)
        return false;
    int depth = 0;
    for (qsizetype i = open + 11; i < before.size(); ++i)
        depth += before[i] == QLatin1Char('(') ? 1 : before[i] == QLatin1Char(')') ? -1 : 0;
    return depth > 0;
}

// The places of the reads of widget texts that a null text can come from.
QStringList unreadPlaces(const Source& s) {
    QStringList out;
    static const QRegularExpression listText(QStringLiteral("\\bcurrentText\\s*\\(\\s*\\)"));
    if (s.path != QLatin1String("src/platform/ui/Combo.cpp"))
        for (auto m = listText.globalMatch(s.code); m.hasNext();) {
            const auto hit = m.next();
            if (!insideTextOrEmpty(s.code, hit.capturedStart()))
                out << place(s, hit.capturedStart()) + QStringLiteral(" a list's currentText()");
        }
    if (s.path == QLatin1String("src/platform/ui/Grid.cpp"))
        return out;
    // A cell's item read in place: grid->item(row, column)->text().
    static const QRegularExpression cellText(
        QStringLiteral("\\bitem\\s*\\([^(),;]+,[^(),;]+\\)\\s*->\\s*text\\s*\\(\\s*\\)"));
    for (auto m = cellText.globalMatch(s.code); m.hasNext();) {
        const auto hit = m.next();
        out << place(s, hit.capturedStart()) + QStringLiteral(" a cell's item text()");
    }
    // A cell's item kept in a variable: QTableWidgetItem* it = ...; it->text().
    static const QRegularExpression cellVariable(
        QStringLiteral("QTableWidgetItem\\s*\\*\\s*(\\w+)\\s*=[^;]*\\bitem\\s*\\("));
    for (auto m = cellVariable.globalMatch(s.code); m.hasNext();) {
        const QString name = m.next().captured(1);
        const QRegularExpression read(QStringLiteral("\\b%1\\s*->\\s*text\\s*\\(\\s*\\)").arg(name));
        for (auto r = read.globalMatch(s.code); r.hasNext();)
            out << place(s, r.next().capturedStart()) + QStringLiteral(" a cell's item text()");
    }
    out.removeDuplicates();
    return out;
}

} // namespace

class TestWidgetTexts : public QObject {
    Q_OBJECT
private slots:
    void everyWidgetTextComesThroughItsReader() {
        const QStringList places = placesIn(unreadPlaces);
        QVERIFY2(places.isEmpty(), qPrintable(QStringLiteral("read without the one reader:\n") +
                                              places.join(QLatin1Char('\n'))));
    }

    // The check finds each kind of read it names, and passes the readers.
    void theCheckSeesEachRead_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("refused");
        QTest::newRow("list") << "r.convence = m_conv->currentText();" << true;
        QTest::newRow("list trimmed") << "r.group = m_combos[n]->currentText().trimmed();" << true;
        QTest::newRow("cell") << "d.remark = m_grid->item(r, 3)->text();" << true;
        QTest::newRow("cell kept") << "QTableWidgetItem* it = g->item(r, c);\nq.bind(\":t\", it->text());" << true;
        QTest::newRow("heading") << "QTableWidgetItem* h = g->horizontalHeaderItem(c);\nshow(h->text());" << false;
        QTest::newRow("list reader") << "r.convence = ui::comboText(m_conv);" << false;
        QTest::newRow("cell reader") << "d.remark = ui::gridText(m_grid, r, 3);" << false;
        QTest::newRow("wrapped") << "QString t = db::textOrEmpty(m_zoom->currentText());" << false;
        QTest::newRow("wrapped after") << "f(db::textOrEmpty(a), m_zoom->currentText());" << true;
        QTest::newRow("comment") << "// m_conv->currentText() is null when nothing is chosen" << false;
    }
    void theCheckSeesEachRead() {
        QFETCH(QString, code);
        QFETCH(bool, refused);
        const Source s{QStringLiteral("src/x/y.cpp"), withoutComments(code)};
        QCOMPARE(!unreadPlaces(s).isEmpty(), refused);
    }
};

QTEST_MAIN(TestWidgetTexts)
#include "tst_widgettexts.moc"
