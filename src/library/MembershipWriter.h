#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <stdexcept>

namespace telvo::library {

// The statuses of a library membership (STUDENT_LIB_REG.REG_STATUS). Only an
// "Active" member borrows; a carried-over membership stays "Inactive" until
// the membership or no-dues screen saves it again.
namespace membership {
inline const QString kActive = QStringLiteral("Active");
inline const QString kInactive = QStringLiteral("Inactive");
inline const QString kUpgraded = QStringLiteral("UPGRADED");
inline const QString kReadmission = QStringLiteral("RE-ADMISSION");
} // namespace membership

// Why a typed membership number is refused ("" when taken): one of more
// whole digits than a figure holds, which no number column keeps exactly. The
// students' box and the staff grid's cell say it alike.
QString membershipNumberRefusal(const QString& typed);

// One membership row of an enrolment.
struct Membership {
    qint64 id = 0;      // LIB_REG_ID (read back only)
    qint64 semId = 0;   // SEM_ID (read back only)
    qint64 holder = 0;  // ALL_TRANSECTION (read back only; writers take the student's)
    QString prefix;     // LIB_PFX
    double number = 0;  // LIB_REG_NO
    QString numberText; // LIB_REG_NO_TXT
    QDate date;         // LIB_REG_DATE
    QString status = membership::kActive;
    Money formFee;       // FORM_FEE
    Money membershipFee; // MEMBERSHIP_FEE
};

// The number text of a membership as every screen stores it: the trimmed
// prefix, "-" and the number as typed; "" when the number is 0.
QString membershipNumberText(const QString& prefix, const QString& typedNumber);

// A membership change the library refuses; nothing was written.
class MembershipRefused : public std::runtime_error {
public:
    explicit MembershipRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The one writer of library memberships (STUDENT_LIB_REG), used by the
// membership and no-dues screens, the admission and administrator screens,
// the class upgrade and the re-admission.
//
// Every write runs in one transaction (or joins the caller's, as the admission
// save does) and takes its locks in the program's one order: first the
// document's own lock (the enrolment's membership for a replace, change or
// delete, unless the caller took its series up front; the old enrolments for
// the upgrade's copy; the student for the re-admission's), then the
// enrolments it names are held, then the membership series, then the
// membership rows. So writers of one student's membership on several
// workstations follow one another: an enrolment never ends with two rows, and
// a new LIB_REG_ID is never taken twice. A membership row is locked before it
// is replaced or deleted, so a loan being issued to it at the same moment
// (which holds the enrolment and locks the row too) is seen by the delete.
class MembershipWriter {
public:
    explicit MembershipWriter(db::Db& db = db::Db::main()) : m_db(db) {}

    // Replaces every membership row of the enrolment `semId` by one row with
    // `m` (the status as given; the account holder number is the student's)
    // and the session's audit stamp. Returns the new LIB_REG_ID. Throws
    // DbError when the enrolment does not exist.
    //
    // With `duplicateText` (the no-dues screen's check), refused
    // (MembershipRefused "Duplicate Registration Number!!!", nothing written)
    // when another enrolment's membership not "UPGRADED" has that number
    // text; the test runs inside the transaction, under the series lock.
    qint64 replace(qint64 semId, const Membership& m, const QString& duplicateText = {});

    // A change of the enrolment on the admission or records screens: the
    // stored membership is the library's and is kept as it is (fees, status,
    // date); when `renumber` (the registration number was changed) only its
    // prefix, number and number text take `m`'s. An enrolment without one
    // gets `m` as replace() writes it. Returns the membership's LIB_REG_ID.
    // With `status` (the membership and no-dues screens saving a membership
    // whose shown values were not changed, which makes it "Active"), the kept
    // row takes that status too.
    qint64 keepOnEdit(qint64 semId, const Membership& m, bool renumber, const QString& status = {});

    // The class upgrade's copy, for a whole run in a fixed number of
    // statements whatever the number of its students, in two steps inside the
    // run's transaction. The run has locked its old enrolments (ascending),
    // held the masters it names and taken the enrolment and membership series
    // (LockOrder.h); the membership rows come after them, as for every writer.
    //
    // First: locks the membership rows of the old enrolments that
    // `oldEnrolments` selects (one column of SEM_IDs over the run's work
    // table), keys ascending, and returns each enrolment's first row (lowest
    // key): the one carried over and marked. Any other row of an enrolment (an
    // older version may have left several) stays as it is.
    QHash<qint64, qint64> lockRowsToCarry(const QString& oldEnrolments);

    // Then, the run's new enrolments written: over the run's work table
    // `work` (OLD_SEM_ID, NEW_SEM_ID, OLD_LIB_REG_ID: the first row
    // lockRowsToCarry gave, NEW_LIB_REG_ID: its copy's key; both empty for a
    // student without membership), each new enrolment gets a copy of its first
    // row: prefix, number, number text, date and membership fee kept (empty
    // texts as "", an empty number or fee as 0), form fee 0, status
    // "Inactive", the old enrolment's account holder (not the holder an older
    // row may carry) and the new enrolment's stamp, which is the session's;
    // that first row alone becomes "UPGRADED", whatever its status was.
    // Returns the memberships copied.
    int carryOverOnUpgrade(const QString& work);

    // Re-admission of `studentId` into the new enrolment `newSemId`: the
    // student's first "Active" membership (lowest key) becomes "RE-ADMISSION"
    // (any other stays "Active"), and the new enrolment gets a row that keeps
    // its number, prefix and number text (0 and empty texts when there was
    // none), status "Inactive", both fees 0, the given date and the new
    // enrolment's account holder. Returns the new LIB_REG_ID.
    qint64 carryOverOnReadmission(qint64 studentId, qint64 newSemId, const QDate& date);

    // Deletes the membership of the enrolment. Refused (MembershipRefused,
    // nothing deleted) while the enrolment has a loan not yet returned. An
    // enrolment without membership deletes nothing.
    void remove(qint64 semId);

    // The enrolment's membership, if it has one.
    std::optional<Membership> read(qint64 semId) const;
    // True when the enrolment has a library loan not yet returned.
    bool hasOpenLoans(qint64 semId) const;

private:
    void lockSeries();
    qint64 newKey();
    // Locks the enrolment's membership and holds the enrolment; returns the
    // student's account holder number. Throws DbError kMasterGone when the
    // enrolment is gone.
    QVariant lockMember(qint64 semId);
    qint64 replaceLocked(qint64 semId, const Membership& m, const QVariant& holder,
                         const QString& duplicateText);
    void insert(qint64 id, qint64 semId, const Membership& m, const QVariant& holder);
    db::Db& m_db;
};

} // namespace telvo::library
