#include "accounts/LedgerBalances.h"

#include "platform/db/SqlQuery.h"

namespace telvo::accounts {

using db::SqlQuery;

QString ledgerBalanceText(Money opening, const QString& openingType, Money debits, Money credits) {
    const bool openingDebit = openingType.trimmed().compare(QLatin1String("Dr"), Qt::CaseInsensitive) == 0;
    const Money debitSide = debits + (openingDebit ? opening : Money());
    const Money creditSide = credits + (openingDebit ? Money() : opening);
    if (debitSide > creditSide)
        return (debitSide - creditSide).toFixedText() + QStringLiteral(" Dr.");
    return (creditSide - debitSide).toFixedText() + QStringLiteral(" Cr.");
}

namespace {

// ":l0, :l1, ..." with their values: the ids are bound, never spliced.
QString idList(const QList<int>& ids, QVariantMap& binds) {
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString n = QStringLiteral(":l%1").arg(i);
        names << n;
        binds.insert(n, ids[i]);
    }
    return names.join(QStringLiteral(", "));
}

QList<int> distinct(const QList<int>& ids) {
    QList<int> out;
    for (int id : ids)
        if (!out.contains(id))
            out << id;
    return out;
}

} // namespace

QHash<int, QString> ledgerBalanceTexts(db::Db& db, const QList<int>& ledgerIds) {
    QHash<int, QString> out;
    const QList<int> ids = distinct(ledgerIds);
    if (ids.isEmpty())
        return out;
    QVariantMap binds;
    const QString in = idList(ids, binds);
    SqlQuery q(db, QStringLiteral("SELECT l.LEDGER_ID, l.LEDGER_OPENING, l.LEDGER_OPENING_TYPE, "
                                  "COALESCE(%2, 0) AS DR, COALESCE(%3, 0) AS CR "
                                  "FROM LEDGER_MASTER l LEFT JOIN TRANSECTION_MASTER t ON t.LEDGER_ID = "
                                  "l.LEDGER_ID WHERE l.LEDGER_ID IN (%1) "
                                  "GROUP BY l.LEDGER_ID, l.LEDGER_OPENING, l.LEDGER_OPENING_TYPE")
                       .arg(in, db.dialect().sumPaise(QStringLiteral("t.DEBIT")),
                            db.dialect().sumPaise(QStringLiteral("t.CREDIT"))));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    while (q.next())
        out.insert(int(q.integer(QStringLiteral("LEDGER_ID"))),
                   ledgerBalanceText(q.money(QStringLiteral("LEDGER_OPENING")),
                                     q.text(QStringLiteral("LEDGER_OPENING_TYPE")),
                                     q.money(QStringLiteral("DR")), q.money(QStringLiteral("CR"))));
    return out;
}

QHash<int, int> ledgerGroups(db::Db& db, const QList<int>& ledgerIds) {
    QHash<int, int> out;
    const QList<int> ids = distinct(ledgerIds);
    if (ids.isEmpty())
        return out;
    QVariantMap binds;
    const QString in = idList(ids, binds);
    SqlQuery q(
        db, QStringLiteral("SELECT LEDGER_ID, GROUP_ID FROM LEDGER_MASTER WHERE LEDGER_ID IN (%1)").arg(in));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    while (q.next())
        out.insert(int(q.integer(QStringLiteral("LEDGER_ID"))), int(q.integer(QStringLiteral("GROUP_ID"))));
    return out;
}

QString allLedgersSql() {
    return QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER ORDER BY LEDGER_NAME, LEDGER_ID");
}

QString cashBankLedgersSql() {
    return QStringLiteral(
        "SELECT l.LEDGER_ID, l.LEDGER_NAME FROM LEDGER_MASTER l JOIN GROUP_MASTER g ON "
        "g.GROUP_ID = l.GROUP_ID WHERE g.UNDER_GROUP_ID IN (1, 5) ORDER BY l.LEDGER_NAME, l.LEDGER_ID");
}

int countLedgersUnder(db::Db& db, const QList<int>& underGroups) {
    if (underGroups.isEmpty())
        return SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER")).toInt();
    QStringList names;
    QVariantMap binds;
    for (int i = 0; i < underGroups.size(); ++i) {
        names << QStringLiteral(":g%1").arg(i);
        binds.insert(names.last(), underGroups[i]);
    }
    SqlQuery q(db, QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER l JOIN GROUP_MASTER g ON g.GROUP_ID = "
                                  "l.GROUP_ID WHERE g.UNDER_GROUP_ID IN (%1)")
                       .arg(names.join(QStringLiteral(", "))));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace telvo::accounts
