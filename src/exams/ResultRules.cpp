/*
 * Turns typed marks cells into whole-number figures, weighs them and names the results.
 * marksRefusal has to accept a cell before readMarks takes it as hundredths; weigh turns six such
 * figures into thousandths, paperResult puts the weighted total in a band, and finalResult
 * combines the bands of an enrolment.
 */
#include "exams/ResultRules.h"

#include "platform/core/AmountBound.h"
#include "platform/core/FigureBound.h"
#include "platform/core/Figure.h"
#include "platform/core/TypedText.h"

namespace telvo::exams {

// An annual main mark of 60 is 6000 hundredths and weighs 48000 thousandths, which is 48.
// finalTotal equals finalMain plus finalPrac as well as the sum of the three term figures.
WeightedMarks ResultRules::weigh(const PaperMarks& m) {
    // 0.1 x h hundredths is h thousandths; 0.8 x h hundredths is 8h thousandths.
    WeightedMarks w;
    w.term1 = m.term1Main + m.term1Prac;
    w.term2 = m.term2Main + m.term2Prac;
    w.annual = 8 * (m.annualMain + m.annualPrac);
    w.finalMain = m.term1Main + m.term2Main + 8 * m.annualMain;
    w.finalPrac = m.term1Prac + m.term2Prac + 8 * m.annualPrac;
    w.finalTotal = w.term1 + w.term2 + w.annual;
    return w;
}

QString ResultRules::paperResult(qint64 t) {
    if (t < 30000)
        return QStringLiteral("FAIL");
    if (t < 33000)
        return QStringLiteral("GRACE");
    if (t < 75000)
        return QStringLiteral("PASS");
    return QStringLiteral("DISTN");
}

// One "GRACE" still passes, the second fails the enrolment. An empty list gives "PASS".
QString ResultRules::finalResult(const QStringList& paperResults) {
    int graces = 0;
    for (const QString& r : paperResults) {
        if (r == QLatin1String("FAIL"))
            return QStringLiteral("FAIL");
        if (r == QLatin1String("GRACE"))
            ++graces;
    }
    return graces >= 2 ? QStringLiteral("FAIL") : QStringLiteral("PASS");
}

qint64 ResultRules::readMarks(const QString& cell) {
    return Hundredths::leading(cell).units();
}

QString ResultRules::marksRefusal(const QString& cell) {
    if (ui::numberTooLarge(cell))
        return ui::numberRefusal(cell, QStringLiteral("Marks"), true);
    // Marks are held to the bound of a paper's maximum marks (the paper
    // master's), so the weighted marks and the sheets' sums stay exact.
    if (!typedWithinAmountBound(cell))
        return figurePastBoundMessage(QStringLiteral("Marks"));
    return {};
}

QString ResultRules::marksText(qint64 hundredths) {
    return Hundredths::fromUnits(hundredths).toString();
}

QString ResultRules::weightedText(qint64 thousandths) {
    const bool negative = thousandths < 0;
    const quint64 a = negative ? quint64(-thousandths) : quint64(thousandths);
    QString out = QString::number(a / 1000);
    // The padding to three digits keeps leading zeros: 50 thousandths gives "050", then "0.05" and
    // not "0.5".
    QString f = QStringLiteral("%1").arg(a % 1000, 3, 10, QLatin1Char('0'));
    while (f.endsWith(QLatin1Char('0')))
        f.chop(1);
    if (!f.isEmpty())
        out += QLatin1Char('.') + f;
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace telvo::exams
