#pragma once
#include <QDateEdit>

namespace telvo::ui {

// The date field of every screen: shows and takes dates as "dd-MMM-yyyy" with
// English month names ("05-Jan-2024"), whatever the desktop's language, with a
// calendar to pick from. It can also hold no date when allowed (setAllowEmpty):
// then it shows an empty box and date() returns a null QDate.
//
// A date is typed as a clerk types it. While the box shows a whole date
// ("19-Dec-2026") a typed character takes the place of the one at the cursor,
// as on a printed form: Home (or a click on the day) then "18" gives
// "18-Dec-2026"; a click puts the cursor at the start of the part clicked; a
// separator moves on to the next part ("5-" is day 05). Over a selection, as
// when the box takes the focus by Tab and all of it is selected, the text is
// typed afresh in any form parseDate() reads ("31/1/2015", "2015-01-31").
// Up and Down (and the wheel) step the part the cursor is in; Tab leaves the
// box for the next field, as from any text box.
//
// The date is the one the text shows, at every keystroke. A text that is no
// date (31-Feb-2015, 00-Jan-2015, half a date) is never turned into another
// date: date() is then null, and nothing can act on it while it stands:
// leaving the box, a click elsewhere in its window, Enter, or a shortcut key
// (Alt+S, F5) says so ("31-Feb-2015 is not a date.") and keeps the focus in
// the box, so no button runs on a date other than the one shown. A form's
// save sweep (validateForm) refuses such a box too.
//
// Only a text the clerk typed guards the window (the clicks and shortcuts
// elsewhere in it), and only while the box is enabled and shown: the clerk
// can mend it there. A text the program put in is the program's to mend;
// the program never leaves a box without a date unless the box allows an
// empty one (setAllowEmpty, clearDate).
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    explicit DateEdit(const QDate& date, QWidget* parent = nullptr);

    // The date as the program writes it ("dd-MMM-yyyy"); "" when empty.
    QString dateText() const;
    // Accepts any form parseDate() reads; false (date unchanged) when it is not a date.
    bool setDateText(const QString& text);

    void setAllowEmpty(bool allow);
    bool allowEmpty() const { return m_allowEmpty; }
    // Empties the field (only when empty dates are allowed).
    void clearDate();
    bool isEmpty() const;
    // The date, or a null QDate when the field is empty.
    QDate dateOrNull() const;
    // Shows a stored document's date as stored: a document saved without one
    // (an older version, an import) shows an empty box that stays empty, and
    // so absent, unless a date is typed; a date takes away the empty choice.
    void showStoredDate(const QDate& stored);

    // True when the box holds a text that is not a date.
    bool hasImpossibleText() const;

    // The date the box shows: null while its text is no date (or the box is
    // empty). It hides QDateEdit::date(), which would keep the last real date.
    QDate date() const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void stepBy(int steps) override;
    bool focusNextPrevChild(bool next) override;
    StepEnabled stepEnabled() const override;

private:
    // The box shows the program's "dd-MMM-yyyy" and takes it as typed text
    // (above). A box given another form by its screen (a year alone, a day
    // and a month) is the plain date box: typed part by part, always a date.
    bool typedAsText() const;
    // Says the text is no date and puts the focus back in the box to mend it.
    void refuseText();
    // Watches the box's window while its text is no date (see above).
    void watchWindow(bool on);
    // Whether the box guards its window now: a text the clerk typed that is no date.
    bool guardsWindow() const;
    // Types one character over the whole date shown; false when it is not
    // the shape of one (the character is then typed as into any text box).
    bool typeOver(QChar c);

    bool m_allowEmpty = false;
    bool m_refusing = false;
    bool m_watching = false;
    bool m_shortcutRefused = false;
    bool m_justRefused = false;  // until the events of the refusal's moment are done
    bool m_clerkEditing = false; // the text change under way is the clerk's
    bool m_typedByClerk = false; // the text shown is the clerk's
    int m_lastTypedAt = -1;      // where typeOver() put the last character
};

} // namespace telvo::ui
