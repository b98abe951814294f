#include "exams/MarksSheet.h"

#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

#include <QHash>
#include <QMap>

namespace telvo::exams {

namespace {

// The enrolment statuses of students who no longer sit in the class.
const char* const kLeftOut = "('FAIL', 'UPGRADED', 'RE-ADMISSION', 'DROP-OUT', 'EXPELLED', 'TC', 'MIGRATED')";

QString marksCell(const QVariant& v) {
    return v.isNull() ? QString() : ResultRules::marksText(v.toLongLong());
}

QVariantMap choiceBinds(const SheetChoice& c) {
    return {{QStringLiteral(":sec"), c.sectionId},
            {QStringLiteral(":paper"), c.paperId},
            {QStringLiteral(":type"), c.admitType.trimmed()}};
}

// The reference a marks row holds to its enrolment.
const db::Reference kMarksEnrolment{QStringLiteral("MARKSHEET"), QStringLiteral("SEM_ID"),
                                    QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID")};

// The rows of a choice a save replaces: those whose enrolment is there.
const char* const kEnrolmentHolds =
    " AND EXISTS (SELECT 1 FROM STUDENT_SEM_DETAILS S WHERE S.SEM_ID = MARKSHEET.SEM_ID)";

void bindAll(db::SqlQuery& q, const QVariantMap& binds) {
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
}

} // namespace

PaperMarks SheetRow::paperMarks() const {
    auto at = [this](int i) { return ResultRules::readMarks(marks.value(i)); };
    return PaperMarks{at(0), at(1), at(2), at(3), at(4), at(5)};
}

MarksSheetReader::MarksSheetReader(db::Db& db) : m_db(db) {}

bool MarksSheetReader::hasSavedRows(const SheetChoice& c) {
    db::SqlQuery q(m_db,
                   QStringLiteral("SELECT COUNT(*) FROM MARKSHEET WHERE SEMESTER_ID = :sec AND PAPER_ID = "
                                  ":paper AND UPPER(ADMIT_TYPE) = UPPER(:type)"));
    bindAll(q, choiceBinds(c));
    q.exec();
    return q.next() && q.value(0).toLongLong() > 0;
}

QList<SheetRow> MarksSheetReader::savedRows(const SheetChoice& c) {
    db::SqlQuery q(
        m_db, QStringLiteral(
                  "SELECT MARKSHEET.SEM_ID, STUDENT_MASTER.STUDENT_NAME, STUDENT_SEM_DETAILS.REG_NO, "
                  "MARKSHEET.TERM1_MAIN, MARKSHEET.TERM1_PREC, MARKSHEET.TERM2_MAIN, "
                  "MARKSHEET.TERM2_PREC, MARKSHEET.ANNUAL_MAIN, MARKSHEET.ANNUAL_PREC, "
                  "MARKSHEET.REMARKS, STUDENT_SEM_DETAILS.SEM_ID FROM MARKSHEET "
                  "LEFT JOIN STUDENT_SEM_DETAILS ON STUDENT_SEM_DETAILS.SEM_ID = MARKSHEET.SEM_ID "
                  "LEFT JOIN STUDENT_MASTER ON STUDENT_MASTER.STUDENT_ID = STUDENT_SEM_DETAILS.STUDENT_ID "
                  "WHERE MARKSHEET.SEMESTER_ID = :sec AND MARKSHEET.PAPER_ID = :paper "
                  "AND UPPER(MARKSHEET.ADMIT_TYPE) = UPPER(:type) "
                  "ORDER BY COALESCE(STUDENT_MASTER.STUDENT_NAME, ''), MARKSHEET.SEM_ID"));
    bindAll(q, choiceBinds(c));
    q.exec();
    QList<SheetRow> out;
    while (q.next()) {
        // A row an older version kept for an enrolment since deleted stays
        // as it is: it is neither shown nor written again.
        if (q.value(10).isNull()) {
            db::References::reportSkipped({kMarksEnrolment, q.value(0)});
            continue;
        }
        SheetRow r;
        r.semId = q.value(0).toLongLong();
        r.name = q.value(1).toString();
        r.regNo = q.value(2).toString();
        for (int i = 3; i <= 8; ++i)
            r.marks << marksCell(q.value(i));
        r.remark = q.value(9).toString();
        out << r;
    }
    return out;
}

QList<SheetRow> MarksSheetReader::students(const SheetChoice& c, bool withoutMarksOnly) {
    QString sql =
        QStringLiteral(
            "SELECT STUDENT_SEM_DETAILS.SEM_ID, STUDENT_MASTER.STUDENT_NAME, STUDENT_SEM_DETAILS.REG_NO "
            "FROM STUDENT_SEM_DETAILS INNER JOIN STUDENT_MASTER "
            "ON STUDENT_MASTER.STUDENT_ID = STUDENT_SEM_DETAILS.STUDENT_ID "
            "WHERE STUDENT_SEM_DETAILS.SEMESTER_ID = :sec "
            "AND UPPER(TRIM(COALESCE(STUDENT_SEM_DETAILS.HOSTELAR, ''))) = UPPER(:type) "
            "AND UPPER(COALESCE(STUDENT_SEM_DETAILS.STUDENT_STATUS, '')) NOT IN ") +
        QLatin1String(kLeftOut);
    QVariantMap binds{{QStringLiteral(":sec"), c.sectionId},
                      {QStringLiteral(":type"), c.admitType.trimmed()}};
    if (withoutMarksOnly) {
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM MARKSHEET WHERE MARKSHEET.SEM_ID = "
                              "STUDENT_SEM_DETAILS.SEM_ID AND MARKSHEET.PAPER_ID = :paper)");
        binds.insert(QStringLiteral(":paper"), c.paperId);
    }
    sql += QStringLiteral(
        " ORDER BY COALESCE(STUDENT_MASTER.STUDENT_NAME, ''), STUDENT_SEM_DETAILS.SEM_ID NULLS FIRST");
    db::SqlQuery q(m_db, sql);
    bindAll(q, binds);
    q.exec();
    QList<SheetRow> out;
    while (q.next()) {
        SheetRow r;
        r.semId = q.value(0).toLongLong();
        r.name = q.value(1).toString();
        r.regNo = q.value(2).toString();
        for (int i = 0; i < 6; ++i)
            r.marks << QString();
        out << r;
    }
    return out;
}

QList<SheetRow> MarksSheetReader::load(const SheetChoice& c) {
    if (!hasSavedRows(c))
        return students(c, false);
    QList<SheetRow> rows = savedRows(c);
    rows += students(c, true);
    return rows;
}

MarksWriter::MarksWriter(db::Db& db) : m_db(db) {}

void MarksWriter::save(const SheetChoice& c, const QList<SheetRow>& rows) {
    const QString type = c.admitType.trimmed();
    // Marks too large to read are refused before anything is written.
    for (const SheetRow& r : rows)
        for (const QString& cell : r.marks)
            if (const QString why = ResultRules::marksRefusal(cell); !why.isEmpty())
                throw db::DbError(db::kGenericDbError, why + QStringLiteral(" Nothing was saved."));
    // Statements outlive the transaction, so a failed one is released after the rollback.
    db::SqlQuery del(m_db), ins(m_db), finals(m_db);
    // A deadlock or serialization failure runs the whole save again.
    db::withRetry(m_db, [&] { write(c, rows, del, ins, finals); });
}

void MarksWriter::write(const SheetChoice& c, const QList<SheetRow>& rows, db::SqlQuery& del,
                        db::SqlQuery& ins, db::SqlQuery& finals) {
    const QString type = c.admitType.trimmed();
    // The sheet's own lock first. A sheet has no row of its own: its lock is
    // its identity (section, paper, type), with the enrolments whose final
    // results the save works out again (every enrolment of the section, every
    // one with marks in it, every one of the grid), all in one call. A second
    // save of the same sheet waits and then sees the first one's rows; saves
    // of two papers of one section take turns at the section's final
    // results instead of rewriting them together.
    QStringList identities{
        QStringLiteral("sheet %1 %2 %3").arg(c.sectionId).arg(c.paperId).arg(type.toUpper())};
    {
        db::SqlQuery q(m_db, QStringLiteral("SELECT SEM_ID FROM STUDENT_SEM_DETAILS WHERE SEMESTER_ID = :sec "
                                            "UNION SELECT SEM_ID FROM MARKSHEET WHERE SEMESTER_ID = :sec2"));
        q.bind(QStringLiteral(":sec"), c.sectionId).bind(QStringLiteral(":sec2"), c.sectionId).exec();
        while (q.next())
            identities << QStringLiteral("enrolment %1").arg(q.value(0).toLongLong());
    }
    for (const SheetRow& r : rows)
        identities << QStringLiteral("enrolment %1").arg(r.semId);
    db::DocumentLock::lockIdentities(m_db, QStringLiteral("MARKSHEET"), identities);
    // Then the masters the sheet names are held until it is saved: the paper,
    // the section and its class, and every enrolment of the grid. One deleted
    // meanwhile refuses the save before anything is written; a delete waiting
    // on a hold then finds the marks using the row. Holds keep deletes out
    // without standing in the way of other saves naming the same rows.
    if (!db::MasterHold::tryHold(m_db, QStringLiteral("PAPER_MASTER"), QStringLiteral("PAPER_ID"), c.paperId))
        throw db::DbError(db::kMasterGone,
                          QStringLiteral("The paper is no longer there: nothing was saved."));
    if (!db::MasterHold::tryHold(m_db, QStringLiteral("SEMESTER_MASTER"), QStringLiteral("SEMESTER_ID"),
                                 c.sectionId))
        throw db::DbError(db::kMasterGone,
                          QStringLiteral("The class section is no longer there: nothing was saved."));
    db::SqlQuery paper(m_db, QStringLiteral("SELECT MIN_MARKS, MAX_MARKS, MIN_CLASSES, MAX_CLASSES FROM "
                                            "PAPER_MASTER WHERE PAPER_ID = :paper"));
    paper.bind(QStringLiteral(":paper"), c.paperId).exec();
    paper.next();
    const qint64 minMain = paper.integer(QStringLiteral("MIN_MARKS")),
                 maxMain = paper.integer(QStringLiteral("MAX_MARKS"));
    const qint64 minPrac = paper.integer(QStringLiteral("MIN_CLASSES")),
                 maxPrac = paper.integer(QStringLiteral("MAX_CLASSES"));
    paper.finish();
    const QVariant courseId = db::SqlQuery::scalar(
        m_db, QStringLiteral("SELECT COURSE_ID FROM SEMESTER_MASTER WHERE SEMESTER_ID = :sec"),
        {{QStringLiteral(":sec"), c.sectionId}});
    db::MasterHold::holdNamed(m_db, QStringLiteral("MARKSHEET"),
                              QVariantMap{{QStringLiteral("COURSE_ID"), courseId}});
    // Each grid row names an enrolment that is still there, held in ascending order.
    QMap<qint64, QString> enrolments; // SEM_ID -> the name shown
    for (const SheetRow& r : rows)
        enrolments.insert(r.semId, r.name.trimmed());
    for (auto it = enrolments.cbegin(); it != enrolments.cend(); ++it)
        if (!db::MasterHold::tryHold(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"),
                                     db::bigint(it.key())))
            throw db::DbError(db::kMasterGone,
                              QStringLiteral("The enrolment of %1 is no longer there: nothing was saved. "
                                             "Please load the sheet again.")
                                  .arg(it.value().isEmpty() ? QString::number(it.key()) : it.value()));

    // A row saved again keeps its key; only rows new to the choice take
    // fresh ones, so an untouched save writes back the very rows it read.
    QHash<qint64, qint64> keptIds; // SEM_ID -> MARKSHEET_ID
    {
        db::SqlQuery prior(m_db,
                           QStringLiteral("SELECT SEM_ID, MARKSHEET_ID FROM MARKSHEET WHERE SEMESTER_ID = "
                                          ":sec AND PAPER_ID = :paper AND UPPER(ADMIT_TYPE) = UPPER(:type)") +
                               QLatin1String(kEnrolmentHolds));
        bindAll(prior, choiceBinds(c));
        prior.exec();
        while (prior.next())
            keptIds.insert(prior.value(0).toLongLong(), prior.value(1).toLongLong());
    }

    // Fresh keys, never one a deleted row had, for the rows new to the choice,
    // taken while the rows they replace are still there to be stepped over.
    QList<qint64> ids;
    int fresh = 0;
    for (const SheetRow& r : rows) {
        const auto kept = keptIds.find(r.semId);
        if (kept == keptIds.end()) {
            ids << 0;
            ++fresh;
        } else {
            ids << kept.value();
            keptIds.erase(kept); // a second grid row of one enrolment takes a fresh key
        }
    }
    // Last the key series, and only when a row needs a fresh key.
    if (fresh > 0) {
        const QList<qint64> keys =
            db::KeyAllocator::next(m_db, QStringLiteral("MARKSHEET"), QStringLiteral("MARKSHEET_ID"), fresh);
        qsizetype k = 0;
        for (qint64& id : ids)
            if (id == 0)
                id = keys.at(k++);
    }

    // Rows of enrolments since deleted stay untouched.
    del.prepare(QStringLiteral("DELETE FROM MARKSHEET WHERE SEMESTER_ID = :sec AND PAPER_ID = :paper "
                               "AND UPPER(ADMIT_TYPE) = UPPER(:type)") +
                QLatin1String(kEnrolmentHolds));
    bindAll(del, choiceBinds(c));
    del.exec();

    qsizetype at = 0;
    ins.prepare(QStringLiteral(
        "INSERT INTO MARKSHEET (MARKSHEET_ID, PAPER_ID, SEMESTER_ID, COURSE_ID, SEM_ID, ADMIT_TYPE, "
        "TERM1_MAIN, TERM1_PREC, TERM1_CMAIN, TERM2_MAIN, TERM2_PREC, TERM2_CMAIN, ANNUAL_MAIN, ANNUAL_PREC, "
        "ANNUAL_CMAIN, FINAL_MAIN, FINAL_PREC, FINAL_CMAIN, RESULT_SUB, REMARKS, "
        "TERM1_MIN, TERM1_MAX, TERM1_MINP, TERM1_MAXP, TERM2_MIN, TERM2_MAX, TERM2_MINP, TERM2_MAXP, "
        "ANNUAL_MIN, ANNUAL_MAX, ANNUAL_MINP, ANNUAL_MAXP, FINAL_MIN, FINAL_MAX, FINAL_MINP, FINAL_MAXP) "
        "VALUES (:id, :paper, :sec, :course, :sem, :type, :t1m, :t1p, :t1c, :t2m, :t2p, :t2c, :am, :ap, :ac, "
        ":fm, :fp, :fc, :res, :rem, :mn1, :mx1, :mnp1, :mxp1, :mn2, :mx2, :mnp2, :mxp2, :mn3, :mx3, "
        ":mnp3, :mxp3, :mn4, :mx4, :mnp4, :mxp4)"));
    for (const SheetRow& r : rows) {
        const PaperMarks m = r.paperMarks();
        const WeightedMarks w = ResultRules::weigh(m);
        ins.bind(QStringLiteral(":id"), ids.at(at++))
            .bind(QStringLiteral(":paper"), c.paperId)
            .bind(QStringLiteral(":sec"), c.sectionId)
            .bind(QStringLiteral(":course"), courseId)
            .bind(QStringLiteral(":sem"), r.semId)
            .bind(QStringLiteral(":type"), type)
            .bind(QStringLiteral(":t1m"), m.term1Main)
            .bind(QStringLiteral(":t1p"), m.term1Prac)
            .bind(QStringLiteral(":t1c"), w.term1)
            .bind(QStringLiteral(":t2m"), m.term2Main)
            .bind(QStringLiteral(":t2p"), m.term2Prac)
            .bind(QStringLiteral(":t2c"), w.term2)
            .bind(QStringLiteral(":am"), m.annualMain)
            .bind(QStringLiteral(":ap"), m.annualPrac)
            .bind(QStringLiteral(":ac"), w.annual)
            .bind(QStringLiteral(":fm"), w.finalMain)
            .bind(QStringLiteral(":fp"), w.finalPrac)
            .bind(QStringLiteral(":fc"), w.finalTotal)
            .bind(QStringLiteral(":res"), ResultRules::paperResult(w.finalTotal))
            .bind(QStringLiteral(":rem"), r.remark.trimmed());
        // The paper's limits, copied into the four equal limit sets.
        for (int set = 1; set <= 4; ++set)
            ins.bind(QStringLiteral(":mn%1").arg(set), minMain)
                .bind(QStringLiteral(":mx%1").arg(set), maxMain)
                .bind(QStringLiteral(":mnp%1").arg(set), minPrac)
                .bind(QStringLiteral(":mxp%1").arg(set), maxPrac);
        ins.exec();
    }

    // The final result of every enrolment of the section (and of every
    // enrolment with marks in it), over all its rows: the rule of
    // ResultRules::finalResult in one statement.
    finals.prepare(
        QStringLiteral(
            "UPDATE MARKSHEET SET FINAL_RESULT = CASE WHEN EXISTS (SELECT 1 FROM MARKSHEET F "
            "WHERE F.SEM_ID = MARKSHEET.SEM_ID AND F.RESULT_SUB = 'FAIL') OR (SELECT COUNT(*) FROM MARKSHEET "
            "G "
            "WHERE G.SEM_ID = MARKSHEET.SEM_ID AND G.RESULT_SUB = 'GRACE') >= 2 THEN 'FAIL' ELSE 'PASS' END "
            "WHERE SEM_ID IN (SELECT SEM_ID FROM STUDENT_SEM_DETAILS WHERE SEMESTER_ID = :sec "
            "UNION SELECT SEM_ID FROM MARKSHEET WHERE SEMESTER_ID = :sec2") +
        QLatin1String(kEnrolmentHolds) + QLatin1Char(')'));
    finals.bind(QStringLiteral(":sec"), c.sectionId).bind(QStringLiteral(":sec2"), c.sectionId).exec();
}

} // namespace telvo::exams
