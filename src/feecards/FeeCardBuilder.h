#pragma once
#include "platform/db/Db.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace telvo::feecards {

// The enrolment statuses that close an enrolment: the fee cards of current
// students leave them out, those of former students take only them.
const QStringList& formerStudentStatuses();

// The twelve calendar months as the fee lines name them, "JANUARY" .. "DECEMBER".
const QStringList& feeMonths();

// Which enrolments a run puts on the card.
enum class Selection {
    CurrentSection, // the current enrolments of a section and student type
    OneEnrolment,   // one enrolment, when its status is a current one
    FormerSection,  // the closed enrolments of a section, student type and session
    WholeFirm,      // every current enrolment of the firm's classes (optionally of one type)
};

// What a run of the fee-card work table holds: whose rows, which heads, which
// months and which of the four families of amounts.
struct FeeCardRequest {
    Selection selection = Selection::CurrentSection;
    qint64 sectionId = 0;               // CurrentSection, FormerSection
    qint64 semId = 0;                   // OneEnrolment
    qint64 sessionId = 0;               // FormerSection
    qint64 firmId = 0;                  // WholeFirm
    std::optional<QString> studentType; // sections: required; WholeFirm: optional filter
    QList<qint64> heads;                // LEDGER_IDs; none is refused
    quint16 months = 0x0FFF;            // bit 0 = January .. bit 11 = December
    bool paid = true, refund = true, exempt = false, due = false;
    // The monthly fee structure the dues are read from: its financial year, and
    // the student type when it is not each enrolment's own (the income estimate).
    QString dueYear;
    std::optional<QString> dueType;

    bool hasMonth(int calendarMonth) const { return (months >> (calendarMonth - 1)) & 1; }
};

// Fills the per-connection temporary work table FEE_CARD: one row per enrolment
// of the selection and head, with the paid, refunded, exempted and due amounts
// (paise) of every month asked for and 0 elsewhere, in one INSERT ... SELECT
// inside one transaction. Nothing is read back into the program, and two
// connections never see each other's rows.
class FeeCardBuilder {
public:
    explicit FeeCardBuilder(db::Db& db = db::Db::main()) : m_db(db) {}

    // Replaces the table's rows with the run's; returns the number of rows.
    // Throws DbError (the run is then rolled back whole: on SQLite the last
    // card stays, on PostgreSQL, which empties the table before the run, the
    // card is left empty) and std::invalid_argument for a request without heads.
    int build(const FeeCardRequest& r);

    // The statement build() runs, with its values; the benchmarks time it raw.
    struct Statement {
        QString sql;
        QVariantMap binds;
    };
    static Statement statement(const FeeCardRequest& r, const db::Dialect& dialect);

    // Creates the work table on this connection when it has none yet.
    static void ensureTable(db::Db& db);
    // The statements that create it (the table, and on SQLite its index).
    static QStringList tableSql(const db::Dialect& dialect);
    // The 69 columns in their order.
    static const QStringList& columns();

private:
    db::Db& m_db;
};

} // namespace telvo::feecards
