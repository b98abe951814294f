#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace telvo::frontoffice {

// The filters of the follow-up screen's "Fill Data".
struct FollowUpFilter {
    QDate day;
    std::optional<qint64> courseId;
    std::optional<QString> attendedBy;
    std::optional<QString> category;
};

// One call due: the current row of an enquiry's chain.
struct CallDue {
    qint64 followId = 0, enquiryId = 0;
    QString name, phone, nextCall, course, attendedBy, category, response, remark;
};

// What the user records for a call.
struct FollowUpInput {
    QDate listDay;  // ENQUIRY_DATE of the new row: the day whose list is worked
    QDate nextCall; // NEXT_CALL_DATE
    QString response, remark, category, finalStatus;
};

class FollowUps {
public:
    explicit FollowUps(db::Db& db = db::Db::main()) : m_db(db) {}

    // The current rows still being followed that are due on the day (or have
    // no next call date), by enquirer's name.
    QList<CallDue> due(const FollowUpFilter& f) const;

    // Records the call on the chosen current row: marks it done and appends
    // the new current row, in one transaction. Refuses (Refusal) when the row
    // is no longer the current one because another workstation recorded a call
    // on it meanwhile; then nothing is written. Returns the new FOLLOW_ID.
    qint64 record(qint64 followId, qint64 enquiryId, const FollowUpInput& in);

private:
    qint64 write(qint64 followId, qint64 enquiryId, const FollowUpInput& in);
    db::Db& m_db;
};

} // namespace telvo::frontoffice
