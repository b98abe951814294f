#pragma once
#include "exams/ResultRules.h"

#include <QList>
#include <QString>

namespace telvo::db {
class Db;
class SqlQuery;
} // namespace telvo::db

namespace telvo::exams {

// The choice a marks sheet is loaded and saved for: a class section, a paper
// and an admission type (the type's name, matched without regard to case or
// surrounding blanks).
struct SheetChoice {
    qint64 sectionId = 0; // SEMESTER_ID
    qint64 paperId = 0;   // PAPER_ID
    QString admitType;
};

// One row of the marks grid: the enrolment, the student's name and
// registration number as shown, the six marks cells as typed (first term,
// second term and annual exam, each main then practical) and the remark.
struct SheetRow {
    qint64 semId = 0;
    QString name;
    QString regNo;
    QStringList marks; // six texts
    QString remark;

    PaperMarks paperMarks() const;
};

// Reads the marks sheet of a choice: the rows saved for it, in the order of
// the students' names, then the current students of the section and type who
// have no marks for the paper yet. Every saved row of the choice is loaded,
// also one whose enrolment has since left the section, so that saving the
// sheet again never drops marks nobody saw. A row an older version kept for
// an enrolment since deleted is left out (and reported once in catcherr.txt):
// it is neither shown nor written again, and stays as it is. Throws db::DbError.
class MarksSheetReader {
public:
    explicit MarksSheetReader(db::Db& db);
    bool hasSavedRows(const SheetChoice& c);
    QList<SheetRow> savedRows(const SheetChoice& c);
    // The current students of the section and type; with `withoutMarksOnly`
    // only those who have no marks row for the paper under any type.
    QList<SheetRow> students(const SheetChoice& c, bool withoutMarksOnly);
    // The whole sheet as Start loads it.
    QList<SheetRow> load(const SheetChoice& c);

private:
    db::Db& m_db;
};

// Saves a marks sheet in one transaction: the rows of the choice whose
// enrolment is there are replaced by one row per grid row (each naming an
// enrolment that is still there, or nothing is saved) with its weighted
// marks and paper result, and the final result of every enrolment of the
// section is worked out again. A save first locks the sheet (its choice) and
// the enrolments whose final results it rewrites, so two workstations saving
// the same choice leave exactly one sheet, and two papers of one section
// saved at once take turns; then it holds the masters, then the key series.
// Nothing is written when any statement fails. Throws db::DbError.
class MarksWriter {
public:
    explicit MarksWriter(db::Db& db);
    void save(const SheetChoice& c, const QList<SheetRow>& rows);

private:
    void write(const SheetChoice& c, const QList<SheetRow>& rows, db::SqlQuery& del, db::SqlQuery& ins,
               db::SqlQuery& finals);
    db::Db& m_db;
};

} // namespace telvo::exams
