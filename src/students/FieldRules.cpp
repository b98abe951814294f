#include "students/FieldRules.h"

#include "platform/core/Figure.h"
#include "platform/core/TypedText.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <cmath>

namespace telvo::students {

QString numberText(double value) {
    return shortestNumberText(value);
}

bool numberKeyAllowed(QChar c) {
    const ushort code = c.unicode();
    if (code <= 32)
        return true;
    return code == 46 || (code >= 48 && code <= 58);
}

Age ageOn(const QDate& birth, const QDate& day) {
    Age a;
    if (!birth.isValid() || !day.isValid())
        return a;
    const int m = (day.year() - birth.year()) * 12 + (day.month() - birth.month());
    if (m < 12) {
        a.months = m;
        return a;
    }
    a.years = m / 12;
    a.months = m - 12 * a.years;
    return a;
}

QString birthDayText(const QDate& d) {
    static const char* const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    if (!d.isValid())
        return {};
    return QStringLiteral("%1-%2").arg(d.day()).arg(QLatin1String(names[d.month() - 1]));
}

double roundHalfEven2(double v) {
    // Work on the decimal text of the value so 0.125 rounds as written, not as stored.
    const double scaled = v * 100.0;
    const double fl = std::floor(scaled);
    const double diff = scaled - fl;
    constexpr double eps = 1e-9;
    double r;
    if (diff > 0.5 + eps)
        r = fl + 1;
    else if (diff < 0.5 - eps)
        r = fl;
    else
        r = std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1;
    return r / 100.0;
}

namespace {

class NumberFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            const QString t = k->text();
            if (t.size() == 1 && !numberKeyAllowed(t.at(0)) && !(k->modifiers() & Qt::ControlModifier))
                return true;
        }
        return QObject::eventFilter(obj, ev);
    }
};

// The non-finite value a text shows as stored values are shown ("NaN",
// "Infinity", "-Infinity"); 0 for any other text.
double storedNonNumber(const QString& text) {
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        if (text == shortestNumberText(v))
            return v;
    return 0;
}

// Runs `f` on the field's text each time the field loses the focus.
template <typename F> void onLeave(QLineEdit* field, F f) {
    class LeaveFilter : public QObject {
    public:
        LeaveFilter(QObject* parent, F fn) : QObject(parent), m_fn(std::move(fn)) {}

    protected:
        bool eventFilter(QObject* obj, QEvent* ev) override {
            if (ev->type() == QEvent::FocusOut)
                if (auto* e = qobject_cast<QLineEdit*>(obj)) {
                    // A box left without a key keeps a stored NaN or
                    // infinity as it shows it; the save writes it back.
                    if (!e->isModified() && !std::isfinite(storedNonNumber(e->text())))
                        return QObject::eventFilter(obj, ev);
                    const QString t = m_fn(e->text());
                    if (t != e->text())
                        e->setText(t);
                }
            return QObject::eventFilter(obj, ev);
        }

    private:
        F m_fn;
    };
    field->installEventFilter(new LeaveFilter(field, std::move(f)));
}

} // namespace

void installNumberFilter(QLineEdit* field) {
    field->installEventFilter(new NumberFilter(field));
}

void installTrimOnLeave(QLineEdit* field) {
    onLeave(field, [](const QString& t) { return t.trimmed(); });
}

void installTrimUpperOnLeave(QLineEdit* field) {
    onLeave(field, [](const QString& t) { return t.trimmed().toUpper(); });
}

QString shownNumber(const QString& text, int places) {
    return ui::numberShownWhenLeft(text, places).value_or(text);
}

namespace {
constexpr const char* kNumberFieldPlaces = "numberFieldPlaces";

// Why a number field refuses its text ("" when taken).
QString tooLargeRefusal(QLineEdit* field, const QString& text, int places) {
    // An amount box refuses such a text with the words of its bound.
    if (field->property("amountBox").toBool())
        return QString();
    return ui::numberTooLargeRefusal(text, ui::figureBoxName(field), places);
}

// A number box may not be left, nor saved, holding a figure too large to
// read: it keeps what was typed and says so, never another number.
void refuseTooLarge(QLineEdit* field, int places) {
    if (field->maxLength() < ui::kFigureBoxRoom) // room for a figure too long, refused as typed
        field->setMaxLength(ui::kFigureBoxRoom);
    field->setProperty(kNumberFieldPlaces, places);
    ui::refuseTypedText(field,
                        [field, places](const QString& t) { return tooLargeRefusal(field, t, places); });
}
} // namespace

void installNumberOnLeave(QLineEdit* field, int places) {
    onLeave(field, [places](const QString& t) { return shownNumber(t, places); });
    refuseTooLarge(field, places);
}

void installRequiredNumberOnLeave(QLineEdit* field, int places) {
    onLeave(field, [places](const QString& t) { return t.isEmpty() ? t : shownNumber(t, places); });
    refuseTooLarge(field, places);
}

bool numberFieldsTaken(QWidget* form) {
    for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
        const QVariant places = e->property(kNumberFieldPlaces);
        if (!places.isValid())
            continue;
        const QString why = tooLargeRefusal(e, e->text(), places.toInt());
        if (why.isEmpty())
            continue;
        // The pages of the tabs it stands on shown, so the focus can go to it.
        for (QWidget* w = e; w && w != form; w = w->parentWidget())
            if (QWidget* stack = w->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
                    tabs && tabs->indexOf(w) >= 0)
                    tabs->setCurrentWidget(w);
        return ui::typedTextTaken(e, [why](const QString&) { return why; });
    }
    return true;
}

} // namespace telvo::students
