#include "ExamsFixture.h"
#include "XlsxParts.h"
#include "exams/ResultSheet.h"
#include "exams/ResultSheetExport.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace telvo;
using namespace telvo::exams;
using Fx = telvo::test::ExamsFixture;

namespace {

ResultSheetRequest request(std::array<bool, 4> terms) {
    ResultSheetRequest r;
    r.sectionId = Fx::kSecA;
    r.admitType = QStringLiteral("DAY-BOARDERS");
    r.papers = papersOfSection(db::Db::main(), Fx::kSecA, false);
    r.terms = terms;
    return r;
}

ResultSheet build(std::array<bool, 4> terms) {
    return ResultSheetBuilder(db::Db::main()).build(request(terms));
}

QStringList column(const ResultSheet& s, const QString& header) {
    QStringList out;
    for (int r = 0; r < s.rows.size(); ++r)
        out << s.text(r, header);
    return out;
}

// The three cells of group g (counted from 0) of row r.
QStringList group(const ResultSheet& s, int r, int g) {
    return {s.rows[r][5 + 3 * g].text, s.rows[r][6 + 3 * g].text, s.rows[r][7 + 3 * g].text};
}

// A worksheet's cells: reference -> (kind, text); shared strings resolved.
struct Cell {
    QString kind; // "s" text, "n" number
    QString value;
};
QMap<QString, Cell> cellsOf(const QMap<QString, QByteArray>& parts) {
    QStringList strings;
    QXmlStreamReader ss(parts.value(QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            strings << ss.readElementText();
    QMap<QString, Cell> cells;
    QXmlStreamReader x(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, kind;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            kind = x.attributes().value(QStringLiteral("t")).toString();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            cells.insert(ref, kind == QLatin1String("s") ? Cell{QStringLiteral("s"), strings.value(v.toInt())}
                                                         : Cell{QStringLiteral("n"), v});
        }
    }
    return cells;
}

} // namespace

class TestResultSheet : public QObject {
    Q_OBJECT
private slots:
    // Three papers, the third optional; CHAND has no Hindi row.
    void theAbcSheet() {
        Fx fx;
        Fx::saveAbcMarks();
        const ResultSheet s = build({true, false, false, false});
        QCOMPARE(s.columnCount(), 9 + 3 * 3);
        QCOMPARE(s.headers.mid(0, 8), (QStringList{"ROLL NO  ", "CLASS  ", "NAME  ", "F NAME  ", "M NAME  ",
                                                   "ENGLISH  Q1", "(Out Of) Q1", "(Result) Q1"}));
        QCOMPARE(s.headers.mid(14), (QStringList{"TOTAL MARKS", "MARKS OBTAINED", "PERCENT", "RESULT"}));
        QCOMPARE(column(s, "NAME  "), (QStringList{"ANIL", "BINA", "CHAND"}));
        QCOMPARE(s.rows[0].mid(0, 5).size(), 5);
        QCOMPARE(s.text(0, "ROLL NO  "), QStringLiteral("R-11"));
        QCOMPARE(s.text(0, "CLASS  "), QStringLiteral("CLASS X (A)"));
        QCOMPARE(s.text(1, "M NAME  "), QStringLiteral("MOTHER OF BINA"));
        QCOMPARE(column(s, "TOTAL MARKS"), (QStringList{"200", "200", "100"}));
        QCOMPARE(column(s, "MARKS OBTAINED"), (QStringList{"76", "130", "34"}));
        QCOMPARE(column(s, "PERCENT"), (QStringList{"38", "65", "34"}));
        QCOMPARE(column(s, "RESULT"), (QStringList{"Re-Exam", "1st Division (Distn)", "3rd Division"}));
        QCOMPARE(group(s, 0, 0), (QStringList{"45.5", "100", "2nd Division"}));
        QCOMPARE(group(s, 0, 1), (QStringList{"30.5", "100", "Re-Exam"}));
        QCOMPARE(group(s, 1, 0), (QStringList{"80", "100", "Distn"}));
        // No Hindi row for CHAND: three empty cells; his optional Music at 20 % shows "Re-Exam" but counts
        // nowhere.
        QCOMPARE(group(s, 2, 1), (QStringList{"", "", ""}));
        QCOMPARE(group(s, 2, 2), (QStringList{"20", "100", "Re-Exam"}));
        QVERIFY(s.rows[2][5].number);
        QVERIFY(!s.rows[2][7].number);
    }

