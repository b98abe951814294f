/*
 * Keeps at most one DAILY_DIARY row in use per date, read by day() and written by save(). The
 * blank test and the stored texts both go through trimmed(), so a note made only of blanks counts
 * as no note in either place. save() works on one trimmed copy and decides between delete, insert
 * and update inside its transaction, where the key allocation has to stay the first step.
 */
#include "tools/Diary.h"

#include "platform/db/KeyAllocator.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

namespace telvo::tools {

namespace {

// Only blanks are trimmed: line breaks and tabs typed in a note stay.
QString trimBlanks(const QString& text) {
    // The range kept is [from, to). For "  ab " (size 5) from stops at 2 and to at 4, so mid(2, 2)
    // gives "ab".
    int from = 0, to = int(text.size());
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    // Stopping at from covers a text of blanks only: for three blanks both ends are 3 and the
    // result is empty.
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

DiaryDay trimmed(const DiaryDay& d) {
    return DiaryDay{trimBlanks(d.reminder1), trimBlanks(d.reminder2), trimBlanks(d.remark1),
                    trimBlanks(d.remark2)};
}

} // namespace

// A text holding just a line break or a tab is not blank, because trimBlanks() keeps it.
bool DiaryDay::isBlank() const {
    const DiaryDay t = trimmed(*this);
    return t.reminder1.isEmpty() && t.reminder2.isEmpty() && t.remark1.isEmpty() && t.remark2.isEmpty();
}

// nullopt means the date has no row. Ordering by R_ID makes the row read here the one save()
// updates, which it finds with MIN(R_ID).
std::optional<DiaryDay> Diary::day(const QDate& date) const {
    db::SqlQuery q(m_db, QStringLiteral("SELECT Reminder1, Reminder2, REMARK1, REMARK2 FROM DAILY_DIARY "
                                        "WHERE R_Date = :d ORDER BY R_ID"));
    q.bind(QStringLiteral(":d"), date).exec();
    if (!q.next())
        return std::nullopt;
    return DiaryDay{q.text(QStringLiteral("Reminder1")), q.text(QStringLiteral("Reminder2")),
                    q.text(QStringLiteral("REMARK1")), q.text(QStringLiteral("REMARK2"))};
}

void Diary::save(const QDate& date, const DiaryDay& entry) {
    const DiaryDay t = trimmed(entry);
    db::withRetry(m_db, [&] {
        // The key allocation takes the diary's write lock first, so the day
        // read below already sees what another workstation saved.
        const qint64 newKey =
            db::KeyAllocator::next(m_db, QStringLiteral("DAILY_DIARY"), QStringLiteral("R_ID"));
        // Deleting by date clears every row of that day, and is no error when there is none.
        if (t.reminder1.isEmpty() && t.reminder2.isEmpty() && t.remark1.isEmpty() && t.remark2.isEmpty()) {
            db::SqlQuery::run(m_db, QStringLiteral("DELETE FROM DAILY_DIARY WHERE R_Date = :d"),
                              {{QStringLiteral(":d"), date}});
            return;
        }
        // MIN over no rows still returns one row holding NULL, so a null here means the day is
        // new.
        const QVariant existing =
            db::SqlQuery::scalar(m_db, QStringLiteral("SELECT MIN(R_ID) FROM DAILY_DIARY WHERE R_Date = :d"),
                                 {{QStringLiteral(":d"), date}});
        db::SqlQuery q(m_db);
        if (existing.isNull()) {
            q.prepare(QStringLiteral("INSERT INTO DAILY_DIARY (R_ID, R_Date, Reminder1, Reminder2, REMARK1, "
                                     "REMARK2) VALUES (:id, :d, :r1, :r2, :m1, :m2)"));
            q.bind(QStringLiteral(":id"), newKey).bind(QStringLiteral(":d"), date);
        } else {
            q.prepare(
                QStringLiteral("UPDATE DAILY_DIARY SET Reminder1 = :r1, Reminder2 = :r2, REMARK1 = :m1, "
                               "REMARK2 = :m2 WHERE R_ID = :id"));
            q.bind(QStringLiteral(":id"), existing.toLongLong());
        }
        // Both statements name the four text placeholders alike, so one set of binds serves
        // either; a renamed placeholder must change in both.
        q.bind(QStringLiteral(":r1"), t.reminder1)
            .bind(QStringLiteral(":r2"), t.reminder2)
            .bind(QStringLiteral(":m1"), t.remark1)
            .bind(QStringLiteral(":m2"), t.remark2)
            .exec();
    });
}

} // namespace telvo::tools
