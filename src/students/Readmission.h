#pragma once
#include "platform/db/Db.h"
#include "students/Admission.h"
#include "students/AdmissionStore.h"
#include "students/InstalmentChart.h"

#include <QDate>
#include <QString>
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

// The columns the editions set apart on the new enrolment.
struct ReadmissionEdition {
    bool fixedPlacement = true; // AREA_ID, BATCH_ID, CENTER_ID and HOUSE_ID 1

    static ReadmissionEdition school() { return {}; }
};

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

    // Test hook: called after each step inside the transaction.
    void setStepHook(std::function<void(int)> hook) { m_stepHook = std::move(hook); }

private:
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
