#pragma once
#include "tools/Diary.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::tools {

// "Appointments...": the diary of one day. It shows today's entry (greeting
// the user when there is one); "&Edit" opens the date and the four texts,
// "&Save" writes the picked day (or deletes it when all four are blank) and
// returns to today. Every look-up reads the day afresh.
class frmReminder : public QDialog {
    Q_OBJECT
public:
    explicit frmReminder(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    bool editing() const { return m_editing; }
    void clickAdd();   // "&Edit" or "&Save"
    void clickClose(); // "&Close" or "&Cancel"
    // A date picked while editing: its entry is shown, or empty boxes.
    void dateChanged();

protected:
    void reject() override;

private:
    void onLoad();
    void onEdit();
    bool onSave();
    void showDay(const std::optional<DiaryDay>& day);

    Diary m_diary;
    QDate m_today;
    bool m_editing = false;
    QGroupBox* m_entry;
    ui::DateEdit* m_date;
    QPlainTextEdit* m_reminder1;
    QPlainTextEdit* m_reminder2;
    QLineEdit* m_remark1;
    QLineEdit* m_remark2;
    QPushButton* m_add;
    QPushButton* m_close;
};

} // namespace telvo::tools
