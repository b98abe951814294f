#pragma once
#include "platform/db/Db.h"
#include "students/Admission.h"
#include "students/AdmissionStore.h"
#include "students/InstalmentChart.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace telvo::students {

// What the re-admission screens hold besides the admission fields: the
// marital status and remark, the previous-study and relative links (each an
// enrolment chosen by its registration number), and the fee boxes.
struct ReadmissionForm {
    AdmissionForm person; // lists, texts, dates, documents, admission type, TC and board numbers
    QString married, remark;
    bool previousStudy = false, relative = false;
    std::optional<qint64> previousSemId, relativeSemId;
    QString registrationFee, tuitionFee, instalments;
};

// What tells the school and the college editions of the re-admission screen
// apart. Both save alike (area, batch, centre and house 1 on the new
// enrolment); the screen reads its captions, lists and defaults here.
struct ReadmissionEdition {
    bool college = false;
    QString windowName;                 // "frmStudentReAdmissionSchool" / "frmStudentReAdmission"
    QString courseLabel, semesterLabel; // "Class:" "Sec:" / "Course :" "Sem :"
    bool courseLocked = false;          // the course list is not the user's to change (college)
    bool statusShown = false;           // the present status list shown, locked (college)
    QString statusWhenEmpty;            // shown for a former enrolment without a status
    QString typeWhenEmpty;              // shown for a former enrolment without an admission type
    bool fixedPlacement = true;         // AREA_ID, BATCH_ID, CENTER_ID, HOUSE_ID: the own rows

    static ReadmissionEdition school();
    static ReadmissionEdition college_();
    // The edition of the installation kind: "COLLEGE" takes the college one.
    static ReadmissionEdition forKind(const QString& institutionKind);
};

// The former student as the re-admission screens show it: the fields, the
// keys and registration number of the enrolment, its stored status and
// admission type (empty when none), its documents and its stored plan.
struct LoadedReadmission {
    qint64 studentId = 0, semId = 0, holder = 0;
    QString regNo;
    double regNoNum = 0;
    ReadmissionForm form;
    QString status, admissionType;
    StoredDocuments documents;
    QVector<ChartRow> chart;
};

// The check the save makes of the previous-study and relative links: a ticked
// box needs an enrolment chosen in its list. Empty when they pass.
QString checkReadmissionLinks(const ReadmissionForm& f);

// The re-admission save: in one transaction, the former student (locked and
// re-read first; one already re-admitted is refused) and every enrolment of it
// become "RE-ADMISSION" (enrolments "OLD"); the library's writer retires its
// active membership and passes the number to the new enrolment's "Inactive"
// one; a new account holder, student (keeping the former registration
// number), "NEW"/"FRESH" enrolment, documents and instalment plan are written.
// Keys come from the number allocator under the write lock. Any failure rolls
// everything back and throws db::DbError.
class ReadmissionStore {
public:
    explicit ReadmissionStore(db::Db& db = db::Db::main(),
                              ReadmissionEdition edition = ReadmissionEdition::school())
        : m_db(db), m_edition(edition) {}

    SaveResult readmit(qint64 formerStudentId, const ReadmissionForm& f, const QVector<ChartRow>& chart,
                       const QDate& today = QDate::currentDate());

    // Reads the enrolment `semId` with its student; nothing when it is gone.
    std::optional<LoadedReadmission> loadFormer(qint64 semId) const;

    // Test hook: called after each step inside the transaction.
    void setStepHook(std::function<void(int)> hook) { m_stepHook = std::move(hook); }

private:
    void holdNamedMasters(const ReadmissionForm& f, const QVector<ChartRow>& chart);
    SaveResult readmitOnce(qint64 formerStudentId, const ReadmissionForm& f, const QVector<ChartRow>& chart,
                           const QDate& today);
    void step(int n) {
        if (m_stepHook)
            m_stepHook(n);
    }
    db::Db& m_db;
    ReadmissionEdition m_edition;
    std::function<void(int)> m_stepHook;
};

} // namespace telvo::students
