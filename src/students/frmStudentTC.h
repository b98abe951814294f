#pragma once
#include "students/CertificateQueries.h"
#include "students/TransferCertificate.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::students {

// The transfer certificate screen ("TC Generation..."): the office picks one
// current enrolment, types the certificate's details and saves; the save
// stores the certificate and marks the enrolment and the student "TC". Load
// shows an issued certificate, which Edit corrects.
//
// The screen keeps its own copy of the keys it acts on from the moment of the
// pick (student, enrolment, account holder, certificate); the search dialogs
// hand their pick back as a value, so another screen or dialog changing the
// program-wide hand-over values never makes this one save another student.
class frmStudentTC : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentTC(QWidget* parent = nullptr);

    enum class Mode { Idle, Loaded, Adding, Editing };
    Mode mode() const { return m_mode; }

    void OnLoad();
    void OnAdd();
    void OnEdit();
    void OnSave();
    void OnClose();
    // The buttons.
    void cmdaddClick();
    void cmdeditClick();
    void cmddeleteClick();
    void cmdLoadClick();

    // Shows the enrolment kept by the screen and, when one is kept, the
    // certificate picked (else the enrolment's first certificate, if any).
    void FillFromCombo();

    // The keys the screen acts on.
    qint64 semId() const { return m_semId; }
    qint64 studentId() const { return m_studentId; }
    qint64 tcId() const { return m_tcId; }

    // What the certificate fields hold.
    TcDetails details() const;

    // The dialogs, as the screen opens them; tests replace them to answer as a user would.
    using StudentPicker = std::function<std::optional<FoundEnrolment>(QWidget* owner)>;
    using CertificatePicker = std::function<std::optional<FoundCertificate>(QWidget* owner)>;
    static void setStudentPicker(StudentPicker p);
    static void setCertificatePicker(CertificatePicker p);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The student's lists are shown only: no pick, wheel or typing changes them.
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    struct Check {
        QWidget* field;
        std::function<bool()> ok;
        QString message;
        bool tcNumber = false; // its own icon and title
    };
    void build();
    void fillLists();
    void showDetails(const TcDetails& d);
    void emptyDetails();
    void clearFields();
    void setMode(Mode m);
    bool runCheck(const Check& c);
    void onFocusChanged(QWidget* old, QWidget* now);
    // What the rights questions name: the student's name, "-" and the enrolment number.
    QString recordNamed() const;

    Mode m_mode = Mode::Idle;
    bool m_isNew = false;
    bool m_inCheck = false;
    qint64 m_semId = 0, m_studentId = 0, m_holder = 0, m_tcId = 0;

    QGroupBox* m_actions = nullptr;
    QGroupBox* m_entry = nullptr;
    QPushButton *m_add, *m_edit, *m_delete, *m_close, *m_load;
    QMap<QString, QLineEdit*> m_lines;
    QMap<QString, QComboBox*> m_combos;
    QMap<QString, ui::DateEdit*> m_dates;
    QLabel* m_courseLabel = nullptr;
    QLabel* m_semesterLabel = nullptr;
    std::vector<Check> m_checks;
};

} // namespace telvo::students
