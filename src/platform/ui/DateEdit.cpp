#include "platform/ui/DateEdit.h"

#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

namespace telvo::ui {

namespace {
// The empty value sits on the minimum date and is shown as a blank box.
const QDate kEmptyDate(1752, 9, 14);
const QDate kFirstDate(1900, 1, 1);
const QDate kLastDate(7999, 12, 31);
const char* const kFormat = "dd-MMM-yyyy";

// The text of a whole date as the box shows it: "dd-MMM-yyyy".
bool isWholeDate(const QString& t) {
    return t.size() == 11 && t.at(2) == QLatin1Char('-') && t.at(6) == QLatin1Char('-');
}

// The part of "dd-MMM-yyyy" a cursor position falls in: 0 day, 1 month, 2 year.
int partAt(int pos) {
    return pos <= 2 ? 0 : pos <= 6 ? 1 : 2;
}

int partStart(int part) {
    return part == 0 ? 0 : part == 1 ? 3 : 7;
}

bool isSeparator(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(' ') || c == QLatin1Char('.');
}
} // namespace

DateEdit::DateEdit(QWidget* parent) : DateEdit(QDate::currentDate(), parent) {}

DateEdit::DateEdit(const QDate& date, QWidget* parent) : QDateEdit(parent) {
    // English month names regardless of the desktop's language.
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    setLocale(english);
    setDisplayFormat(QLatin1String(kFormat));
    setCalendarPopup(true);
    calendarWidget()->setLocale(english);
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    setMinimumDate(kFirstDate);
    setMaximumDate(kLastDate);
    setDate(date.isValid() ? date : QDate::currentDate());
    // The date is typed as text (keyPressEvent, validate() below): the box's
    // own habit of snapping the caret to day, month and year parts would
    // scatter it.
    QObject::disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this, nullptr);
    // A date typed over part by part passes through other dates ("19" to
    // "09" to "08"): the box takes it, and tells it changed, once it is left
    // or Enter is pressed; date() reads the text meanwhile.
    setKeyboardTracking(false);
    lineEdit()->installEventFilter(this);
    // Whose text the box shows: the clerk's (typed, pasted, erased), told by
    // textEdited just before textChanged, or the program's (a date set, a
    // reset, a load). Only a text the clerk typed guards the window.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_clerkEditing = true; });
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        m_typedByClerk = m_clerkEditing;
        m_clerkEditing = false;
        watchWindow(guardsWindow());
    });
}

bool DateEdit::guardsWindow() const {
    return m_typedByClerk && typedAsText() && hasImpossibleText();
}

bool DateEdit::typedAsText() const {
    return displayFormat() == QLatin1String(kFormat);
}

QDate DateEdit::date() const {
    if (!typedAsText())
        return QDateEdit::date();
    if (hasImpossibleText())
        return {};
    // The text is the date: read it, so a date typed this moment counts even
    // before the box has taken it in.
    const QDate typed = parseDate(lineEdit()->text());
    return typed.isValid() && typed >= kFirstDate && typed <= kLastDate ? typed : QDateEdit::date();
}

QString DateEdit::dateText() const {
    return isEmpty() || hasImpossibleText() ? QString() : formatDate(date());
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
        const bool wasEmpty = QDateEdit::date() == kEmptyDate;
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
    if (!m_allowEmpty)
        return false;
    const QString t = lineEdit()->text();
    return t.trimmed().isEmpty() || t == specialValueText();
}

QDate DateEdit::dateOrNull() const {
    return isEmpty() ? QDate() : date();
}

namespace {
// A text that reads as a date the box can hold.
QDate readDate(const QString& text) {
    const QDate d = parseDate(text);
    return d.isValid() && d >= kFirstDate && d <= kLastDate ? d : QDate();
}
} // namespace