    // Q3 reads the annual marks, Q4 the weighted total; with two terms the groups run term by term.
    void termsThreeAndFour() {
        Fx fx;
        Fx::save(Fx::kEnglish, {Fx::row(Fx::kAnil, {"50", "10", "40", "0", "60", "20"})});
        const ResultSheet s = build({false, false, true, true});
        QCOMPARE(s.columnCount(), 9 + 3 * 3 * 2);
        QCOMPARE(s.headers.value(5), QStringLiteral("ENGLISH  Q3"));
        QCOMPARE(s.headers.value(14), QStringLiteral("ENGLISH  Q4"));
        QCOMPARE(group(s, 0, 0), (QStringList{"80", "100", "Distn"}));
        QCOMPARE(group(s, 0, 3), (QStringList{"74", "100", "1st Division"}));
        QCOMPARE(s.text(0, "TOTAL MARKS"), QStringLiteral("200"));
        QCOMPARE(s.text(0, "MARKS OBTAINED"), QStringLiteral("154"));
        QCOMPARE(s.text(0, "PERCENT"), QStringLiteral("77"));
        QCOMPARE(s.text(0, "RESULT"), QStringLiteral("1st Division (Distn)"));
        // BINA has no rows: nothing obtained, no percent and no result.
        QCOMPARE(s.text(1, "TOTAL MARKS"), QStringLiteral("0"));
        QCOMPARE(s.text(1, "PERCENT"), QString());
        QCOMPARE(s.text(1, "RESULT"), QString());
    }

    void zeroMaximumAndRounding() {
        Fx fx;
        Fx::run("UPDATE PAPER_MASTER SET MAX_MARKS = 0, MAX_CLASSES = NULL WHERE PAPER_ID = 2");
        Fx::save(Fx::kEnglish, {Fx::row(Fx::kAnil, {"66.665"}), Fx::row(Fx::kBina, {"44.5"})});
        Fx::save(Fx::kHindi, {Fx::row(Fx::kAnil, {"10"})});
        const ResultSheet s = build({true, false, false, false});
        // A zero maximum: the maximum shows 0 and no band; it adds nothing to the total.
        QCOMPARE(group(s, 0, 1), (QStringList{"10", "0", ""}));
        // 66.665 is read as 66.67, taken to 67 when added; the 10 of the zero-maximum paper still counts.
        QCOMPARE(s.text(0, "MARKS OBTAINED"), QStringLiteral("77"));
        QCOMPARE(s.text(0, "TOTAL MARKS"), QStringLiteral("100"));
        QCOMPARE(s.text(0, "PERCENT"), QStringLiteral("77"));
        QCOMPARE(s.text(1, "MARKS OBTAINED"), QStringLiteral("44"));
        QCOMPARE(s.text(1, "PERCENT"), QStringLiteral("44"));
        QCOMPARE(s.text(1, "RESULT"), QStringLiteral("3rd Division"));
        // Without students of the type the sheet is its header row alone.
        ResultSheetRequest none = request({true, false, false, false});
        none.admitType = QStringLiteral("NOBODY");
        QVERIFY(ResultSheetBuilder(db::Db::main()).build(none).rows.isEmpty());
    }

    // Rows an earlier version stored with the largest marks a cell took (15
    // whole digits), and paper maxima as large: every figure of the sheet is
    // the exact one, none wrapped round.
    void theLargestStoredMarksNeverWrap() {
        Fx fx;
        const qint64 largest = 99999999999999999; // 999999999999999.99 marks, in hundredths
        Fx::run("UPDATE PAPER_MASTER SET MAX_MARKS = :m, MAX_CLASSES = :m WHERE PAPER_ID IN (1, 2)",
                {{":m", largest}});
        const auto marks = [](qint64 id, qint64 paper, qint64 main, qint64 practical) {
            Fx::run(
                "INSERT INTO MARKSHEET (MARKSHEET_ID, PAPER_ID, SEMESTER_ID, COURSE_ID, SEM_ID, ADMIT_TYPE, "
                "TERM1_MAIN, TERM1_PREC) VALUES (:id, :p, 1, 1, :sem, 'DAY-BOARDERS', :main, :prac)",
                {{":id", id}, {":p", paper}, {":sem", Fx::kAnil}, {":main", main}, {":prac", practical}});
        };
        marks(1, Fx::kEnglish, largest, 0);
        marks(2, Fx::kHindi, largest, largest);
        const ResultSheet s = build({true, false, false, false});
        QCOMPARE(group(s, 0, 0), (QStringList{"999999999999999.99", "1999999999999999.98", "2nd Division"}));
        QCOMPARE(group(s, 0, 1), (QStringList{"1999999999999999.98", "1999999999999999.98", "Distn"}));
        // 999999999999999.99 is taken to 1000000000000000, then 2999999999999999.98 to 3000000000000000.
        QCOMPARE(s.text(0, "MARKS OBTAINED"), QStringLiteral("3000000000000000"));
        QCOMPARE(s.text(0, "TOTAL MARKS"), QStringLiteral("4000000000000000"));
        QCOMPARE(s.text(0, "PERCENT"), QStringLiteral("75"));
        QCOMPARE(s.text(0, "RESULT"), QStringLiteral("1st Division (Distn)"));
    }

