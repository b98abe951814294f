#include "platform/ui/FigureBox.h"

#include "platform/core/Figure.h"
#include "platform/core/TypedText.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FieldCaptions.h"

#include <QLineEdit>

namespace telvo::ui {

std::optional<QString> numberShownWhenLeft(const QString& text, int places) {
    constexpr FigureSyntax kLeading{.leading = true};
    if (places == kPlacesAsTyped) {
        // The digits as the reader found them, as the double the column
        // keeps of them: more digits than a double holds are not shown.
        QString digits;
        if (readFigure(text, 0, kLeading, &digits).status != FigureStatus::Number)
            return std::nullopt;
        return shortestNumberText(digits.toDouble());
    }
    const FigureReading r = readFigure(text, places, kLeading);
    if (r.status != FigureStatus::Number)
        return std::nullopt;
    return plainFigureText(r.units, places);
}

std::optional<QString> figureShownOnceLeft(const QString& text, int places) {
    if (!startsWithNumber(text))
        return std::nullopt;
    return numberShownWhenLeft(text, places);
}

QString numberTooLargeRefusal(const QString& text, const QString& what, int places) {
    return numberShownWhenLeft(text, places) ? QString() : numberRefusal(text, what, true, places);
}

QString figureBoxName(QWidget* box) {
    // The caption without the colon it stands with ("Total Beds :").
    QString caption = fieldCaption(box).trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption = caption.chopped(1).trimmed();
    return caption.isEmpty() ? QStringLiteral("The figure") : caption;
}

void showFigureOnceLeft(QLineEdit* box, int places) {
    QObject::connect(box, &QLineEdit::editingFinished, box, [box, places] {
        if (const std::optional<QString> t = figureShownOnceLeft(box->text(), places); t && *t != box->text())
            box->setText(*t);
    });
}

void showAmountOnceLeft(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        const FigureReading r = readFigure(box->text(), 2, FigureSyntax{.leading = true});
        if (r.status != FigureStatus::Number)
            return;
        if (const QString shown = fixedFigureText(r.units, 2); shown != box->text())
            box->setText(shown);
    });
}

void showNumberWhenLeft(QLineEdit* box, int places) {
    QObject::connect(box, &QLineEdit::editingFinished, box, [box, places] {
        const QString t = numberShownWhenLeft(box->text(), places).value_or(box->text());
        if (t != box->text())
            box->setText(t);
    });
    refuseTypedText(box, [box, places](const QString& t) {
        return numberTooLargeRefusal(t, figureBoxName(box), places);
    });
}

void showNumberWhenLeft(QLineEdit* box) {
    showNumberWhenLeft(box, TenThousandths::kPlaces);
}

} // namespace telvo::ui
