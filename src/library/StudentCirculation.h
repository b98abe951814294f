#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QList>
#include <QVariantMap>

class QTableWidget;

namespace telvo::library {

// The queries the issue and return screens share: the member and copy
// searches of the type-ahead pick lists and the loans of a member.
namespace circulation {

// A member search: the enrolments of the working firm with a membership whose
// name or membership number begins with the typed text (bound as ":p" by the
// pick list), narrowed by a section, or else a class, when one is chosen.
// `activeOnly`: only "Active" memberships (the issue screen); otherwise every
// member with the session in the list text (the return screen). Text column
// LISTDATA, key SEM_ID, in membership-number order.
struct Search {
    QString sql;
    QVariantMap binds;
};
Search memberSearch(bool activeOnly, qint64 classId, qint64 sectionId);

// The copies that can be issued: on the shelf in the library and the book
// bank, of an English subject, whose code or title begins with ":p". Text
// column AB, key ACCESSION_NO, in accession order.
QString copySearchSql();
// One copy by its number (":n"), whatever its status: text AB, key ACCESSION_NO.
QString copySql();

// Staff: the active members whose name or membership text begins with ":p",
// of every firm; text LISTDATA (number text-name-designation), key SNO, in
// membership-number order. `holdingBooks` (the return screen) adds the members
// of any status who hold copies not yet returned.
QString staffMemberSearchSql(bool holdingBooks);
// The specimen copies that can be issued (both statuses "A", code or title
// beginning with ":p"), and one by its number (":n"): text AB, key S_ACCESSION_NO.
QString specimenCopySearchSql();
QString specimenCopySql();

// One loan of a member as the grids show it.
struct LoanLine {
    qint64 loanId = 0;
    qint64 accessionNo = 0;
    QString code, bookName;
    QDate issued;
    QVariant days;
    QVariant fine; // paise, null while open
    QDate returned;
};
// The member's loans, the latest issue first; only the open ones when asked.
QList<LoanLine> memberLoans(qint64 semId, bool openOnly, db::Db& db = db::Db::main());

// An employee's loans of library or specimen copies, the latest issue first;
// a loan whose copy is gone from its table is not listed.
QList<LoanLine> staffLoans(qint64 sno, bool specimen, bool openOnly, db::Db& db = db::Db::main());

// Fills a loan grid: BOOK, ISSUE ON, DAYS, FINE AMT, RETURN ON and the
// accession number, each row carrying its loan's BOOK_ISSUE_ID as row data.
void fillLoanGrid(QTableWidget* grid, const QList<LoanLine>& loans, const QString& lastHeading,
                  int bookBlanks);

// The screen whose caption follows a member pick.
enum class CaptionFor { Issue, Return, BookBank };
// The caption after a member pick: "ISSUE Reg No : ..., Father's Name : ...,
// Class : ..." on the issue screen, "RETURN Father's Name : ..., Class : ..."
// on the return screen, "Father's Name : ..., Course Name : ..." on the book
// bank screens; "" when unreadable.
QString memberCaption(qint64 semId, CaptionFor screen);

} // namespace circulation
} // namespace telvo::library