    void theExportReadBack() {
        Fx fx;
        Fx::saveAbcMarks();
        const ResultSheet s = build({true, false, false, false});
        const auto& ss = session();
        const ExportTitles titles =
            ExportTitles::of(ss.firmName, ss.firmAddress1, ss.firmAddress2, ss.firmPhone1,
                             QStringLiteral("CLASS X - A"), QStringLiteral("DAY-BOARDERS"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("result.xlsx"));
        QString error;
        QList<int> counted;
        QVERIFY2(exportResultSheet(s, titles, path, &error, [&counted](int left) { counted << left; }),
                 qPrintable(error));
        // One count per grid cell, the header row and empty cells included, down to 0.
        const int cellCount = int(s.rows.size() + 1) * s.columnCount();
        QCOMPARE(counted.size(), cellCount);
        QCOMPARE(counted.first(), cellCount - 1);
        QCOMPARE(counted.last(), 0);

        const QMap<QString, QByteArray> parts = test::xlsxParts(path);
        const QByteArray sheet = parts.value(QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(!sheet.isEmpty());
        for (const char* range : {"A1:Z1", "A2:Z2", "A3:Z3"})
            QVERIFY2(sheet.contains(QByteArray("<mergeCell ref=\"") + range + "\"/>"), range);
        const QMap<QString, Cell> cells = cellsOf(parts);
        QCOMPARE(cells.value("A1").value, QStringLiteral("SUNRISE PUBLIC SCHOOL"));
        QCOMPARE(cells.value("A2").value, QStringLiteral("SHIMLA ,MALL ROAD ,0177-1234"));
        QCOMPARE(cells.value("A3").value, QStringLiteral("Result sheet for : CLASS X - A  (DAY-BOARDERS)"));
        // The header row in row 4, from column A.
        QCOMPARE(cells.value("A4").value, QStringLiteral("ROLL NO  "));
        QCOMPARE(cells.value("F4").value, QStringLiteral("ENGLISH  Q1"));
        QCOMPARE(cells.value("R4").value, QStringLiteral("RESULT"));
        // The students from row 5: identity and bands as texts, marks and totals as numbers.
        QCOMPARE(cells.value("C5").value, QStringLiteral("ANIL"));
        QCOMPARE(cells.value("C5").kind, QStringLiteral("s"));
        QCOMPARE(cells.value("F5").kind, QStringLiteral("n"));
        QCOMPARE(cells.value("F5").value, QStringLiteral("45.5"));
        QCOMPARE(cells.value("H5").value, QStringLiteral("2nd Division"));
        QCOMPARE(cells.value("O5").kind, QStringLiteral("n"));
        QCOMPARE(cells.value("O5").value, QStringLiteral("200"));
        QCOMPARE(cells.value("P6").value, QStringLiteral("130"));
        QCOMPARE(cells.value("Q7").value, QStringLiteral("34"));
        QCOMPARE(cells.value("R6").value, QStringLiteral("1st Division (Distn)"));
        QVERIFY(!cells.contains(QStringLiteral("I7"))); // CHAND's empty Hindi group writes nothing
        QVERIFY(!cells.contains(QStringLiteral("A8")));
        // Widths from the content, the header's pink borders and the bold rows.
        QVERIFY(sheet.contains("<cols>"));
        const QByteArray styles = parts.value(QStringLiteral("xl/styles.xml"));
        QVERIFY(styles.contains("FFFFC3E6"));
        // The header's format is the whole row's, so its pink borders run past the last column.
        const QRegularExpression row4(QStringLiteral("<row r=\"4\"[^>]* s=\"(\\d+)\" customFormat=\"1\""));
        const QRegularExpression a4(QStringLiteral("<c r=\"A4\" s=\"(\\d+)\""));
        const auto rowMatch = row4.match(QString::fromUtf8(sheet));
        const auto cellMatch = a4.match(QString::fromUtf8(sheet));
        QVERIFY2(rowMatch.hasMatch(), "row 4 carries no format of its own");
        QVERIFY(cellMatch.hasMatch());
        QCOMPARE(rowMatch.captured(1), cellMatch.captured(1));
        QVERIFY(styles.contains("<b/>"));

        // A file that cannot be written is reported.
        QVERIFY(!exportResultSheet(s, titles, dir.filePath(QStringLiteral("missing/folder/result.xlsx")),
                                   &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestResultSheet)
#include "tst_resultsheet.moc"