QValidator::State DateEdit::validate(QString& input, int& pos) const {
    if (!typedAsText())
        return QDateEdit::validate(input, pos);
    if (m_allowEmpty && (input.trimmed().isEmpty() || input == specialValueText()))
        return QValidator::Acceptable;
    if (readDate(input).isValid())
        return QValidator::Acceptable;
    // Anything a date is typed with may stand while it is being typed.
    static const QRegularExpression typing(QStringLiteral("^[0-9A-Za-z /.-]{0,12}$"));
    return typing.match(input).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

void DateEdit::fixup(QString& input) const {
    // Nothing is corrected: a text that is no date stays for the user to mend.
    if (!typedAsText())
        QDateEdit::fixup(input);
}

QDateTime DateEdit::dateTimeFromText(const QString& text) const {
    if (!typedAsText())
        return QDateEdit::dateTimeFromText(text);
    if (m_allowEmpty && (text.trimmed().isEmpty() || text == specialValueText()))
        return QDateTime(kEmptyDate.startOfDay());
    const QDate d = readDate(text);
    return d.isValid() ? QDateTime(d.startOfDay()) : dateTime();
}

bool DateEdit::typeOver(QChar c) {
    QLineEdit* edit = lineEdit();
    const QString t = edit->text();
    if (edit->hasSelectedText() || !isWholeDate(t))
        return false;
    int pos = edit->cursorPosition();
    if (isSeparator(c)) {
        // On to the next part; a day typed as one figure is that day ("5-").
        const int part = partAt(pos);
        if (m_lastTypedAt == 0) {
            m_clerkEditing = true; // the clerk's day, however it reads
            edit->setText(QLatin1Char('0') + t.left(1) + t.mid(2));
            m_clerkEditing = false;
        }
        m_lastTypedAt = -1;
        edit->setCursorPosition(part < 2 ? partStart(part + 1) : pos);
        return true;
    }
    if (pos == 2 || pos == 6)
        ++pos;
    const bool inMonth = partAt(pos) == 1;
    // Nothing to type over at the end, and a figure has no place in the
    // month's name nor a letter in the day or the year: the key is refused.
    if (pos >= t.size() || (inMonth ? !c.isLetter() : !c.isDigit())) {
        QApplication::beep();
        return true;
    }
    const QChar typed = !inMonth ? c : pos == 3 ? c.toUpper() : c.toLower();
    edit->setSelection(pos, 1);
    edit->insert(QString(typed));
    m_lastTypedAt = pos;
    if (edit->cursorPosition() == 2 || edit->cursorPosition() == 6)
        edit->setCursorPosition(edit->cursorPosition() + 1);
    return true;
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
    if (!typedAsText()) {
        // A box of another form (a year alone, a day and month) keeps the
        // date box's own part-by-part typing, which always holds a date.
        QDateEdit::keyPressEvent(e);
        return;
    }
    if (m_shortcutRefused) {
        // A shortcut key pressed while the text is no date (see event()).
        m_shortcutRefused = false;
        e->accept();
        refuseText();
        return;
    }
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && hasImpossibleText()) {
        // Enter would run a dialog's default button on the last real date.
        e->accept();
        refuseText();
        return;
    }
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString t = e->text();
    const bool printable = !t.isEmpty() && t.at(0).isPrint();
    if (printable && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (t.size() == 1 && typeOver(t.at(0)))
            return;
        // Typed as in any text box (over a selection, or a text that is not
        // yet a whole date): the date box's own part typing would carry a
        // digit into the next part and turn a day the month lacks into another.
        m_lastTypedAt = -1;
        QAbstractSpinBox::keyPressEvent(e);
        return;
    }
    m_lastTypedAt = -1;
    // Alt or Meta with a letter is a window's shortcut or a menu's key, never
    // a character of the date; it goes on to the window.
    if (printable && (mods & (Qt::AltModifier | Qt::MetaModifier))) {
        e->ignore();
        return;
    }
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The cursor moves through the text as in a text box; Up and Down
        // step the part it is in (stepBy).
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            QAbstractSpinBox::keyPressEvent(e);
            return;
        }
        break;
    default:
        break;
    }
    QDateEdit::keyPressEvent(e);
}

