#pragma once
#include "requisitions/Requisitions.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::requisitions {

// The search dialogs of the requisitions ("Search..."): a search box, Search,
// "&X" and the list vsCombo; a pick (double-click or Enter in the list) is
// handed back as a value, closing without one hands back nothing. With
// sections, a check box and the list of every section narrow the search to
// the section chosen.
class frmRequisitionSearch : public QDialog {
    Q_OBJECT
public:
    // The rows beginning with the text; within the section when one is given (> 0).
    using Finder = std::function<QVector<SearchRow>(const QString& beginning, qint64 semesterId)>;
    frmRequisitionSearch(const QString& windowName, const QStringList& headings, Finder finder,
                         bool withSections = false, QWidget* parent = nullptr);
    // The student requisition search (frmStudentReqSearch), captions by the edition.
    static std::unique_ptr<frmRequisitionSearch> studentRequisitions(QWidget* parent = nullptr);
    // The staff search ("Staff Search...") and the staff requisition search.
    static std::unique_ptr<frmRequisitionSearch> staff(QWidget* parent = nullptr);
    static std::unique_ptr<frmRequisitionSearch> staffRequisitions(QWidget* parent = nullptr);

    void search();
    void pick();
    std::optional<SearchRow> result() const { return m_result; }
    QTableWidget* list() const { return m_list; }
    QLineEdit* searchBox() const { return m_text; }
    QCheckBox* sectionCheck() const { return m_chkSection; }
    QComboBox* sectionList() const { return m_sections; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Finder m_finder;
    QVector<SearchRow> m_rows;
    std::optional<SearchRow> m_result;
    QLineEdit* m_text = nullptr;
    QTableWidget* m_list = nullptr;
    QCheckBox* m_chkSection = nullptr;
    QComboBox* m_sections = nullptr;
};

// frmStudentRequisition and frmStaffRequisition: one screen with a student or
// staff subject. Add picks the student (or employee) and enters a new
// requisition; Load picks a stored one through its search; Edit, Save and
// Delete work on the requisition the screen shows, whose keys it keeps itself.
class frmRequisition : public QWidget {
    Q_OBJECT
public:
    explicit frmRequisition(const RequisitionSubject& subject, QWidget* parent = nullptr);

    // How the screen asks for a subject (SEM_ID / SNO) and for a stored
    // requisition; tests replace them. Nothing: closed without a pick.
    using SubjectPicker = std::function<std::optional<qint64>(const RequisitionSubject&, QWidget*)>;
    using RequisitionPicker = std::function<std::optional<qint64>(const RequisitionSubject&, QWidget*)>;
    static void setPickers(SubjectPicker subject, RequisitionPicker requisition);

    void onLoad(); // idle
    bool onAdd();
    void onEdit();
    bool onSave();
    bool onLoadRequisition(); // the Load button
    bool onDelete();
    void onClose();
    // Shows a stored requisition, all or nothing.
    bool showRequisition(qint64 id);
    // The staff dues panel of the employee shown (staff screen only).
    void showDues();
    // The dues panel's "Cl&ose": the entry and the toolbar are usable again.
    void hideDues();

    qint64 requisitionId() const { return m_id; }
    qint64 subjectId() const { return m_subjectId; }
    bool isEntering() const { return m_mode != Mode::View; }

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Mode { View, Add, Edit };
    void setMode(Mode m);
    void clearFields();
    bool showSubject(qint64 subjectId);
    void fillHeads();

    const RequisitionSubject& m_subject;
    RequisitionWriter m_writer;
    bool m_student = true;
    Mode m_mode = Mode::View;
    qint64 m_id = 0;        // the requisition shown (0: none)
    qint64 m_subjectId = 0; // its enrolment or employee

    QGroupBox* m_entry = nullptr;
    QList<QLineEdit*> m_subjectFields;
    ui::DateEdit* m_date = nullptr;
    QLineEdit* m_formNo = nullptr;
    QComboBox* m_head = nullptr;
    QPlainTextEdit* m_detail = nullptr;
    QComboBox* m_status = nullptr;
    QLineEdit* m_checkedBy = nullptr;
    QLineEdit* m_remark = nullptr;
    QGroupBox* m_dues = nullptr;
    QGroupBox* m_toolbar = nullptr;
    QLabel* m_dueLabel = nullptr;
    QTableWidget* m_dueGrid = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace telvo::requisitions
