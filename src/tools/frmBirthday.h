#pragma once
#include "tools/Birthdays.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::tools {

// "Happy Birthday To You...": the students born on a chosen day (today when
// it opens) and the details of the one picked. It only reads.
class frmBirthday : public QDialog {
    Q_OBJECT
public:
    explicit frmBirthday(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    void setDate(const QDate& date);
    void clickRefresh();
    void pickRow(int row);
    QListWidget* names() const { return m_names; }

private:
    void fill(const QDate& date);

    Birthdays m_birthdays;
    QListWidget* m_names;
    ui::DateEdit* m_date;
    QLineEdit* m_name;
    QLineEdit* m_class;
    QLineEdit* m_phone;
    QPlainTextEdit* m_address;
};

} // namespace telvo::tools
