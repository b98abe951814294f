#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace telvo::library {

// The public catalogue search over every library copy of every firm and both
// series. Each ticked criterion adds one condition, all joined with AND; the
// typed texts are bound, never spliced. With "Use Like Chars %" a text matches
// the values that begin with it, its own % and _ keeping their wildcard meaning;
// without it the whole value must be equal. Both ignore letter case.
struct CatalogueCriteria {
    std::optional<QString> author, accessionCode, bookName, subject, isbn, rack;
    std::optional<QDate> billFrom, billTo; // both set: the bill date between them, both days included
    bool like = false;
};

struct CatalogueHit {
    QString author, bookName, code, subject, medium, mrp, libraryStatus, bankStatus, isbn, rack;
    qint64 accessionNo = 0;
    // Out on loan (library "I" or "P" damage, book bank "I" or "D") is marked.
    bool unavailable() const;
};

// A student holding a copy now.
struct CopyHolder {
    QDate issued;
    QString student; // "<membership no> / <name>"
    QString course, section, source;
};

class CatalogueSearch {
public:
    explicit CatalogueSearch(db::Db& db = db::Db::main()) : m_db(db) {}

    QList<CatalogueHit> search(const CatalogueCriteria& c);
    // The open library and book-bank loans of the copy.
    QList<CopyHolder> holders(qint64 accessionNo);

    // The lookup of a criterion's stored values beginning with a text, for the
    // pick lists: the statement (":p" is the beginning with "%"), its text and key columns.
    enum class Lookup { Author, Accession, BookName, Subject, Isbn, Rack };
    struct LookupQuery {
        QString sql, textColumn, keyColumn, noneMessage;
    };
    static LookupQuery lookup(Lookup what);

private:
    db::Db& m_db;
};

} // namespace telvo::library
