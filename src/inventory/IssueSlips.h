#pragma once
#include "inventory/NetRule.h"
#include "inventory/StockDocuments.h"
#include "inventory/StockFigure.h"
#include "platform/core/Figure.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace telvo::inventory {

// One line of an issue slip. The units factor X is the units typed when they
// are 1 or more, else 1 (a fraction, 0 or a negative figure counts one unit);
// it is what X shows and stores, and NET = X x (QTY + FREE), AMT = X x QTY x
// RATE and V AMT = AMT + AMT x VAT / 100 are worked out from it, so the line
// agrees with itself. Exact, the amounts rounded once to the paisa.
struct IssueLine {
    // The figures a stored line was saved with. A line read back keeps them
    // (NET, AMT and V AMT come from them, not from the units factor, which
    // the slip stores only as X) until it is changed.
    struct Stored {
        TenThousandths net;
        Money amount, amountWithVat;
    };

    qint64 itemId = 0;
    QString unit;
    TenThousandths units, quantity, free, rate, vatPer;
    TenThousandths remaining; // the stock figure after this line, as worked out when it was added
    std::optional<Stored> stored;

    TenThousandths factor() const; // X
    TenThousandths net() const;
    Money amount() const;
    Money amountWithVat() const;
    // Whether NET, AMT and V AMT can be worked out exactly and stored: figures
    // typed so large by mistake (a code scanned into the quantity) that a
    // product leaves the range are refused rather than saved as nonsense.
    bool fits() const;
    // Read back for the grid.
    QString name;
};

// The three issue slips: to a member of staff (ISSUE-), to a person named by
// hand (OTHER-) and to a student's enrolment (STI-).
enum class SlipKind { Staff, Others, Student };

struct IssueSlip {
    SlipKind kind = SlipKind::Staff;
    QDate date;
    qint64 employeeSno = 0;                                              // staff
    QString issueTo, institute, department, designation, address, phone; // others
    qint64 semId = 0;                                                    // student
    QString requestedBy, truckNo, remark;
    BillFigures bill; // total = the lines' AMT
    Money net;        // the net rule's, or typed over
    QList<IssueLine> lines;
    // Read back.
    QString code;
    int firmId = 0;
};

// Said when a line's figures are too large to work out (IssueLine::fits).
inline const QString kLineTooLarge =
    QStringLiteral("The quantity, units, rate or VAT of this line is too large. Please correct it...");

// The one slip writer: header and lines in one transaction, the lines written
// anew on a change; a change or delete of a slip gone meanwhile is refused with
// "Hey!!! This Gate Pass can not be Modified...". An issue is never refused for stock.
class IssueSlips {
public:
    explicit IssueSlips(db::Db& db = db::Db::main()) : m_db(db) {}

    SavedDocument save(std::optional<qint64> slipId, int firmId, const IssueSlip& s);
    void remove(SlipKind kind, qint64 slipId);
    std::optional<IssueSlip> load(SlipKind kind, qint64 slipId) const;

    static const StockSeries& seriesOf(SlipKind kind);
    static StockKind stockKind(SlipKind kind);
    // The slip's total: the sum of its lines' AMT.
    static Money total(const QList<IssueLine>& lines);

private:
    db::Db& m_db;
};

} // namespace telvo::inventory
