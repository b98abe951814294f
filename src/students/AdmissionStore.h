#pragma once
#include "platform/db/Db.h"
#include "students/Admission.h"
#include "students/AdmissionEdition.h"
#include "students/DocumentChecklist.h"
#include <initializer_list>

#include <QDate>
#include <optional>

namespace telvo::students {

// What a save gave the student.
struct SaveResult {
    qint64 studentId = 0;
    qint64 semId = 0;
    qint64 holder = 0;    // ALL_TRANSECTION, the student's account holder number
    QString regNo;        // REG_NO: firm prefix, "-", the number
    double regNoNum = 0;  // REG_NO_NUM
    qint64 libraryNo = 0; // LIB_REG_NO
    double formNo = 0;    // FORM_NO as stored
    // The form number in the box was held by another student at the save, so
    // the series' next was stored instead.
    bool formNoReplaced = false;
};

// The number of the refusal to delete a student whose enrolments other
// documents (receipts, certificates, loans...) still refer to: the error the
// database gives for a statement that would break a constraint.
constexpr qint32 kStudentInUse = qint32(0x80040E2Fu);

// The amounts of an admission's boxes (caption, text as typed) lie within
// the program's bound: the first past it is refused, named (a DbError),
// before anything is written.
void refuseAmountsPastBound(std::initializer_list<std::pair<const char*, QString>> amounts);

// The instalment chart input of the college fee frame (exam rows from `examDates`).
ChartInput chartInputOf(const AdmissionForm& f, const std::optional<ExamDates>& examDates);

// An enrolment read back for the admission screen: the fields as the screen
// shows them, the keys, and the documents checklist.
struct LoadedAdmission {
    qint64 studentId = 0;
    qint64 semId = 0;
    qint64 holder = 0; // the enrolment's ALL_TRANSECTION, kept for the delete
    AdmissionForm form;
    StoredDocuments documents;
    QVector<ChartRow> chart; // the stored plan (editions that keep one)
};

// The screen a store works for. The administrator's student records screen
// stores the status as chosen ("A/F" included), and its edits leave the
// columns it does not show (fee totals of a provisional admission and the
// like, entered on other screens) as they are stored.
enum class RecordsScreen { Admission, Administrator };

// Save, load and delete of a student through the admission screen, of the
// school edition or, told so, of the college edition, and through the
// administrator's student records screen. Every write runs in one transaction
// on the connection: a failure anywhere rolls the whole document back and
// throws db::DbError.
class AdmissionStore {
public:
    explicit AdmissionStore(db::Db& db = db::Db::main(),
                            AdmissionEdition edition = AdmissionEdition::school(),
                            RecordsScreen screen = RecordsScreen::Admission)
        : m_db(db), m_edition(std::move(edition)), m_screen(screen) {}
    explicit AdmissionStore(AdmissionEdition edition) : AdmissionStore(db::Db::main(), std::move(edition)) {}
    AdmissionStore(db::Db& db, RecordsScreen screen)
        : AdmissionStore(db, AdmissionEdition::school(), screen) {}

    // The admission form number proposed on Add: the largest FORM_NO plus 1,
    // over the current firm's students or over all, as the numbering flag says.
    qint64 proposeFormNumber(int firmId) const;
    // The number a new admission is given instead of the form number in its
    // box (typed, or proposed by Add), when another student of the series'
    // scope holds it; none when it is free.
    std::optional<qint64> formNumberInstead(const AdmissionForm& form, int firmId) const;

    // Stores a new admission (adding) or the loaded enrolment `semId` of the
    // student `studentId` (editing): the account holder row of a new student,
    // the student row, the enrolment row, one document row per grid row and
    // the enrolment's library membership (school) or, for a new college
    // admission, the form's instalment chart as the enrolment's plan. A new
    // admission whose form number is held by another student of its scope by
    // the time it is saved takes the series' next number under the write
    // lock. The firm, its prefix, the numbering flags and the audit stamp come
    // from the session; `today` is the day the age is counted to. The form
    // must have passed checkAdmission().
    SaveResult save(const AdmissionForm& form, bool adding, qint64 studentId = 0, qint64 semId = 0,
                    const QDate& today = QDate::currentDate());

    // Reads the enrolment `semId` with its student; nothing when it is gone.
    std::optional<LoadedAdmission> load(qint64 semId) const;

    // Deletes the student `studentId` shown through its enrolment `semId`: the
    // rows hanging on each of its enrolments, its documents and pictures, its
    // enrolments, the student row and its account holder row `holder`. Refused
    // (DbError, nothing deleted) while fee receipts, certificates, refunds,
    // exemptions, library loans, book bank issues, stock issue slips,
    // clearances or requisitions still refer to one of its enrolments (the
    // DbError's number is then kStudentInUse).
    void remove(qint64 studentId, qint64 semId, qint64 holder);

    // Deletes one enrolment `semId` of the student `studentId` with the rows
    // hanging on it; the student row and its account holder row stay. The
    // student's documents checklist and pictures go too when no other
    // enrolment of the student remains. Refused (DbError, nothing deleted)
    // while fee receipts, refunds, exemptions, certificates or loans refer to
    // the enrolment, or when it is gone or no longer the student's.
    void removeEnrolment(qint64 studentId, qint64 semId);

private:
    // One attempt of each inside the caller's transaction (see db::withRetry).
    SaveResult saveOnce(const AdmissionForm& form, bool adding, qint64 studentId, qint64 semId,
                        const QDate& today);
    void removeOnce(qint64 studentId, qint64 semId, qint64 holder);
    void removeEnrolmentOnce(qint64 studentId, qint64 semId);
    db::Db& m_db;
    AdmissionEdition m_edition;
    RecordsScreen m_screen;
};

// True when the database holds a table of that name.
bool tableExists(db::Db& db, const QString& table);

} // namespace telvo::students
