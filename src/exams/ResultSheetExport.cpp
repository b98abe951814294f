/*
 * Writes a finished result sheet to an .xlsx file through libxlsxwriter. The title lines go in
 * first, then the header row, then the students, while the widest text of each column is noted
 * along the way. Column widths are set only after the last cell, and the file itself is produced
 * by workbook_close, so most write errors show up there and not at the single cell calls.
 */
#include "exams/ResultSheetExport.h"

#include <xlsxwriter.h>

#include <QFileInfo>
#include <algorithm>

namespace telvo::exams {

namespace {

// The pink of the focused fields, RGB(255,195,230).
constexpr lxw_color_t kHeaderBorder = 0xFFC3E6;
// Rows count from 0 in the library, so this number of title rows is also the index of the header
// row.
constexpr int kTitleRows = 3;
constexpr lxw_col_t kTitleLastColumn = 25; // Z

// The cap keeps one long text from stretching its column: "TOTAL MARKS" gets 13 units, and texts
// of 78 characters or more get 80.
double widthOf(const QString& text) {
    // A character of the default font is one unit; a little air on both sides.
    return std::min(80.0, double(text.size()) + 2.0);
}

} // namespace

// Empty parts keep their separators, so without a telephone the address line still ends in " ,".
ExportTitles ExportTitles::of(const QString& firmName, const QString& address1, const QString& address2,
                              const QString& phone1, const QString& classText, const QString& admitType) {
    ExportTitles t;
    t.firmName = firmName;
    t.addressLine = address2 + QStringLiteral(" ,") + address1 + QStringLiteral(" ,") + phone1;
    t.subjectLine = QStringLiteral("Result sheet for : ") + classText + QStringLiteral("  (") + admitType +
                    QStringLiteral(")");
    return t;
}

bool exportResultSheet(const ResultSheet& sheet, const ExportTitles& titles, const QString& path,
                       QString* error, const std::function<void(int remaining)>& progress) {
    const QByteArray file = QFileInfo(path).absoluteFilePath().toLocal8Bit();
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("The workbook could not be made.");
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);

    // The workbook owns its formats and releases them when it is closed, so none is freed here.
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* header = workbook_add_format(wb);
    format_set_bold(header);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_border_color(header, kHeaderBorder);
    lxw_format* text = workbook_add_format(wb);
    format_set_align(text, LXW_ALIGN_LEFT);

    // Title rows: row 1 bold as a whole; each title merged over A to Z.
    worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, bold);
    const QByteArray t1 = titles.firmName.toUtf8(), t2 = titles.addressLine.toUtf8(),
                     t3 = titles.subjectLine.toUtf8();
    worksheet_merge_range(ws, 0, 0, 0, kTitleLastColumn, t1.constData(), bold);
    worksheet_merge_range(ws, 1, 0, 1, kTitleLastColumn, t2.constData(), nullptr);
    worksheet_merge_range(ws, 2, 0, 2, kTitleLastColumn, t3.constData(), nullptr);

    std::vector<double> widths(size_t(std::max(0, sheet.columnCount())), 0.0);
    const lxw_row_t headerRow = kTitleRows;
    // The header row is bold with pink cell borders along the whole row, past
    // the sheet's last column too.
    worksheet_set_row(ws, headerRow, LXW_DEF_ROW_HEIGHT, header);
    // With 12 columns and 30 students this starts at 31 x 12 = 372; the first report says 371 and
    // the last 0. That holds only if `copied` runs for every grid position, including empty and
    // missing cells.
    int remaining = (int(sheet.rows.size()) + 1) * sheet.columnCount();
    auto copied = [&] {
        if (progress)
            progress(--remaining);
    };
    for (int c = 0; c < sheet.columnCount(); ++c) {
        const QByteArray h = sheet.headers[c].toUtf8();
        worksheet_write_string(ws, headerRow, lxw_col_t(c), h.constData(), header);
        widths[size_t(c)] = std::max(widths[size_t(c)], widthOf(sheet.headers[c]));
        copied();
    }
    auto writeCell = [&](lxw_row_t at, int c, const SheetCell& cell) {
        if (cell.text.isEmpty())
            return;
        bool isNumber = false;
        // The text is parsed back with a decimal point whatever the locale, so "57.5" is stored as
        // the number 57.5. A cell marked as a number whose text does not parse falls through to
        // the text branch instead of being lost.
        const double v = cell.number ? cell.text.toDouble(&isNumber) : 0.0;
        if (isNumber) {
            worksheet_write_number(ws, at, lxw_col_t(c), v, nullptr);
        } else {
            const QByteArray s = cell.text.toUtf8();
            worksheet_write_string(ws, at, lxw_col_t(c), s.constData(), text);
        }
        widths[size_t(c)] = std::max(widths[size_t(c)], widthOf(cell.text));
    };
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QList<SheetCell>& row = sheet.rows[r];
        const lxw_row_t at = lxw_row_t(headerRow + 1 + r);
        // The loop follows the header count, not the row's own length, so a shorter row leaves
        // blanks and still reports its full share of progress.
        for (int c = 0; c < sheet.columnCount(); ++c) {
            if (c < row.size())
                writeCell(at, c, row[c]);
            copied();
        }
    }
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);

    // Closing also frees the workbook, on failure too, so `wb` and everything taken from it must
    // not be used after this call.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("The workbook could not be written to %1: %2")
                         .arg(QFileInfo(path).absoluteFilePath(), QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    return true;
}

} // namespace telvo::exams
