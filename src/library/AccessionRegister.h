#pragma once
#include "library/BillSeries.h"
#include "platform/db/Db.h"

#include <QList>
#include <QStringList>

namespace telvo::library {

// What tells the library and the specimen accession registers apart.
struct RegisterDescriptor {
    QString windowName;   // frmAccessionMaster / frmAccessionMasterSpecimen
    QString caption;      // "Accession Master..." / "Accession Master (Specimen)..."
    QString saveQuestion; // the text before the code in the single-save question
    QString hint;
    BillSeries series;
    bool isbnAndRack = true;     // the copy's ISBN and rack columns
    bool remarkEditable = false; // the REMARKS column can be typed into
    bool pagesFromLine = false;  // PAGES and VOL NO show the title line's values

    static RegisterDescriptor library(const QString& institutionKind);
    static RegisterDescriptor specimen();
};

// One copy as the register lists it; the texts are the cells.
struct RegisterRow {
    qint64 accessionNo = 0;
    QString code;
    bool available = false; // both statuses "A"
    QString subject, author, title, edition, publication, pages, volume, source, price;
    QString orderNo, orderDate, bill, billDate, remark, isbn, rack;
};

// The accession register of a series: every copy with its title line, bill,
// subject and supplier; a copy's own details corrected one by one or all at
// once (in one transaction); the subject, author or publisher of a copy's
// title line changed at once through a pick.
class AccessionRegister {
public:
    explicit AccessionRegister(RegisterDescriptor d, db::Db& db = db::Db::main());

    QList<RegisterRow> load();
    // Writes the copies' own details (title, edition, pages, volume, price,
    // remark, ISBN, rack) in one transaction; throws db::DbError (nothing
    // written) when a copy is no longer on file or a value does not fit.
    void save(const QList<RegisterRow>& rows);
    // The title line of the copy gets the subject (column "SUBJECT_ID" with the
    // key), the author or the publisher (the name); returns false when the copy
    // is no longer on file.
    enum class Pick { Subject, Author, Publisher };
    bool applyPick(qint64 accessionNo, Pick what, const QString& name, qint64 key);

    const RegisterDescriptor& descriptor() const { return m_d; }

private:
    RegisterDescriptor m_d;
    db::Db& m_db;
};

} // namespace telvo::library
