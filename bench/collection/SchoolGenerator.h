#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QString>

namespace telvo::bench {

// Fills an empty database (schema applied) with a large school: three firms,
// twelve classes of two sections each per firm, 5,000 current students, the
// monthly fee structure of the year, and a full year of monthly receipts (one
// per student and month, lines for the heads charged, notes counted, postings)
// with some refunds and exemptions. Rows are written in bulk, in one
// transaction, the way the program itself would have left them.
struct SchoolSize {
    int firms = 3;
    int classesPerFirm = 12;
    int sectionsPerClass = 2;
    int students = 5000;
    int refunds = 150;
    int exemptions = 300;
};

struct GeneratedSchool {
    QString financialYear;
    QDate yearStart, yearEnd;
    int students = 0;
    qint64 receipts = 0, lines = 0, postings = 0;
};

GeneratedSchool generateSchool(db::Db& db, const SchoolSize& size = {});

// The school ten times larger: 50,000 students (TELVO_BENCH_BIG_STUDENTS
// sets another number), ten times the refunds and exemptions.
SchoolSize tenfoldSchool();

// The facts of a school generated earlier with the same size.
GeneratedSchool describeSchool(db::Db& db, const SchoolSize& size = {});

// For profiling by hand (SQLite): when TELVO_BENCH_SCHOOL_CACHE names a folder,
// the generated school of a label is kept there and later runs start from a
// copy of it instead of generating it again. Empty when the variable is unset.
QString keptSchoolFile(const QString& label);

// Adds the staff of the payroll to a database (the school's or an empty one
// with the schema applied): the firms' employees spread over two recruitment
// types and three departments, a year of musters with overtime rows for some,
// advances through the year, and the stored salary sheets of every month but
// the last with their postings, worked out as the program works them out.
// The last month of the year is left for the benchmarks to generate.
struct StaffSize {
    int firms = 3;
    int employees = 600;
    int year = 2026;
};

struct GeneratedStaff {
    QDate openMonth; // the month with musters and no sheet
    int employees = 0;
    qint64 musters = 0, advances = 0, sheetRows = 0, postings = 0;
};

GeneratedStaff generateStaff(db::Db& db, const StaffSize& size = {});

} // namespace telvo::bench
