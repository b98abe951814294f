#pragma once
#include "frontoffice/Edition.h"
#include "frontoffice/Enquiry.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::frontoffice {

class EnquiryListPanel;

// The frame the enquiry screen and the form-fee receipt screen share: the
// "Student Details..." group on the left with the toolbar below it and the
// "Existing Entries..." list on the right; the enquiry's details both show,
// built and laid out once; and the procedures that work alike on both: the
// list's filling and search, the entry's open and closed states, Close or
// Cancel, the rights asked by the buttons, the delete's question and its
// failures, and the message of a receipt saved but not printed.
class EnquiryScreen : public QWidget {
    Q_OBJECT
public:
    const Edition& edition() const { return m_ed; }

    virtual void onLoad() = 0; // idle
    void fillGridOnLoad();     // the enquiries of the last ten days
    void search();             // "Search"
    virtual void fillFromCombo(int row) = 0;
    virtual void clickAdd() = 0;
    virtual void clickEdit() = 0;
    void clickDelete(); // the delete right, then the screen's delete
    void clickClose();  // Close, or Cancel while entering
    virtual bool onDelete() = 0;

protected:
    // What sets one screen apart from the other.
    struct Profile {
        const char* schoolWindow;  // the window name of the school edition
        const char* collegeWindow; // and of the college edition
        QString caption;           // the window caption, also the error log's
        QString title;             // the title of the screen's warnings
        QString module;            // the rights module
        bool detailsShownOnly;     // the enquiry's details are shown, not typed
    };
    EnquiryScreen(const Edition& edition, Profile profile, QWidget* parent);

    // The entry group and its grid, ready for the screen's fields.
    QGroupBox* entry() const { return m_entry; }
    QGridLayout* grid() const { return m_layout; }

    // A field of the enquiry's details: typed within `maxLength`, or, on a
    // screen that only shows them, read-only and skipped by Tab.
    QLineEdit* detailLine(const char* name, int maxLength = 255);
    QComboBox* detailList(const char* name);
    // A caption in the entry grid; red for a field that must be filled.
    QLabel* caption(const QString& text, int row, int col, bool red = false);
    // A caption and its field on a row of their own, the field over `span` columns.
    void addRow(const QString& text, QWidget* field, int& row, int span = 5, bool red = false);
    // The rows both screens show in the same order: the address, the two
    // phones, the qualification and the father's name ...
    void addContactRows(int& row);
    // ... and the purpose with, in the college edition, the employment.
    void addPurposeRows(int& row);
    // The class (course) caption and list on `row`, from its third column.
    void addCourseCells(int row, bool red);

    // The toolbar under the entry group, the list (with `listExtra` between
    // its search box and button) on the right, the shared field behaviour;
    // then, after the screen's own field rules, the buttons' and list's signals.
    void buildFrame(QWidget* listExtra, int height);
    void connectFrame();

    // Shows the details of `e` that both screens show.
    void showDetails(const Enquiry& e);
    void setEntering(bool entering);
    qint64 currentKey() const;
    // Names the record for the rights log and asks a right of the module.
    bool allowed(int action, const QString& detail);
    // Asks `question`; on Yes removes through `remove` (when a row is chosen)
    // and reloads the screen. Refusals and failures are told; false then.
    bool removeAfterQuestion(const QString& question, qint64 id, const std::function<void()>& remove);
    // Tells that a saved receipt could not be printed.
    void tellUnprinted(const QString& numberText, const QString& title);
    const Profile& profile() const { return m_profile; }

    // The list's search; the detail the rights log adds to the name; a key
    // released on the list (loads the row by default).
    virtual SearchMode searchMode() const { return SearchMode::All; }
    virtual QString moduleDetail() const = 0;
    virtual void gridKey(int row, int key);

    Edition m_ed;
    qint64 m_shownId = 0; // the enquiry the fields show, as loaded from the list
    EnquiryListPanel* m_existing = nullptr;
    QLineEdit* m_search = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_close = nullptr;
    // The enquiry's details both screens show.
    QLineEdit *m_formNo = nullptr, *m_name = nullptr, *m_address = nullptr, *m_phone = nullptr,
              *m_phone2 = nullptr, *m_qualification = nullptr, *m_father = nullptr, *m_knowBy = nullptr,
              *m_remark = nullptr;
    QComboBox *m_purpose = nullptr, *m_employment = nullptr, *m_course = nullptr;
    QLabel* m_courseLabel = nullptr;

private:
    Profile m_profile;
    QGroupBox* m_entry = nullptr;
    QGridLayout* m_layout = nullptr;
    QWidget* m_bar = nullptr;
};

} // namespace telvo::frontoffice
