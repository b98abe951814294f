/*
 * Replaces the text of a box, as the focus leaves it or Enter is pressed, with the figure that
 * text reads as. The text functions turn a typed text into the form to show, or nullopt to leave
 * it alone. OnceLeft, an event filter owned by its box, runs such a rule, and the show functions
 * each bind one to a scale and hang it through showFormOnceLeft. showNumberWhenLeft also has
 * refuseTypedText hold back a number too large to show.
 */
#include "platform/ui/FigureBox.h"

#include "platform/core/Figure.h"
#include "platform/core/TypedText.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FieldCaptions.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace telvo::ui {

std::optional<QString> numberShownWhenLeft(const QString& text, int places) {
    constexpr FigureSyntax kLeading{.leading = true};
    if (places == kPlacesAsTyped) {
        // The digits as the reader found them, as the double the column
        // keeps of them: more digits than a double holds are not shown.
        QString digits;
        // The reading at 0 places serves only for its status and digits; its units are not used,
        // so the decimals survive.
        if (readFigure(text, 0, kLeading, &digits).status != FigureStatus::Number)
            return std::nullopt;
        return shortestNumberText(digits.toDouble());
    }
    const FigureReading r = readFigure(text, places, kLeading);
    if (r.status != FigureStatus::Number)
        return std::nullopt;
    return plainFigureText(r.units, places);
}

// The first check is the whole difference from numberShownWhenLeft: an empty box stays empty here
// instead of showing 0.
std::optional<QString> figureShownOnceLeft(const QString& text, int places) {
    if (!startsWithNumber(text))
        return std::nullopt;
    return numberShownWhenLeft(text, places);
}

// Refuses exactly the texts for which numberShownWhenLeft has nothing to show, so the check and
// the display cannot disagree about a text.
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

namespace {

// The once-left rule of one box, a child of the box that watches its focus.
class OnceLeft : public QObject {
public:
    // Being a child of the box, the filter is deleted with it, so m_box needs no guard.
    OnceLeft(QLineEdit* box, OnceLeftForm form) : QObject(box), m_box(box), m_form(std::move(form)) {
        // hasOnceLeftForm finds the rule by this name; the two strings must stay equal.
        setObjectName(QStringLiteral("telvoOnceLeft"));
        box->installEventFilter(this);
        connect(box, &QLineEdit::returnPressed, this, [this] { apply(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        // The box's own drop-down or menu (a popup) is no leaving.
        if (ev->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(ev)->reason() != Qt::PopupFocusReason)
            apply();
        // The event is never swallowed: the box still needs its own focus-out handling.
        return false;
    }

private:
    void apply() {
        // An unchanged text is not set again, because setText moves the cursor and clears the undo
        // history.
        if (const std::optional<QString> shown = m_form(m_box->text()); shown && *shown != m_box->text())
            m_box->setText(*shown);
    }

    QLineEdit* m_box;
    OnceLeftForm m_form;
};

} // namespace

// Each call adds a further filter and replaces none, so a box should be given one rule. A null box
// or an empty rule is ignored.
void showFormOnceLeft(QLineEdit* box, OnceLeftForm form) {
    if (!box || !form)
        return;
    new OnceLeft(box, std::move(form));
}

bool hasOnceLeftForm(const QLineEdit* box) {
    return box && box->findChild<QObject*>(QStringLiteral("telvoOnceLeft"), Qt::FindDirectChildrenOnly);
}

void showFigureOnceLeft(QLineEdit* box, int places) {
    showFormOnceLeft(box, [places](const QString& text) { return figureShownOnceLeft(text, places); });
}

void showAmountOnceLeft(QLineEdit* box) {
    showFormOnceLeft(box, [](const QString& text) -> std::optional<QString> {
        const FigureReading r = readFigure(text, 2, FigureSyntax{.leading = true});
        if (r.status != FigureStatus::Number)
            return std::nullopt;
        // Both decimals are kept here, where plainFigureText would shorten them: "7.5" shows 7.50.
        return fixedFigureText(r.units, 2);
    });
}

void showNumberWhenLeft(QLineEdit* box, int places) {
    showFormOnceLeft(box, [places](const QString& text) { return numberShownWhenLeft(text, places); });
    refuseTypedText(box, [box, places](const QString& t) {
        // The caption is looked up at the time of the refusal, so the box may be placed in its
        // layout after this call.
        return numberTooLargeRefusal(t, figureBoxName(box), places);
    });
}

void showNumberWhenLeft(QLineEdit* box) {
    showNumberWhenLeft(box, TenThousandths::kPlaces);
}

} // namespace telvo::ui
