#pragma once
#include "fees/collection/Receipt.h"

namespace telvo::fees {

// The receipts of an enrolment and the loading of one into the fee screen.
class ReceiptBrowser {
public:
    explicit ReceiptBrowser(db::Db& db = db::Db::main()) : m_db(db) {}

    struct Listed {
        qint64 feesId = 0;
        int serial = 0;
        qint64 number = 0;
        QDate date;
        QString numberShown; // the stored number as it stands (a text an earlier version kept, as it is)
    };
    // The active receipts of the enrolment, newest first.
    std::vector<Listed> list(qint64 semId);

    struct HeadRow {
        FeeHead head;
        Money amount;
        bool own = false; // a line of the receipt (else a head it does not have)
    };
    struct CurrencyRow {
        qint64 denominationId = 0;
        Money faceValue;
        QString caption;
        qint64 quantity = 0;
        QString numbers;
        bool own = false;
    };
    struct Loaded {
        qint64 feesId = 0;
        qint64 semId = 0;
        qint64 courseId = 0;
        QString studentName;
        qint64 holderNumber = 0;
        int feeMonth = 1;
        QDate receiptDate;
        qint64 number = 0;
        QString numberShown; // as Listed::numberShown
        QString manualNumber;
        PayMode mode = PayMode::Cheque;
        QString chequeNo;
        QDate chequeDate;
        bool cleared = false;
        QDate clearDate;
        QString remark;
        Money total, currencyTotal;
        QString status;
        std::vector<HeadRow> heads;        // its own heads first, then every other fee head
        std::vector<CurrencyRow> currency; // its own denominations first, then the others
    };
    // nullopt when no such receipt exists.
    std::optional<Loaded> load(qint64 feesId);
    // The header and heads of one fee document of `table` (a receipt, a
    // refund or an exemption voucher) keyed by `keyColumn`, with lines in
    // `lineTable` keyed by `lineKeyColumn`: its own heads (whatever their group
    // now) in head code order, then the other fee heads. No currency rows.
    std::optional<Loaded> loadDocument(const QString& table, const QString& keyColumn,
                                       const QString& lineTable, const QString& lineKeyColumn, qint64 id);

    // Every fee head with an empty amount, and every denomination (a new receipt).
    std::vector<CurrencyRow> allDenominations();

private:
    db::Db& m_db;
};

} // namespace telvo::fees
