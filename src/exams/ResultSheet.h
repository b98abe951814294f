#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace telvo::db {
class Db;
}

namespace telvo::exams {

// A paper as the marks screen lists it: its key and its name.
struct PaperRef {
    qint64 id = 0;
    QString name;
};

// The papers of a class section in paper-code order: the papers of the
// section's class (school) or of the section itself (college). Throws db::DbError.
QList<PaperRef> papersOfSection(db::Db& db, qint64 sectionId, bool college);

// What the result sheet is built for: a section, an admission type, the
// papers in list order and the ticked terms (Q1 to Q4).
struct ResultSheetRequest {
    qint64 sectionId = 0;
    QString admitType;
    QList<PaperRef> papers;
    std::array<bool, 4> terms{false, false, false, false};
};

// One cell of the sheet: its text and whether it is a number (marks, maxima,
// totals and the percent) or a text (identity columns, bands and results).
struct SheetCell {
    QString text;
    bool number = false;
};

// The result sheet of a section: the header row and one row per current
// student of the admission type, in the order of their names.
struct ResultSheet {
    QStringList headers;
    QList<QList<SheetCell>> rows;

    int columnCount() const { return int(headers.size()); }
    // The text of a cell by row and header (empty when either is missing).
    QString text(int row, const QString& header) const;
};

// Builds the result sheet. Per ticked term and paper, three columns: the
// marks obtained, the paper's maximum (main plus practical) and the band of
// the percent; then, over the papers that count (not optional), the total
// maximum, the total obtained, the percent and the overall result. Q1 and Q2
// read the first and second term's marks, Q3 the annual exam's and Q4 the
// weighted total. A student's marks row is found by the enrolment and the
// paper's key. The arithmetic is exact: marks in thousandths, 128-bit sums
// (no figure wraps, whatever the rows hold),
// each running total taken to the nearest whole number (a half to the even
// one), the percent to two places the same way. A band stays empty where the
// maximum is 0 and the percent where the total is 0. Throws db::DbError.
class ResultSheetBuilder {
public:
    explicit ResultSheetBuilder(db::Db& db);
    ResultSheet build(const ResultSheetRequest& request);

    // The band of marks obtained out of a maximum, both in thousandths: below
    // 33 per cent "Re-Exam", below 45 "3rd Division", below 60 "2nd Division",
    // below 75 "1st Division", else "Distn"; empty when the maximum is 0.
    static QString band(qint64 obtained, qint64 maximum);
    // The overall result from the bands of the counted papers and the percent
    // in hundredths (nullopt-like: `havePercent` false when the total was 0).
    static QString overall(const QStringList& countedBands, qint64 percentHundredths, bool havePercent);
    // num / den to the nearest whole number, a half going to the even neighbour.
    static qint64 roundHalfEven(qint64 num, qint64 den);

private:
    db::Db& m_db;
};

} // namespace telvo::exams
