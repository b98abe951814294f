#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace telvo::students {

// The two editions of the class upgrade: the school gives each new enrolment
// the class of the chosen section; the college keeps the course and offers
// only the semesters of the same course.
enum class UpgradeEdition { School, College };

// One enrolment listed for the upgrade, in the grid's order.
struct UpgradeCandidate {
    qint64 semId = 0;
    QString regNo, studentName, fatherName, sessionName, sectionName; // "-" when empty
    QString status;
    bool excluded = false; // starts true for an enrolment whose status has ended
};

// The statuses of enrolments that have ended: the school lists them for the
// upgrade but marks them as not to be upgraded; the college leaves them out.
QStringList endedStatuses(); // TC, DROP-OUT, EXPELLED, MIGRATED, RE-ADMISSION

// The enrolments of a class, section and session that are not yet upgraded,
// by student name (the college edition also leaves out the ended ones).
QVector<UpgradeCandidate> upgradeCandidates(db::Db& db, UpgradeEdition edition, qint64 courseId,
                                            qint64 semesterId, qint64 sessionId);

// Where the students go.
struct UpgradeTarget {
    qint64 sessionId = 0;
    qint64 semesterId = 0;
};

struct UpgradeResult {
    int upgraded = 0;    // new enrolments written
    int memberships = 0; // memberships copied
    int skipped = 0;     // already upgraded, gone meanwhile, or already in the target section
};

// The class upgrade run: in one transaction, every listed enrolment gets a
// new "OLD"/"FRESH" enrolment in the target section and session, its first
// library membership is copied to it as "Inactive", and the old enrolment and
// membership become "UPGRADED". Each old enrolment is re-read under the lock
// inside the run: one already "UPGRADED" (a second run on a stale list), gone,
// or already in the target section is skipped. The masters the new
// enrolments name (the target section, session and class, the places and the
// buses carried over) are held for the run with one statement per master; one
// deleted meanwhile refuses the run with a clear message (db::kMasterGone).
// Any error rolls the whole run back and throws db::DbError.
class ClassUpgrade {
public:
    explicit ClassUpgrade(db::Db& db = db::Db::main(), UpgradeEdition edition = UpgradeEdition::School)
        : m_db(db), m_edition(edition) {}

    // `semIds`: the listed enrolments to upgrade, in the grid's order (the
    // excluded ones left out); their new keys follow that order.
    UpgradeResult run(const QVector<qint64>& semIds, const UpgradeTarget& target,
                      const QDate& today = QDate::currentDate());

    // Called after each step of the run inside its transaction (tests throw
    // from it to see the run undone).
    void setStepHook(std::function<void(int step)> hook) { m_stepHook = std::move(hook); }

private:
    UpgradeResult runOnce(const QVector<qint64>& semIds, const UpgradeTarget& target, const QDate& today);
    void step(int n) {
        if (m_stepHook)
            m_stepHook(n);
    }
    db::Db& m_db;
    UpgradeEdition m_edition;
    std::function<void(int)> m_stepHook;
};

} // namespace telvo::students
