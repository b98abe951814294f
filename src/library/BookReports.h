#pragma once
#include "library/BillSeries.h"
#include "platform/db/Db.h"
#include "platform/report/ReportQuery.h"

namespace telvo::library {

// The statements of the four library reports, each fixed in code with the
// chosen criterion's text bound as a parameter.
class BookReports {
public:
    enum class Criterion { All, Subject, Author, Source, Publication, Title, Language };

    // One row per copy of the series (library: the installation's series;
    // specimen: every specimen copy), or only those on the shelf in the library
    // and the book bank; ordered by series number. Title "STOCK DETAIL ...".
    static report::ReportQuery stock(const BillSeries& series, bool availableOnly, Criterion c,
                                     const QString& text);
    // The same copies at the screen's opening, under its opening title.
    static report::ReportQuery stockAtLoad(const BillSeries& series);
    // One row per subject, author, title, publisher, rate and medium with its
    // number of copies, of the installation's library series.
    static report::ReportQuery summary(const BillSeries& series, bool availableOnly, Criterion c,
                                       const QString& text);
    static report::ReportQuery summaryAtLoad(const BillSeries& series);
    // The damaged copies of both series, repairable or permanently, grouped as the summary.
    static report::ReportQuery damaged(bool permanent, Criterion c, const QString& text);

    // The five counts of a series' copies, whatever the criterion.
    struct Counts {
        qint64 total = 0, libraryIssued = 0, bankIssued = 0, issued = 0, available = 0;
    };
    static Counts counts(const BillSeries& series, db::Db& db = db::Db::main());
};

} // namespace telvo::library
