/*
 * Turns grid rows into voucher lines and saves, deletes, reads back and lists the vouchers of one
 * kind. Grid text passes through voucherLinesFromGrid into a draft, which save checks before write
 * takes the locks, settles holder and number and hands one posting document to PostingWriter. The
 * holder row in ALL_TRANS carries the number and the rows in TRANSECTION_MASTER carry the amounts;
 * a holder with neither number nor rows counts as deleted. Refusals are thrown as VoucherRefused.
 */
#include "accounts/VoucherWriter.h"

#include "accounts/LedgerBalances.h"
#include "platform/core/AmountBound.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

#include <algorithm>

namespace telvo::accounts {

using db::SqlQuery;

// Sets the flag by which a caller tells a vanished voucher from a mistake in the entry. write and
// remove also throw it for a holder that belongs to another kind.
VoucherRefused VoucherRefused::gone() {
    VoucherRefused r(QStringLiteral("This voucher has been deleted from another workstation."),
                     QStringLiteral("Voucher not Available"));
    r.m_gone = true;
    return r;
}

namespace {

// The blank test comes first because a blank cell means zero, while other text that does not parse
// must be refused and not pass as zero. The line number serves the messages alone.
Money readAmount(const QString& text, int line) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Money();
    const std::optional<Money> m = Money::parseAmount(t);
    if (!m)
        throw VoucherRefused(QStringLiteral("Line %1: \"%2\" is not an amount.").arg(line).arg(t),
                             QStringLiteral("Invalid Amount"), line);
    if (m->isNegative())
        throw VoucherRefused(QStringLiteral("Line %1: an amount cannot be negative.").arg(line),
                             QStringLiteral("Invalid Amount"), line);
    if (!withinAmountBound(*m))
        throw VoucherRefused(
            QStringLiteral("Line %1: an amount can be at most %2 rupees.").arg(line).arg(largestAmountText()),
            QStringLiteral("Invalid Amount"), line);
    return *m;
}

} // namespace

// The first bad row ends the reading with an exception, so the caller gets the full list or none.
// With credit lines, ledger 12 with 500, ledger 15 with a blank amount and ledger 18 with 250 give
// two lines, credit 500 and credit 250.
QVector<VoucherLine> voucherLinesFromGrid(const VoucherKind& kind, const QVector<VoucherGridRow>& rows) {
    QVector<VoucherLine> out;
    for (const VoucherGridRow& r : rows) {
        const QString idText = r.ledgerIdText.trimmed();
        if (idText.isEmpty())
            continue;
        bool ok = false;
        // toInt clears ok for text such as "12a" and for numbers beyond the int range; zero and
        // negative ids do parse, so they need the second test.
        const int ledgerId = idText.toInt(&ok);
        if (!ok || ledgerId <= 0)
            throw VoucherRefused(QStringLiteral("Line %1 has no valid ledger.").arg(r.line),
                                 QStringLiteral("Invalid Entry"), r.line);
        // A one-sided kind reads its own column and leaves the other unread, so text there neither
        // counts nor refuses the row.
        switch (kind.lines) {
        case LineSide::Credit: {
            const Money amount = readAmount(r.creditText, r.line);
            if (!amount.isZero())
                out.push_back({ledgerId, Money(), amount});
            break;
        }
        case LineSide::Debit: {
            const Money amount = readAmount(r.debitText, r.line);
            if (!amount.isZero())
                out.push_back({ledgerId, amount, Money()});
            break;
        }
        case LineSide::TwoSided: {
            const Money debit = readAmount(r.debitText, r.line);
            const Money credit = readAmount(r.creditText, r.line);
            if (!debit.isZero() && !credit.isZero())
                throw VoucherRefused(
                    QStringLiteral("Line %1 has both a debit and a credit amount. Please keep one of them.")
                        .arg(r.line),
                    QStringLiteral("Invalid Entry"), r.line);
            if (debit.isZero() && credit.isZero())
                throw VoucherRefused(
                    QStringLiteral("Line %1 has neither a debit nor a credit amount.").arg(r.line),
                    QStringLiteral("Invalid Entry"), r.line);
            // After the two tests exactly one side is non-zero: a debit of 300 beside a blank
            // credit is stored as 300 and 0.
            out.push_back({ledgerId, debit, credit});
            break;
        }
        }
    }
    if (out.isEmpty())
        throw VoucherRefused(QStringLiteral("The voucher has no line with an amount. Please add its lines."),
                             QStringLiteral("Invalid Entry"));
    return out;
}

