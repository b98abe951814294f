#pragma once
#include <QDateEdit>

namespace telvo::ui {

// The date field of every screen: shows and takes dates as "dd-MMM-yyyy" with
// English month names ("05-Jan-2024"), whatever the desktop's language, with a
// calendar to pick from. It can also hold no date when allowed (setAllowEmpty):
// then it shows an empty box and date() returns a null QDate.
//
// A date is typed as text ("31-Jan-2015", "31/1/2015", "2015-01-31"); the box
// takes it only when it is a real date. A text that is no date (31-Feb-2015,
// 00-Jan-2015, half a date) is never turned into another date: leaving the box
// says so ("31-Feb-2015 is not a date."), the focus comes back, and until it is
// mended date() keeps the last real date while hasAcceptableInput() is false,
// so a form's save sweep (validateForm) refuses it.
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

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_allowEmpty = false;
    bool m_refusing = false;
};

} // namespace telvo::ui
