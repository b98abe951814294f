#include "platform/ui/DateEdit.h"

#include "platform/core/Dates.h"

#include <QCalendarWidget>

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

bool DateEdit::isEmpty() const {
    return m_allowEmpty && date() == kEmptyDate;
}

QDate DateEdit::dateOrNull() const {
    return isEmpty() ? QDate() : date();
}

} // namespace telvo::ui