// Tests what can be judged without the database; the first failure hides the later ones. The lines
// are tested again because a draft is a plain struct that can be filled without
// voucherLinesFromGrid.
void VoucherWriter::check(const VoucherDraft& draft) const {
    if (!draft.date.isValid())
        throw VoucherRefused(QStringLiteral("Please enter the voucher date."),
                             QStringLiteral("Can't be Blank"));
    if (m_kind.counter == CounterLedger::Chosen && draft.counterLedgerId <= 0)
        throw VoucherRefused(QStringLiteral("Missing Selection..."),
                             QStringLiteral("Error Prompt%1").arg(err::InvalidIndex));
    // A voucher whose sanctioning authority is typed names one.
    if (m_kind.hasSanction && m_kind.fixedSanction.isNull() && draft.sanctionedBy.trimmed().isEmpty())
        throw VoucherRefused(QStringLiteral("Name of Sanctioning Authority!!!"),
                             QStringLiteral("Can't be Blank"));
    if (draft.lines.isEmpty())
        throw VoucherRefused(QStringLiteral("The voucher has no line with an amount. Please add its lines."),
                             QStringLiteral("Invalid Entry"));
    // The totals are compared for two-sided kinds alone, whose lines must balance by themselves:
    // debit 500 against credits of 300 and 200 passes, 500 against 300 is refused. The lines of a
    // one-sided kind all lie on one side, so their totals differ by nature.
    Money debit, credit;
    for (const VoucherLine& l : draft.lines) {
        if (l.ledgerId <= 0 || l.debit.isNegative() || l.credit.isNegative() ||
            (l.debit.isZero() && l.credit.isZero()))
            throw VoucherRefused(QStringLiteral("The voucher has an invalid line."),
                                 QStringLiteral("Invalid Entry"));
        debit += l.debit;
        credit += l.credit;
    }
    if (m_kind.lines == LineSide::TwoSided && debit != credit)
        throw VoucherRefused(m_kind.tallyMessage);
    // write posts under the session's firm, so there must be one.
    if (session().currentFirmId <= 0)
        throw VoucherRefused(QStringLiteral("Please choose the firm first."));
}

SavedVoucher VoucherWriter::save(const VoucherDraft& draft) {
    check(draft);
    // write may run again from its start, so it keeps its results in locals and leaves the draft
    // unchanged. The check stays outside because it reads no stored rows.
    return db::withRetry(m_db, [&] { return write(draft); });
}

