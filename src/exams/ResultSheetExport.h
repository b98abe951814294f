#pragma once
#include "exams/ResultSheet.h"

#include <functional>

namespace telvo::exams {

// The three title lines above the sheet: the firm's name, its address and
// telephone, and what the sheet is for.
struct ExportTitles {
    QString firmName;
    QString addressLine; // second address line, " ,", first address line, " ,", first telephone
    QString subjectLine; // "Result sheet for : ", the class text, "  (", the admission type, ")"

    static ExportTitles of(const QString& firmName, const QString& address1, const QString& address2,
                           const QString& phone1, const QString& classText, const QString& admitType);
};

// Writes the result sheet into a new .xlsx workbook at `path`: the title lines
// in rows 1 to 3, each merged over A to Z (row 1 bold), the header row in row 4
// (bold, the cell borders of the whole row pink), the students from row 5, marks and totals as
// numbers and the other cells as texts, every column as wide as its longest
// text. Returns false with `error` set when the file cannot be written.
// `progress`, when given, is told after each cell of the grid (header row
// included, every column of every row) how many cells are still to copy.
bool exportResultSheet(const ResultSheet& sheet, const ExportTitles& titles, const QString& path,
                       QString* error = nullptr, const std::function<void(int remaining)>& progress = {});

} // namespace telvo::exams
