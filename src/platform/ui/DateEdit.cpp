#include "platform/ui/DateEdit.h"

#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace telvo::ui {

namespace {
// The empty value sits on the minimum date and is shown as a blank box.
const QDate kEmptyDate(1752, 9, 14);
const QDate kFirstDate(1900, 1, 1);
} // namespace

DateEdit::DateEdit(QWidget* parent) : DateEdit(QDate::currentDate(), parent) {}

DateEdit::DateEdit(const QDate& date, QWidget* parent) : QDateEdit(parent) {
    // English month names regardless of the desktop's language.
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    setLocale(english);
    setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    setCalendarPopup(true);
    calendarWidget()->setLocale(english);
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    setMinimumDate(kFirstDate);
    setMaximumDate(QDate(7999, 12, 31));
    setDate(date.isValid() ? date : QDate::currentDate());
    // The date is typed as free text (validate() below): the box's own habit of
    // snapping the caret to day, month and year parts would scatter it.
    QObject::disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this, nullptr);
}

QString DateEdit::dateText() const {
    return isEmpty() ? QString() : formatDate(date());
}

bool DateEdit::setDateText(const QString& text) {
    if (text.trimmed().isEmpty() && m_allowEmpty) {
        clearDate();
        return true;
    }
    const QDate d = parseDate(text);
    if (!d.isValid() || d < kFirstDate)
        return false;
    setDate(d);
    return true;
}

void DateEdit::setAllowEmpty(bool allow) {
    m_allowEmpty = allow;
    if (allow) {
        setMinimumDate(kEmptyDate);
        setSpecialValueText(QStringLiteral(" "));
    } else {
        const bool wasEmpty = date() == kEmptyDate;
        setSpecialValueText(QString());
        setMinimumDate(kFirstDate);
        if (wasEmpty)
            setDate(QDate::currentDate());
    }
}

void DateEdit::clearDate() {
    if (m_allowEmpty)
        setDate(kEmptyDate);
}

void DateEdit::showStoredDate(const QDate& stored) {
    setAllowEmpty(!stored.isValid());
    if (stored.isValid())
        setDate(stored);
    else
        clearDate();
}

bool DateEdit::isEmpty() const {
    return m_allowEmpty && date() == kEmptyDate;
}

QDate DateEdit::dateOrNull() const {
    return isEmpty() ? QDate() : date();
}

namespace {
// A text that reads as a date the box can hold.
QDate readDate(const QString& text) {
    const QDate d = parseDate(text);
    return d.isValid() && d >= kFirstDate ? d : QDate();
}
} // namespace

QValidator::State DateEdit::validate(QString& input, int&) const {
    if (m_allowEmpty && (input.trimmed().isEmpty() || input == specialValueText()))
        return QValidator::Acceptable;
    if (readDate(input).isValid())
        return QValidator::Acceptable;
    // Anything a date is typed with may stand while it is being typed.
    static const QRegularExpression typing(QStringLiteral("^[0-9A-Za-z /.-]{0,12}$"));
    return typing.match(input).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

void DateEdit::fixup(QString&) const {
    // Nothing is corrected: a text that is no date stays for the user to mend.
}

QDateTime DateEdit::dateTimeFromText(const QString& text) const {
    if (m_allowEmpty && (text.trimmed().isEmpty() || text == specialValueText()))
        return QDateTime(kEmptyDate.startOfDay());
    const QDate d = readDate(text);
    return d.isValid() ? QDateTime(d.startOfDay()) : dateTime();
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
    // Typed characters, Backspace and Delete edit the text as in any text box;
    // the date box's own section typing would carry a digit into the next part
    // and turn a day the month lacks into another day.
    const QString t = e->text();
    const bool typing =
        (!t.isEmpty() && t.at(0).isPrint()) || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
    if (typing && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QAbstractSpinBox::keyPressEvent(e);
        return;
    }
    QDateEdit::keyPressEvent(e);
}

void DateEdit::focusInEvent(QFocusEvent* e) {
    // Coming back to a text that is no date: it stays, selected, to be mended
    // (the box would show its last date again).
    const QString kept = hasImpossibleText() ? lineEdit()->text() : QString();
    QDateEdit::focusInEvent(e);
    if (!kept.isEmpty() && lineEdit()->text() != kept) {
        lineEdit()->setText(kept);
        lineEdit()->selectAll();
    }
}

bool DateEdit::hasImpossibleText() const {
    return !hasAcceptableInput();
}

void DateEdit::focusOutEvent(QFocusEvent* e) {
    if (!hasImpossibleText()) {
        QDateEdit::focusOutEvent(e);
        return;
    }
    // The typed text stays as it is (the spin box would put back the last
    // date); a popup or another window taking the focus asks nothing.
    QWidget::focusOutEvent(e);
    if (m_refusing || e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason ||
        !isVisible() || !window()->isActiveWindow())
        return;
    m_refusing = true;
    const QString typed = text().trimmed();
    messages().show(typed.isEmpty() ? QStringLiteral("Please enter a date.")
                                    : QStringLiteral("%1 is not a date.").arg(typed),
                    QStringLiteral("Date"), MessageService::Icon::Warning);
    m_refusing = false;
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && isEnabled()) {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        }
    });
}

} // namespace telvo::ui
