#pragma once
#include <QDateEdit>

namespace telvo::ui {

// The date field of every screen: shows and takes dates as "dd-MMM-yyyy" with
// English month names ("05-Jan-2024"), whatever the desktop's language, with a
// calendar to pick from. It can also hold no date when allowed (setAllowEmpty):
// then it shows an empty box and date() returns a null QDate.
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

private:
    bool m_allowEmpty = false;
};

} // namespace telvo::ui
