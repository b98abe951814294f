#pragma once
#include "platform/report/PageModel.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPictures.h"
#include "platform/report/RowSet.h"

#include <QImage>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <memory>

class QPrinter;
class QWidget;

namespace telvo::db {
class Db;
}

namespace telvo::report {

// A layout bound to its rows and texts:
//
//   Report r(ReportLayout::load("rptFeeReceipt"));
//   r.setQuery(db, "SELECT ... WHERE STUDENT_FEES.FEES_ID = :id", {{":id", feesId}});
//   r.setText("txtTitle", "FEE RECEIPT");
//   showReport(r, this);          // or printDirect(r), or r.writePdf(path)
//
// setQuery runs the statement at once and reads every row, so a failing query
// throws telvo::db::DbError to the caller before anything is shown.
class Report {
public:
    explicit Report(ReportLayout layout);
    Report(Report&&) noexcept;
    Report& operator=(Report&&) noexcept;
    ~Report();

    const ReportLayout& layout() const;

    void setQuery(db::Db& db, const QString& sql, const QVariantMap& binds = {});
    void setQuery(const QString& sql, const QVariantMap& binds = {}); // on Db::main()
    void setRows(const QList<QVariantMap>& rows);
    void setRows(RowSet rows);
    const RowSet& rows() const;

    // Rows of a subreport element of the layout, by the element's name.
    void setSubreport(const QString& name, db::Db& db, const QString& sql, const QVariantMap& binds = {});
    void setSubreport(const QString& name, const QString& sql, const QVariantMap& binds = {});
    void setSubreportRows(const QString& name, const QList<QVariantMap>& rows);
    void setSubreportRows(const QString& name, RowSet rows);

    // The text of a text object ("txtTitle", "txtFirmName" ...). A name the
    // layout does not have is ignored.
    void setText(const QString& name, const QString& text);
    QString text(const QString& name) const;
    // A picture the caller supplies for an image element named so.
    void setImage(const QString& name, const QImage& image);
    // Pictures the layout prints that the rows do not carry (the firm's logo,
    // the students' photographs): each read by its own statement once for
    // every key the rows (and the subreports' rows) hold, and decoded once for
    // the whole print. A column the layout does not print is not read. Call it
    // after the rows are set; throws telvo::db::DbError.
    void setPictures(db::Db& db, const QList<PictureQuery>& pictures);
    void setPictures(const QList<PictureQuery>& pictures); // on Db::main()

    // The window / PDF title; the layout's title unless set.
    QString title() const;
    void setTitle(const QString& title);

    // Lays out the pages (again after a change of rows or texts). Throws
    // ReportError when the layout names a column the rows lack.
    std::shared_ptr<const Document> document();

    // Writes the report as a PDF file with its fonts embedded; throws ReportError
    // when the file cannot be written.
    void writePdf(const QString& path);
    QByteArray toPdf();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Shows the report in a fresh report window frmReport, modally; returns when
// the user closes it. Lays the report out first, so a fault in it throws
// before the window appears; pictures that cannot be shown are told first,
// and the window opens only when the clerk goes on without them.
void showReport(Report& report, QWidget* parent = nullptr);

// What became of a direct print.
enum class PrintOutcome {
    Printed,   // sent to the printer
    Shown,     // no printer: shown in the report window, where it can be saved as PDF
    NotPrinted // no printer (and not shown), or the printing failed; the user was told
};
// Prints a document that was just saved on the default printer without showing
// it. Without a printer, when the program has asked for it, the document is
// shown in the report window instead, after one plain message that it is saved
// and shown; the caller has nothing more to say then.
PrintOutcome printDirect(Report& report);
// Whether a direct print without a printer shows the report window (the
// program sets it; off by default, so nothing waits on a window unasked).
void setShowWhenNoPrinter(bool on);
// Prints on the given printer (its page size and orientation are set to the
// layout's). When some of the report's pictures cannot be shown, the clerk is
// told which first and asked whether to print without them (false when not).
bool printTo(Report& report, QPrinter& printer);

} // namespace telvo::report