void VoucherWriter::holdLedgers(const VoucherDraft& draft) {
    // Every ledger the voucher names is held until it is saved, in ascending
    // order: one deleted meanwhile refuses the save before anything is written.
    QList<int> ids;
    for (const VoucherLine& l : draft.lines)
        ids << l.ledgerId;
    if (m_kind.counter == CounterLedger::Chosen && draft.counterLedgerId > 0)
        ids << draft.counterLedgerId;
    else if (m_kind.counter == CounterLedger::Cash)
        ids << ledger::Cash;
    // With one common order, two saves that share ledgers cannot each hold a ledger the other is
    // waiting for. unique drops neighbouring repeats only, so it needs the sorted list: 12, 5, 12
    // becomes 5, 12.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int id : ids)
        if (!db::MasterHold::tryHold(m_db, QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID"), id))
            throw VoucherRefused(
                QStringLiteral("A ledger of this voucher no longer exists. Please choose it again."),
                QStringLiteral("Ledger not Available"));
}

SavedVoucher VoucherWriter::write(const VoucherDraft& draft) {
    PostingWriter postings(m_db);
    SavedVoucher saved;
    if (draft.holder <= 0) {
        holdLedgers(draft);
        // The number: one series per kind over all firms and years, past every
        // live voucher's holder row and every posted row of the kind. The
        // series are locked together, in the one fixed order.
        m_db.lockSeries(
            {db::NumberAllocator::series(QStringLiteral("ALL_TRANS"), QStringLiteral("VOUCHER_NO")),
             db::NumberAllocator::series(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("VOUCHER_NO")),
             db::NumberAllocator::series(QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION")),
             db::NumberAllocator::series(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("TRANS_ID"))});
        const qint64 fromHolders = db::NumberAllocator::next(
            m_db, QStringLiteral("ALL_TRANS"), QStringLiteral("VOUCHER_NO"),
            QStringLiteral("ALL_TRANSECTION_DSC = :k"), {{QStringLiteral(":k"), m_kind.postingKind}});
        // Either source can be ahead, as an older voucher may have its number on its posting rows
        // alone. If the holders offer 41 and the postings 45, the voucher gets 45. Both are read
        // under the series locks, or two workstations could take the same number.
        saved.number = std::max(fromHolders, postings.nextVoucherNo(m_kind.postingKind));
        // newHolder is given the kind but not the number, so the UPDATE must follow; later changes
        // read the number from this row.
        saved.holder = postings.newHolder(m_kind.postingKind);
        SqlQuery::run(m_db, QStringLiteral("UPDATE ALL_TRANS SET VOUCHER_NO = :n WHERE ALL_TRANSECTION = :h"),
                      {{QStringLiteral(":n"), db::bigint(saved.number)},
                       {QStringLiteral(":h"), db::bigint(saved.holder)}});
    } else {
        db::DocumentLock doc(m_db, QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION"),
                             draft.holder, QStringLiteral("ALL_TRANSECTION_DSC, VOUCHER_NO"));
        if (!doc.found() || doc.text(QStringLiteral("ALL_TRANSECTION_DSC")) != m_kind.postingKind)
            throw VoucherRefused::gone();
        holdLedgers(draft);
        saved.holder = draft.holder;
        if (!doc.isNull(QStringLiteral("VOUCHER_NO"))) {
            saved.number = doc.integer(QStringLiteral("VOUCHER_NO"));
        } else {
            // A voucher posted before its holder row kept its number: its rows tell it.
            const QVariant n = SqlQuery::scalar(
                m_db,
                QStringLiteral("SELECT MIN(VOUCHER_NO) FROM TRANSECTION_MASTER WHERE ALL_TRANSECTION = :h "
                               "AND NARRATION2 = :k"),
                {{QStringLiteral(":h"), db::bigint(draft.holder)},
                 {QStringLiteral(":k"), m_kind.postingKind}});
            // A holder without a number is either deleted or older than the numbering on holder
            // rows. The posting rows decide: remove takes them away, so MIN finds none and yields
            // NULL, while an older voucher still has them.
            if (n.isNull())
                throw VoucherRefused::gone();
            saved.number = n.toLongLong();
            SqlQuery::run(m_db,
                          QStringLiteral("UPDATE ALL_TRANS SET VOUCHER_NO = :n WHERE ALL_TRANSECTION = :h"),
                          {{QStringLiteral(":n"), db::bigint(saved.number)},
                           {QStringLiteral(":h"), db::bigint(draft.holder)}});
        }
        // The old rows go only now, because for a holder without a number they were the source of
        // it.
        postings.removeVoucher(draft.holder, m_kind.postingKind);
    }
    saved.numberText = m_kind.numberText(saved.number);

    // Every ledger named, with its present group (a line's BANK_CASH follows it).
    QList<int> ids;
    for (const VoucherLine& l : draft.lines)
        ids << l.ledgerId;
    int counterLedger = 0;
    if (m_kind.counter == CounterLedger::Chosen)
        counterLedger = draft.counterLedgerId;
    else if (m_kind.counter == CounterLedger::Cash)
        counterLedger = ledger::Cash;
    if (counterLedger > 0)
        ids << counterLedger;
    const QHash<int, int> groups = ledgerGroups(m_db, ids);
    // A refusal here comes after a holder was made or the old rows were removed, so it relies on
    // the surrounding transaction being rolled back.
    for (int id : ids)
        if (!groups.contains(id))
            throw VoucherRefused(
                QStringLiteral("A ledger of this voucher no longer exists. Please choose it again."),
                QStringLiteral("Ledger not Available"));
    // Gives the BANK_CASH text of one row. A Cash kind answers CASH whatever the ledger is;
    // ByGroup answers CASH for a ledger in the cash group and BANK for one outside it; None gives
    // a null string.
    auto mark = [&](int ledgerId) -> QString {
        switch (m_kind.bankCash) {
        case BankCashMark::Cash:
            return QStringLiteral("CASH");
        case BankCashMark::ByGroup:
            return groups.value(ledgerId) == group::Cash ? QStringLiteral("CASH") : QStringLiteral("BANK");
        case BankCashMark::None:
            break;
        }
        return QString();
    };

    PostingDocument doc;
    doc.kind = m_kind.postingKind;
    doc.voucherType = m_kind.voucherType;
    doc.holder = saved.holder;
    doc.firmId = session().currentFirmId;
    doc.voucherNo = saved.number;
    doc.voucherNoText = saved.numberText;
    doc.date = draft.date;
    // Here and for party and sanction, a text fixed by the kind wins over the typed one; null
    // means that none is fixed.
    doc.chequeNo = m_kind.fixedCheque.isNull() ? draft.cheque.trimmed() : m_kind.fixedCheque;
    doc.partyName = m_kind.fixedParty.isNull() ? draft.party.trimmed() : m_kind.fixedParty;
    doc.narration1 = draft.narration.trimmed();
    doc.preparedBy = session().currentUserId;
    doc.sanctionedBy = m_kind.fixedSanction.isNull() ? draft.sanctionedBy.trimmed() : m_kind.fixedSanction;
    doc.stampUser = true;
    for (const VoucherLine& l : draft.lines)
        doc.addLine(l.ledgerId, l.debit, l.credit, groups.value(l.ledgerId), mark(l.ledgerId));
    // A cash counter is posted under group::Cash itself, not under the group read for its ledger.
    if (counterLedger > 0)
        doc.addCounter(counterLedger,
                       m_kind.counter == CounterLedger::Cash ? group::Cash : groups.value(counterLedger),
                       mark(counterLedger));
    postings.write(doc);
    return saved;
}

void VoucherWriter::remove(qint64 holder) {
    db::withRetry(m_db, [&] {
        db::DocumentLock doc(m_db, QStringLiteral("ALL_TRANS"), QStringLiteral("ALL_TRANSECTION"), holder,
                             QStringLiteral("ALL_TRANSECTION_DSC, VOUCHER_NO"));
        if (!doc.found() || doc.text(QStringLiteral("ALL_TRANSECTION_DSC")) != m_kind.postingKind)
            throw VoucherRefused::gone();
        PostingWriter postings(m_db);
        const int removed = postings.removeVoucher(holder, m_kind.postingKind);
        // Finding no rows does not alone prove an earlier delete: a holder that still has its
        // number goes on and has it cleared. Rows without a number are accepted too, as an older
        // voucher has them. Both missing means it is already deleted.
        if (removed == 0 && doc.isNull(QStringLiteral("VOUCHER_NO")))
            throw VoucherRefused::gone();
        SqlQuery::run(m_db,
                      QStringLiteral("UPDATE ALL_TRANS SET VOUCHER_NO = NULL WHERE ALL_TRANSECTION = :h"),
                      {{QStringLiteral(":h"), db::bigint(holder)}});
    });
}

// Rebuilds the voucher from its posting rows without locking the holder, so it may be deleted
// while on screen; write tests for that again. The inner join leaves out a row whose ledger has no
// LEDGER_MASTER entry.
std::optional<StoredVoucher> VoucherWriter::load(qint64 holder) const {
    SqlQuery q(m_db,
               QStringLiteral("SELECT t.VOUCHER_NO, t.VOUCHER_DATE, t.PARTY_NAME, t.CHEQUE_NO, "
                              "t.NARRATION1, t.SANCTIONED_BY, t.LEDGER_ID, t.DEBIT, t.CREDIT, "
                              "l.LEDGER_NAME, l.GROUP_ID FROM TRANSECTION_MASTER t JOIN LEDGER_MASTER l "
                              "ON l.LEDGER_ID = t.LEDGER_ID WHERE t.ALL_TRANSECTION = :h AND "
                              "t.NARRATION2 = :k ORDER BY t.TRANS_ID"));
    q.bind(QStringLiteral(":h"), db::bigint(holder)).bind(QStringLiteral(":k"), m_kind.postingKind).exec();
    StoredVoucher v;
    v.holder = holder;
    while (q.next()) {
        // The head values are read from the first row, since write sets them once for the whole
        // document.
        if (v.rows.isEmpty()) {
            v.number = q.integer(QStringLiteral("VOUCHER_NO"));
            v.date = q.date(QStringLiteral("VOUCHER_DATE"));
            v.party = q.text(QStringLiteral("PARTY_NAME"));
            v.cheque = q.text(QStringLiteral("CHEQUE_NO"));
            v.narration = q.text(QStringLiteral("NARRATION1"));
            v.sanctionedBy = q.text(QStringLiteral("SANCTIONED_BY"));
        }
        StoredVoucher::Row r;
        r.ledgerId = int(q.integer(QStringLiteral("LEDGER_ID")));
        r.ledgerName = q.text(QStringLiteral("LEDGER_NAME"));
        r.groupId = int(q.integer(QStringLiteral("GROUP_ID")));
        // The two amounts also pick out the counter row: beside credit lines of 300 and 200, a row
        // with debit 500 and credit 0 is the counter. Two-sided kinds leave counterLedgerId at 0.
        r.debit = q.money(QStringLiteral("DEBIT"));
        r.credit = q.money(QStringLiteral("CREDIT"));
        // The counter row is the one on the side opposite the lines.
        if ((m_kind.lines == LineSide::Credit && r.credit.isZero() && !r.debit.isZero()) ||
            (m_kind.lines == LineSide::Debit && r.debit.isZero() && !r.credit.isZero()))
            v.counterLedgerId = r.ledgerId;
        v.rows.push_back(r);
    }
    if (v.rows.isEmpty())
        return std::nullopt;
    return v;
}

// Reads posting rows, not holder rows, so a deleted voucher drops out by itself. Grouping by
// holder gives one entry per voucher, however many of its rows match.
QVector<VoucherListEntry> VoucherWriter::list() const {
    QString sql = QStringLiteral("SELECT ALL_TRANSECTION, MIN(VOUCHER_NO) AS VNO FROM TRANSECTION_MASTER "
                                 "WHERE NARRATION2 = :k");
    // A voucher is listed when at least one of its rows passes this filter; a setting other than
    // these two adds no condition.
    if (m_kind.listed == ListedRows::DebitZero)
        sql += QStringLiteral(" AND DEBIT = 0");
    else if (m_kind.listed == ListedRows::CreditZero)
        sql += QStringLiteral(" AND CREDIT = 0");
    QVariantMap binds{{QStringLiteral(":k"), m_kind.postingKind}};
    if (session().firmScopeMode == 1) {
        sql += QStringLiteral(" AND UNIVERSITY_ID = :firm");
        binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    // Vouchers without a number come last, and the holder settles ties so that the order is
    // stable.
    sql += QStringLiteral(
        " GROUP BY ALL_TRANSECTION ORDER BY MIN(VOUCHER_NO) DESC NULLS LAST, ALL_TRANSECTION DESC");
    SqlQuery q(m_db, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QVector<VoucherListEntry> out;
    while (q.next())
        out.push_back({q.integer(QStringLiteral("VNO")), q.integer(QStringLiteral("ALL_TRANSECTION"))});
    return out;
}

} // namespace telvo::accounts
