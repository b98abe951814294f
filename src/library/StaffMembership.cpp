#include "library/StaffMembership.h"

#include "library/MembershipWriter.h"
#include "platform/core/Dates.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/MasterScreen.h"

namespace telvo::library {

using db::SqlQuery;

namespace {
const QString kTable = QStringLiteral("EMPLOYEE_LIB_REG");
const QString kKey = QStringLiteral("STAFF_LIB_REG_ID");
const QString kColumns = QStringLiteral(
    "STAFF_LIB_REG_ID, SNO, LIB_PFX, LIB_REG_NO, LIB_REG_NO_TXT, LIB_REG_DATE, REG_STATUS, FORM_FEE, "
    "MEMBERSHIP_FEE");

QVariant key(qint64 v) {
    return QVariant::fromValue<qlonglong>(v);
}
QString numberCell(const QVariant& v) {
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
}
QString feeCell(const QVariant& v) {
    return v.isNull() ? QString() : ui::hundredthsText(v.toLongLong());
}
// The stored row as one text, to tell whether another workstation changed it.
template <typename Row> QString signature(const Row& r) {
    QStringList parts;
    for (const char* c : {"SNO", "LIB_PFX", "LIB_REG_NO", "LIB_REG_NO_TXT", "LIB_REG_DATE", "REG_STATUS",
                          "FORM_FEE", "MEMBERSHIP_FEE"}) {
        const QVariant v = r.value(QLatin1String(c));
        parts << (v.isNull()                       ? QStringLiteral("<null>")
                  : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                   : v.toString());
    }
    return parts.join(QLatin1Char('|'));
}
} // namespace

QString StaffMembershipWriter::numberText(const QString& prefix, double number) {
    if (!(number > 0))
        return QString();
    return prefix.trimmed() + QLatin1Char('-') + QString::number(number, 'g', 15);
}

QList<StaffMemberRow> StaffMembershipWriter::load() const {
    SqlQuery q(m_db,
               QStringLiteral("SELECT E.SNO AS E_SNO, E.ALL_TRANSECTION AS HOLDER, E.\"group\" AS DEPT, "
                              "E.EMP_ID, E.NAME, D.DESIG_NAME, R.STAFF_LIB_REG_ID, R.SNO, R.LIB_PFX, "
                              "R.LIB_REG_NO, R.LIB_REG_NO_TXT, R.LIB_REG_DATE, R.REG_STATUS, R.FORM_FEE, "
                              "R.MEMBERSHIP_FEE FROM EMPLOYEE_MASTER E INNER JOIN DESIGNATION_MASTER D "
                              "ON D.DESIG_ID = E.DESIG_ID LEFT JOIN EMPLOYEE_LIB_REG R ON R.SNO = E.SNO "
                              "ORDER BY E.\"group\", E.NAME, E.SNO"));
    q.exec();
    QList<StaffMemberRow> rows;
    while (q.next()) {
        StaffMemberRow r;
        r.sno = q.integer(QStringLiteral("E_SNO"));
        r.holder = q.value(QStringLiteral("HOLDER"));
        r.group = q.text(QStringLiteral("DEPT"));
        r.empId = q.text(QStringLiteral("EMP_ID"));
        r.name = q.text(QStringLiteral("NAME"));
        r.designation = q.text(QStringLiteral("DESIG_NAME"));
        if (!q.isNull(QStringLiteral("STAFF_LIB_REG_ID"))) {
            r.regId = q.integer(QStringLiteral("STAFF_LIB_REG_ID"));
            r.prefix = q.text(QStringLiteral("LIB_PFX"));
            r.number = numberCell(q.value(QStringLiteral("LIB_REG_NO")));
            const QDate d = q.date(QStringLiteral("LIB_REG_DATE"));
            r.date = d.isValid() ? formatDate(d) : QString();
            r.formFee = feeCell(q.value(QStringLiteral("FORM_FEE")));
            r.regFee = feeCell(q.value(QStringLiteral("MEMBERSHIP_FEE")));
            QVariantMap stored;
            for (const char* c : {"SNO", "LIB_PFX", "LIB_REG_NO", "LIB_REG_NO_TXT", "REG_STATUS", "FORM_FEE",
                                  "MEMBERSHIP_FEE"})
                stored.insert(QLatin1String(c), q.value(QLatin1String(c)));
            stored.insert(QStringLiteral("LIB_REG_DATE"), d.isValid() ? QVariant(d) : QVariant());
            r.loaded = signature(stored);
        }
        rows << r;
    }
    return rows;
}

void StaffMembershipWriter::save(QList<StaffMemberRow>& rows) {
    // Every typed date is checked before anything is written.
    for (const StaffMemberRow& r : rows) {
        const QString d = r.date.trimmed();
        if ((r.edited || r.regId == 0) && !d.isEmpty() && !parseDate(d).isValid())
            throw StaffMembershipRefused(
                QStringLiteral("'%1' is not a date (%2). Nothing was saved.").arg(d, r.name),
                QStringLiteral("Error!!!"));
    }
    struct Written {
        int row;
        qint64 id;
        QString signature;
    };
    const QList<Written> written = db::withRetry(m_db, [&] {
        QList<Written> out;
        m_db.lockSeries({db::NumberAllocator::series(kTable, kKey)});
        for (int i = 0; i < rows.size(); ++i) {
            const StaffMemberRow& r = rows[i];
            if (!r.edited && r.regId != 0)
                continue;
            // The stored row: by its key, or by the employee for one written elsewhere since the load.
            qint64 id = r.regId;
            if (id == 0)
                id = SqlQuery::scalar(m_db,
                                      QStringLiteral("SELECT STAFF_LIB_REG_ID FROM EMPLOYEE_LIB_REG "
                                                     "WHERE SNO = :s"),
                                      {{QStringLiteral(":s"), key(r.sno)}})
                         .toLongLong();
            QString now;
            QDate storedDate;
            if (id != 0) {
                db::DocumentLock row(m_db, kTable, kKey, id, kColumns);
                if (row.found()) {
                    QVariantMap stored;
                    for (const QString& c : kColumns.split(QStringLiteral(", ")))
                        stored.insert(c, row.value(c));
                    stored.insert(QStringLiteral("LIB_REG_DATE"),
                                  row.isNull(QStringLiteral("LIB_REG_DATE"))
                                      ? QVariant()
                                      : QVariant(row.date(QStringLiteral("LIB_REG_DATE"))));
                    now = signature(stored);
                    storedDate = row.date(QStringLiteral("LIB_REG_DATE"));
                } else {
                    id = 0;
                }
            }
            if (now != r.loaded) {
                if (r.edited)
                    throw StaffMembershipRefused(
                        QStringLiteral("The membership of %1 has been changed on another computer since the "
                                       "grid was loaded. Refresh and try again; nothing was saved.")
                            .arg(r.name),
                        QStringLiteral("Save"));
                // Not edited here: the row written elsewhere stands.
                out << Written{i, id, now};
                continue;
            }
            const double number = ui::leadingNumber(r.number);
            const bool active = number > 0;
            const QDate typed = parseDate(r.date.trimmed());
            const QDate date = active && typed.isValid() ? typed : storedDate;
            db::Columns c{
                {QStringLiteral("SNO"), key(r.sno)},
                {QStringLiteral("ALL_TRANSECTION"), r.holder.isNull() ? QVariant(0) : r.holder},
                {QStringLiteral("LIB_PFX"), active ? r.prefix.trimmed() : QString()},
                {QStringLiteral("LIB_REG_NO"), QVariant(active ? number : 0.0)},
                {QStringLiteral("LIB_REG_NO_TXT"), numberText(r.prefix, active ? number : 0)},
                {QStringLiteral("LIB_REG_DATE"), db::dateOrNull(date)},
                {QStringLiteral("REG_STATUS"), active ? membership::kActive : membership::kInactive},
                {QStringLiteral("FORM_FEE"),
                 QVariant::fromValue<qlonglong>(ui::leadingHundredths(r.formFee))},
                {QStringLiteral("MEMBERSHIP_FEE"),
                 QVariant::fromValue<qlonglong>(ui::leadingHundredths(r.regFee))}};
            db::appendStamp(c);
            if (id == 0) {
                id = db::NumberAllocator::next(m_db, kTable, kKey);
                c.insert(c.begin(), {kKey, key(id)});
                db::insertRow(m_db, kTable, c);
            } else {
                db::updateRow(m_db, kTable, kKey, id, c);
            }
            out << Written{i, id, QString()}; // the stored row is read back below
        }
        return out;
    });
    // The keys and the rows as stored now, so the next save updates them and sees later changes.
    for (const Written& w : written) {
        StaffMemberRow& r = rows[w.row];
        r.regId = w.id;
        r.edited = false;
        if (w.id == 0) {
            r.loaded.clear();
            continue;
        }
        db::SqlQuery q(
            m_db,
            QStringLiteral("SELECT %1 FROM EMPLOYEE_LIB_REG WHERE STAFF_LIB_REG_ID = :id").arg(kColumns));
        q.bind(QStringLiteral(":id"), key(w.id)).exec();
        if (q.next()) {
            QVariantMap stored;
            for (const QString& c : kColumns.split(QStringLiteral(", ")))
                stored.insert(c, q.value(c));
            const QDate d = q.date(QStringLiteral("LIB_REG_DATE"));
            stored.insert(QStringLiteral("LIB_REG_DATE"), d.isValid() ? QVariant(d) : QVariant());
            r.loaded = signature(stored);
        }
    }
}

} // namespace telvo::library