QAbstractSpinBox::StepEnabled DateEdit::stepEnabled() const {
    if (!typedAsText())
        return QDateEdit::stepEnabled();
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void DateEdit::stepBy(int steps) {
    if (!typedAsText()) {
        QDateEdit::stepBy(steps);
        return;
    }
    QLineEdit* edit = lineEdit();
    const QString t = edit->text();
    QDate d = parseDate(t);
    if (isEmpty())
        d = QDate::currentDate();
    else if (!d.isValid() || d < kFirstDate)
        return; // a text that is no date has no next day: it is mended first
    const int pos = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int part = isWholeDate(t) ? partAt(pos) : 0;
    d = part == 0 ? d.addDays(steps) : part == 1 ? d.addMonths(steps) : d.addYears(steps);
    if (!d.isValid() || d < kFirstDate || d > kLastDate)
        return;
    setDate(d);
    edit->deselect();
    edit->setCursorPosition(partStart(part));
    m_lastTypedAt = -1;
}

bool DateEdit::focusNextPrevChild(bool next) {
    // Tab leaves the box (the date box would move from part to part).
    return typedAsText() ? QWidget::focusNextPrevChild(next) : QDateEdit::focusNextPrevChild(next);
}

bool DateEdit::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride && guardsWindow() && !m_refusing) {
        // A shortcut (Alt+S, F5, Ctrl+S) would run its button on the last real
        // date: the key comes to the box instead, which refuses the text.
        auto* k = static_cast<QKeyEvent*>(e);
        // Shift, Ctrl, Alt pressed alone are on their way to a key, not a shortcut.
        static const QList<int> modifierKeys = {Qt::Key_Shift,   Qt::Key_Control,  Qt::Key_Alt,
                                                Qt::Key_AltGr,   Qt::Key_Meta,     Qt::Key_Super_L,
                                                Qt::Key_Super_R, Qt::Key_CapsLock, Qt::Key_NumLock};
        if (modifierKeys.contains(k->key()))
            return QDateEdit::event(e);
        const bool function = k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35;
        const bool alt = k->modifiers() & Qt::AltModifier;
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        static const QList<int> editing = {Qt::Key_A,     Qt::Key_C,   Qt::Key_V,         Qt::Key_X,
                                           Qt::Key_Z,     Qt::Key_Y,   Qt::Key_Left,      Qt::Key_Right,
                                           Qt::Key_Home,  Qt::Key_End, Qt::Key_Backspace, Qt::Key_Delete,
                                           Qt::Key_Insert};
        if (function || alt || (ctrl && !editing.contains(k->key()))) {
            m_shortcutRefused = true;
            e->accept();
            return true;
        }
    }
    return QDateEdit::event(e);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lineEdit()) {
        // A click puts the cursor at the start of the part clicked, so the day
        // (or month, or year) typed next takes that part's place.
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText() &&
            typedAsText() && isWholeDate(lineEdit()->text())) {
            QTimer::singleShot(0, this, [this] {
                if (!lineEdit()->hasSelectedText() && isWholeDate(lineEdit()->text()))
                    lineEdit()->setCursorPosition(partStart(partAt(lineEdit()->cursorPosition())));
            });
            m_lastTypedAt = -1;
        }
        return QDateEdit::eventFilter(watched, e);
    }
    // The box's window while the clerk's text in it is no date: a click
    // elsewhere in it (a button, a list, a menu) is refused before it can act.
    if (!m_watching || m_refusing ||
        (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick))
        return QDateEdit::eventFilter(watched, e);
    if (!guardsWindow()) {
        watchWindow(false);
        return false;
    }
    // A box that is disabled or not shown cannot be mended: it guards nothing.
    if (!isEnabled() || !isVisible())
        return false;
    // A click from the desktop reaches the window first, before the widget
    // under it takes the focus; one sent straight to a widget is met there.
    QWidget* target = nullptr;
    if (auto* w = qobject_cast<QWidget*>(watched))
        target = w;
    else if (qobject_cast<QWindow*>(watched))
        target = QApplication::widgetAt(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
    if (!target || target == this || isAncestorOf(target) || target->window() != window())
        return false;
    // The widget took the focus first and the box refused as it was left.
    if (m_justRefused)
        return true;
    // Whether or not the box still has the focus (a window made inactive and
    // active again may have moved it without a word), its text stands.
    refuseText();
    return true;
}

void DateEdit::watchWindow(bool on) {
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void DateEdit::refuseText() {
    if (m_refusing || m_justRefused)
        return;
    m_refusing = true;
    const QString typed = text().trimmed();
    messages().show(typed.isEmpty() ? QStringLiteral("Please enter a date.")
                                    : QStringLiteral("%1 is not a date.").arg(typed),
                    QStringLiteral("Date"), MessageService::Icon::Warning);
    m_refusing = false;
    // The click or key that met the refusal is not refused a second time.
    m_justRefused = true;
    QTimer::singleShot(0, this, [this] {
        m_justRefused = false;
        if (isVisible() && isEnabled()) {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        }
    });
}

void DateEdit::focusInEvent(QFocusEvent* e) {
    if (!typedAsText()) {
        QDateEdit::focusInEvent(e);
        return;
    }
    // Coming back to a text that is no date: it stays, selected, to be mended
    // (the box would show its last date again).
    const QString kept = hasImpossibleText() ? lineEdit()->text() : QString();
    const bool keptTyped = m_typedByClerk;
    QDateEdit::focusInEvent(e);
    if (!kept.isEmpty() && lineEdit()->text() != kept) {
        // Still the text it was, the clerk's or not.
        m_clerkEditing = keptTyped;
        lineEdit()->setText(kept);
        m_clerkEditing = false;
        lineEdit()->selectAll();
        return;
    }
    m_lastTypedAt = -1;
    switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        // Reached by the keyboard or by the program: all of it is selected, so
        // a date typed replaces it whole (Home then the day types over it).
        lineEdit()->selectAll();
        break;
    case Qt::MouseFocusReason:
        lineEdit()->deselect(); // the click places the cursor
        break;
    default:
        break;
    }
}

bool DateEdit::hasImpossibleText() const {
    return !hasAcceptableInput();
}

void DateEdit::focusOutEvent(QFocusEvent* e) {
    if (!typedAsText() || !hasImpossibleText()) {
        QDateEdit::focusOutEvent(e);
        return;
    }
    // The typed text stays as it is (the spin box would put back the last
    // date); a popup or another window taking the focus asks nothing.
    QWidget::focusOutEvent(e);
    if (m_refusing || e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason ||
        !isVisible() || !isEnabled() || !window()->isActiveWindow())
        return;
    refuseText();
}

} // namespace telvo::ui
