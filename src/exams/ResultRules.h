#pragma once
#include <QString>
#include <QStringList>

namespace telvo::exams {

// The marks one grid row carries for a paper, in hundredths (57.5 is 5750).
struct PaperMarks {
    qint64 term1Main = 0, term1Prac = 0;
    qint64 term2Main = 0, term2Prac = 0;
    qint64 annualMain = 0, annualPrac = 0;
};

// The weighted marks of a row, in thousandths: the first and second term count
// 10 per cent each and the annual exam 80 per cent. A tenth of a hundredth is
// a whole thousandth, so no weighted value is ever rounded.
struct WeightedMarks {
    qint64 term1 = 0;      // 0.1 x (main + practical) of the first term
    qint64 term2 = 0;      // 0.1 x (main + practical) of the second term
    qint64 annual = 0;     // 0.8 x (main + practical) of the annual exam
    qint64 finalMain = 0;  // 0.1 / 0.1 / 0.8 of the main marks
    qint64 finalPrac = 0;  // the same of the practical marks
    qint64 finalTotal = 0; // the weighted total: the sum of the three above
};

// The result rules of the marks sheet: the weighting, the band of a paper and
// the final result of an enrolment over all its papers. Exact arithmetic on
// whole hundredths and thousandths; no binary floating point.
class ResultRules {
public:
    static WeightedMarks weigh(const PaperMarks& m);

    // The paper's result from its weighted total (thousandths): below 30
    // "FAIL", below 33 "GRACE", below 75 "PASS", else "DISTN".
    static QString paperResult(qint64 finalTotalThousandths);

    // The enrolment's result over the results of all its rows: "FAIL" when any
    // row failed or two or more rows passed by grace, else "PASS".
    static QString finalResult(const QStringList& paperResults);

    // A grid cell read as marks: the number it begins with (blanks ignored),
    // to the hundredth; a cell without a leading number reads 0. A cell
    // marksRefusal refuses throws FigureOverflow: the grid and the writer
    // refuse it first.
    static qint64 readMarks(const QString& cell);
    // Why a typed marks cell is refused ("" when taken): a number of more
    // whole digits than a figure holds is refused rather than cut or read,
    // and marks past the bound a paper's maximum marks have (10,00,00,000.00,
    // the paper master's) are refused in the words of marks.
    static QString marksRefusal(const QString& cell);

    // Marks in hundredths and weighted marks in thousandths as plain decimal
    // texts without needless zeros ("57.5", "74", "0.575").
    static QString marksText(qint64 hundredths);
    static QString weightedText(qint64 thousandths);
};

} // namespace telvo::exams
