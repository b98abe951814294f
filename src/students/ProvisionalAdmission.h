#pragma once
#include "platform/db/Db.h"
#include "students/AdmissionStore.h"
#include "students/InstalmentChart.h"

#include <QDate>
#include <QString>
#include <optional>

namespace telvo::students {

// What the provisional admission screen holds: list choices by key, the
// texts as typed, the dates (a null birth date: none), and the fee boxes.
struct ProvisionalForm {
    std::optional<qint64> courseId, semesterId, sessionId;
    QString formNo, studentName, fatherName, sex, status, regNo;
    QDate admissionDate, sessionDate, birthDate;
    QString registrationFee, tuitionFee, instalments, examFee; // the fee boxes as typed
    QDate firstInstalment;
    bool merge = false;
};

// The instalment chart input the fee boxes give (exam rows from `examDates`).
ChartInput chartInputOf(const ProvisionalForm& f, const std::optional<ExamDates>& examDates);

// The provisional admission read back: the form, the keys and the stored chart.
struct LoadedProvisional {
    qint64 studentId = 0, semId = 0, holder = 0;
    ProvisionalForm form;
    QVector<ChartRow> chart;
};

// Save and load of a provisional admission (status "A/F" and an instalment
// plan). A new one writes, in one transaction, the account holder row, the
// student, the enrolment (admission status "NEW") and the plan, its keys and
// numbers taken under the write lock; a form number another student already
// holds is replaced by the next free one. An edit writes only the columns the
// screen shows (with the fee totals); the plan and the columns other screens
// keep stay as stored. A failure rolls everything back and throws db::DbError.
class ProvisionalAdmissionStore {
public:
    explicit ProvisionalAdmissionStore(db::Db& db = db::Db::main()) : m_db(db) {}

    SaveResult save(const ProvisionalForm& f, const QVector<ChartRow>& chart, bool adding,
                    qint64 studentId = 0, qint64 semId = 0, const QDate& today = QDate::currentDate());
    std::optional<LoadedProvisional> load(qint64 semId) const;

    // The form number a new admission is given instead of `typed` when
    // another student of the series (the firm's, or every firm's) already
    // holds it: the series' next as it stands now (the save takes it again
    // under its lock); nullopt when it is free.
    std::optional<qint64> formNumberInstead(const QString& typed, int firmId) const;
    // The form number taken by the last new save (it may differ from the typed one).
    qint64 lastFormNumber() const { return m_lastFormNo; }
    // The number the last new save gave in place of the form number it was
    // given, which another student held by then; nullopt when it kept it.
    std::optional<qint64> formNumberGiven() const { return m_formNoGiven; }

private:
    // Whether another student of the series holds the form number `typed`.
    bool formNumberHeld(const QString& typed, int firmId) const;
    SaveResult saveOnce(const ProvisionalForm& f, const QVector<ChartRow>& chart, bool adding,
                        qint64 studentId, qint64 semId, const QDate& today);
    db::Db& m_db;
    qint64 m_lastFormNo = 0;
    std::optional<qint64> m_formNoGiven;
};

// Stores a chart as the plan of the enrolment `semId` (inside the caller's
// transaction; keys from the number allocator).
void writeChart(db::Db& db, qint64 semId, qint64 studentId, const QVector<ChartRow>& chart);
// Holds the fee heads a chart names until it is written (db::MasterHold), and
// the checklist items of a documents grid: inside the saving transaction,
// before the number series. A head of 0 names none.
void holdChartHeads(db::Db& db, const QVector<ChartRow>& chart);
void holdChecklistItems(db::Db& db, const QVector<DocumentRow>& documents);

} // namespace telvo::students

namespace telvo::students {
// The fixed entries of the provisional admission's status list, in order.
QStringList provisionalStatusEntries();
// The field checks of the provisional admission screen in its order of entry;
// the first that fails (control name, message).
std::optional<std::pair<QString, QString>> checkProvisional(const ProvisionalForm& f);
} // namespace telvo::students
