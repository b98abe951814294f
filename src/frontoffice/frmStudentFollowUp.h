#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::frontoffice {

// "Enquiry follow up...": the calls due on a day, filtered by class, by the
// staff member who attended and by category; Enter on a call opens the update
// frame in which its outcome is recorded.
class frmStudentFollowUp : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentFollowUp(QWidget* parent = nullptr);

    void onLoad();
    void fillData();         // "Fill Data"
    void chooseRow(int row); // Enter on a grid row
    void clickUpdate();      // rights, then the save
    void clickCancel();
    bool onSave();
    bool updating() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void clearGrid();
    void fillLists();

    QGroupBox *m_filters = nullptr, *m_update = nullptr;
    ui::DateEdit *m_day = nullptr, *m_newDate = nullptr;
    QCheckBox *m_byCourse = nullptr, *m_byAttended = nullptr, *m_byCategory = nullptr;
    QComboBox *m_course = nullptr, *m_attended = nullptr, *m_category = nullptr, *m_newCategory = nullptr,
              *m_finalStatus = nullptr;
    QLineEdit *m_response = nullptr, *m_remark = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton *m_fill = nullptr, *m_updateButton = nullptr, *m_cancel = nullptr;
    qint64 m_followId = 0, m_enquiryId = 0;
};

} // namespace telvo::frontoffice
