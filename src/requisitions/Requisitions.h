#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace telvo::requisitions {

// Whose requisitions a screen and its writer keep: a student's enrolment or
// an employee. Everything in which the two differ, as data.
struct RequisitionSubject {
    QString table;          // STUDENT_REQUISITION / STAFF_REQUISITION
    QString subjectColumn;  // SEM_ID / SNO
    QString module;         // the rights' module
    QString windowName;     // frmStudentRequisition / frmStaffRequisition
    QString caption;        // "Student Requition Form..." / "Staff Requition Form..."
    QString deleteQuestion; // asked before a delete
    QString headType;       // the heads offered: this nature or "BOTH"

    static const RequisitionSubject& student();
    static const RequisitionSubject& staff();
};

// A requisition refused for a reason the user can mend; nothing was written.
class RequisitionRefused : public std::runtime_error {
public:
    RequisitionRefused(const QString& message, const QString& title, bool gone = false)
        : std::runtime_error(message.toStdString()), m_message(message), m_title(title), m_gone(gone) {}
    QString message() const { return m_message; }
    QString title() const { return m_title; }
    bool isGone() const { return m_gone; }
    static RequisitionRefused gone();

private:
    QString m_message, m_title;
    bool m_gone = false;
};

// A requisition as the screen holds it.
struct Requisition {
    qint64 id = 0;        // REQUISITION_ID; 0 for a new one
    qint64 subjectId = 0; // SEM_ID or SNO
    int headId = 0;       // 0: no head chosen (or the stored head is no longer offered)
    QString headName;     // REASON: the head's name as the list shows it
    QString formNo;       // REQUISITION_NO_TXT as typed
    QDate date;
    QString description, status, checkedBy, remark;
};

// The one writer of the student and staff requisitions. A save is one
// transaction with the audit stamp: a new requisition's key comes from the
// key allocator (never one a deleted requisition had); a change locks and re-reads its row first and refuses
// one deleted meanwhile. A delete removes exactly the requisition named, under the same lock.
class RequisitionWriter {
public:
    explicit RequisitionWriter(const RequisitionSubject& subject, db::Db& db = db::Db::main())
        : m_subject(subject), m_db(db) {}

    // Returns the requisition's key. Throws RequisitionRefused or db::DbError.
    qint64 save(const Requisition& r);
    void remove(qint64 id);
    // The stored requisition, whole, or nothing when it is gone. A head the
    // subject's list no longer offers is left unchosen (headId 0).
    std::optional<Requisition> load(qint64 id) const;

    // The heads offered to the subject: its nature or "BOTH", by name.
    QString headsSql() const;

private:
    void check(const Requisition& r) const;
    const RequisitionSubject& m_subject;
    db::Db& m_db;
};

// One row of a search list: the keys handed back, the texts shown ("*" for none).
struct SearchRow {
    qint64 key = 0;       // REQUISITION_ID, or SNO in the staff search
    qint64 subjectId = 0; // SEM_ID or SNO
    QStringList texts;
};

// The three searches, each over the current firm; `beginning` matches the
// beginning of the searched columns (bound; "%" and "_" keep their meaning).
QVector<SearchRow> searchStudentRequisitions(db::Db& db, const QString& beginning, qint64 semesterId = 0);
QVector<SearchRow> searchStaff(db::Db& db, const QString& beginning);
QVector<SearchRow> searchStaffRequisitions(db::Db& db, const QString& beginning);

// The staff dues panel.
// "Advance Dues As On = ( 3500 )": the advance less the recovery, exact in paise.
QString advanceDuesText(Money advanced, Money recovered);
// Absent days of a pay month as shown: ABSENT (whole days) less ABSENT_NEW (the
// days paid, which the salary sheet keeps in millionths of a day), an empty
// value counting 0; "3", "1.5".
QString absentDays(const QVariant& absent, const QVariant& absentNew);

} // namespace telvo::requisitions
