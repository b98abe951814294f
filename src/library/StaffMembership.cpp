#include "library/StaffMembership.h"

#include "library/MembershipWriter.h"
#include "platform/core/AmountBound.h"
#include "platform/core/Dates.h"
#include "platform/core/TypedText.h"
#include "platform/db/BoundValue.h"
#include "platform/db/BulkWriter.h"
#include "platform/db/EmptyText.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowReader.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TextWidths.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace telvo::library {

namespace {

const QString kTable = QStringLiteral("EMPLOYEE_LIB_REG");
const QString kKey = QStringLiteral("STAFF_LIB_REG_ID");
// The key, then the eight columns whose stored values tell whether a row changed.
const QString kColumns = QStringLiteral(
    "STAFF_LIB_REG_ID, SNO, LIB_PFX, LIB_REG_NO, LIB_REG_NO_TXT, LIB_REG_DATE, REG_STATUS, FORM_FEE, "
    "MEMBERSHIP_FEE");
constexpr int kCompared = 8;

// The digits of a whole number (the usual membership number), written
// straight into `digits`; its length, or 0 when `d` is not whole.
int wholeDigits(double d, char (&digits)[24]) {
    if (d != std::floor(d) || !(std::abs(d) < 1e15))
        return 0;
    return int(std::to_chars(digits, digits + sizeof digits, qint64(d)).ptr - digits);
}
QString numberWritten(double d) {
    // A whole number as an integer, which is the same text and quicker.
    char digits[24];
    if (const int n = wholeDigits(d, digits))
        return QString::fromLatin1(digits, n);
    // Otherwise the stored number in plain digits, the shortest that read
    // back as it (never in powers of ten, never rounded to fewer digits); a
    // NaN or an infinity as it is stored.
    return shortestNumberText(d);
}
QString feeCell(const std::optional<Money>& v) {
    return v ? v->toString() : QString();
}
// The cell texts of a column, the last one kept: a value repeated from row
// to row shares its text.
template <typename T> struct Repeated {
    explicit Repeated(QString (*f)(const T&)) : format(f) {}
    QString (*format)(const T&);
    T value{};
    QString last;
    bool set = false;
    QString text(const T& v) {
        if (!set || v != value) {
            value = v;
            last = format(v);
            set = true;
        }
        return last;
    }
};

// The reading of a column's typed texts, the last one kept: a text typed
// alike on many rows (the fees of members joining together) is read once.
template <typename T> struct RepeatedReading {
    QString text;
    T value{};
    bool set = false;
    template <typename Read> const T& of(const QString& typed, Read read) {
        if (!set || typed != text) {
            value = read(typed);
            text = typed;
            set = true;
        }
        return value;
    }
};

// Whether the stored membership text `text` (UTF-8, empty for NULL) is the
// one `prefix` and `number` make, compared where it lies: the usual
// "L-7" of a whole number without a string made for it.
bool madeText(QByteArrayView text, const QString& prefix, const std::optional<double>& number) {
    if (!number || !(*number > 0))
        return text.isEmpty();
    const QStringView p = QStringView(prefix).trimmed();
    char digits[24];
    const int n = wholeDigits(*number, digits);
    const bool ascii = std::all_of(p.begin(), p.end(), [](QChar ch) { return ch.unicode() < 0x80; });
    if (!n || !ascii)
        return QString::fromUtf8(text) == StaffMembershipWriter::numberText(prefix, *number);
    if (text.size() != p.size() + 1 + n)
        return false;
    for (qsizetype i = 0; i < p.size(); ++i)
        if (text[i] != char(p[i].unicode()))
            return false;
    return text[p.size()] == '-' && std::memcmp(text.data() + p.size() + 1, digits, size_t(n)) == 0;
}

// Reads a stored membership row from the cells after its key at `keyColumn`,
// straight from the result (a text repeated from the row before is shared
// by the cursor).
StoredMembership readStored(const db::RowCursor& c, int keyColumn) {
    StoredMembership s;
    const int k = keyColumn;
    s.sno = c.integer(k + 1);
    s.prefix = c.text(k + 2);
    if (!c.isNull(k + 3))
        s.number = c.real(k + 3);
    if (!madeText(c.utf8(k + 4), s.prefix, s.number))
        s.otherText = c.text(k + 4);
    s.date = c.date(k + 5);
    s.status = c.text(k + 6);
    if (!c.isNull(k + 7))
        s.formFee = Money::fromPaise(c.integer(k + 7));
    if (!c.isNull(k + 8))
        s.regFee = Money::fromPaise(c.integer(k + 8));
    return s;
}

// A stored membership row: its key, its compared values and its holder.
struct Stored {
    qint64 id = 0;
    StoredMembership values;
    qint64 holder = 0;
};
// Every stored membership row by employee, in one read (the grid covers every
// employee, so one query answers what a probe per row would). `lock` holds
// the rows for the saving transaction on PostgreSQL.
QHash<qint64, Stored> storedRows(db::Db& db, bool lock) {
    QHash<qint64, Stored> out;
    db::forEachRow(
        db,
        QStringLiteral("SELECT %1, ALL_TRANSECTION FROM EMPLOYEE_LIB_REG%2")
            .arg(kColumns, lock ? db.dialect().forUpdate() : QString()),
        {},
        [&](const db::RowCursor& c) {
            if (out.isEmpty())
                out.reserve(std::max(c.rowCount(), 0));
            out.emplace(c.integer(1), Stored{c.integer(0), readStored(c, 0), c.integer(kCompared + 1)});
        },
        true);
    return out;
}

// The written columns of a membership row, in the order of its values.
const std::vector<db::TypedColumn> kWritten{
    {QStringLiteral("SNO"), QStringLiteral("BIGINT")},
    {QStringLiteral("ALL_TRANSECTION"), QStringLiteral("BIGINT")},
    {QStringLiteral("LIB_PFX"), QStringLiteral("TEXT")},
    {QStringLiteral("LIB_REG_NO"), QStringLiteral("DOUBLE PRECISION")},
    {QStringLiteral("LIB_REG_NO_TXT"), QStringLiteral("TEXT")},
    {QStringLiteral("LIB_REG_DATE"), QStringLiteral("DATE")},
    {QStringLiteral("REG_STATUS"), QStringLiteral("TEXT")},
    {QStringLiteral("FORM_FEE"), QStringLiteral("BIGINT")},
    {QStringLiteral("MEMBERSHIP_FEE"), QStringLiteral("BIGINT")}};
} // namespace

QString StaffMembershipWriter::numberText(const QString& prefix, double number) {
    if (!(number > 0))
        return db::emptyText();
    // Made in one string (a save makes one for every row of the grid).
    const QStringView p = QStringView(prefix).trimmed();
    char digits[24];
    const int n = wholeDigits(number, digits);
    if (!n)
        return p.toString() + QLatin1Char('-') + numberWritten(number);
    QString out;
    out.reserve(p.size() + 1 + n);
    out.append(p);
    out.append(QLatin1Char('-'));
    out.append(QLatin1StringView(digits, n));
    return out;
}

QString StoredMembership::numberText() const {
    return otherText ? *otherText : StaffMembershipWriter::numberText(prefix, number.value_or(0));
}

QList<StaffMemberRow> StaffMembershipWriter::load() const {
    // The employee's six columns, then the membership row's as storedRows reads them (key first).
    enum {
        Sno,
        Holder,
        Dept,
        EmpId,
        Name,
        Desig,
        DesigId,
        RegKey,
        RegSno,
        Prefix,
        Number,
        NumberText,
        Date,
        Status,
        FormFee,
        RegFee
    };
    QList<StaffMemberRow> rows;
    // Each row built straight from the result. Dates and fees repeat from row
    // to row (most members join on a few days at the same fees): the text of
    // the last value is kept and shared.
    Repeated<QDate> dates{[](const QDate& d) { return formatDate(d); }};
    Repeated<std::optional<Money>> formFees{feeCell}, regFees{feeCell};
    QHash<qint64, QString> designations;
    static const QString sql =
        QStringLiteral("SELECT E.SNO AS E_SNO, E.ALL_TRANSECTION AS HOLDER, E.\"group\" AS DEPT, "
                       "E.EMP_ID, E.NAME, D.DESIG_NAME, D.DESIG_ID, R.%1 FROM EMPLOYEE_MASTER E "
                       "INNER JOIN DESIGNATION_MASTER D ON D.DESIG_ID = E.DESIG_ID "
                       "LEFT JOIN EMPLOYEE_LIB_REG R ON R.SNO = E.SNO "
                       "ORDER BY E.\"group\" NULLS FIRST, E.NAME, E.SNO")
            .arg(QString(kColumns).replace(QStringLiteral(", "), QStringLiteral(", R.")));
    db::forEachRow(
        m_db, sql, {},
        [&](const db::RowCursor& c) {
            if (rows.isEmpty())
                rows.reserve(std::max(c.rowCount(), 0));
            StaffMemberRow& row = rows.emplace_back();
            row.sno = c.integer(Sno);
            row.holder = c.value(Holder);
            row.group = c.text(Dept);
            row.empId = c.text(EmpId);
            row.name = c.text(Name);
            // The rows come by department and name, so designations alternate:
            // each one's name is made once, by its key.
            const qint64 desig = c.integer(DesigId);
            auto named = designations.constFind(desig);
            if (named == designations.cend())
                named = designations.insert(desig, c.text(Desig));
            row.designation = *named;
            if (!c.isNull(RegKey)) {
                row.regId = c.integer(RegKey);
                const StoredMembership& stored = row.loaded.emplace(readStored(c, RegKey));
                row.prefix = stored.prefix;
                row.number = stored.number ? numberWritten(*stored.number) : QString();
                row.date = dates.text(stored.date);
                row.formFee = formFees.text(stored.formFee);
                row.regFee = regFees.text(stored.regFee);
            }
        },
        true);
    return rows;
}

void StaffMembershipWriter::save(QList<StaffMemberRow>& rows) {
    // Every typed date and fee is checked and read before anything is written.
    // A date or a fee typed alike on many rows (members joining on one day at
    // the same fees) is read once.
    QList<QDate> typedDates(rows.size());
    struct TypedFees {
        Money form, reg;
    };
    std::vector<TypedFees> typedFees(size_t(rows.size()));
    RepeatedReading<QDate> dates;
    // A fee within the program's bound, read exactly and never cut; nullopt past the bound.
    const auto readFee = [](const QString& t) {
        return typedWithinAmountBound(t) ? std::optional(Money::leading(t)) : std::nullopt;
    };
    RepeatedReading<std::optional<Money>> formFees, regFees;
    const int prefixWidth =
        db::TextWidths::width(m_db, QStringLiteral("EMPLOYEE_LIB_REG"), QStringLiteral("LIB_PFX"));
    for (int i = 0; i < rows.size(); ++i) {
        const StaffMemberRow& r = rows[i];
        if (!r.edited)
            continue;
        const QString d = r.date.trimmed();
        typedDates[i] = dates.of(d, parseDate);
        if (!d.isEmpty() && !typedDates[i].isValid())
            throw StaffMembershipRefused(
                QStringLiteral("'%1' is not a date (%2). Nothing was saved.").arg(d, r.name),
                QStringLiteral("Error!!!"));
        // A membership number too long for any number to hold (hundreds of
        // digits) is refused, never stored as an infinity.
        if (!std::isfinite(ui::floatColumnNumber(r.number)))
            throw StaffMembershipRefused(
                QStringLiteral("The membership number of %1 is too large: \"%2\". Nothing was saved.")
                    .arg(r.name, r.number.trimmed()),
                QStringLiteral("Error!!!"));
        // Past the program's bound the save is refused.
        const std::optional<Money> form = formFees.of(r.formFee, readFee);
        const std::optional<Money> reg = regFees.of(r.regFee, readFee);
        for (const auto& [what, fee] : {std::pair{"form fee", &form}, std::pair{"registration fee", &reg}})
            if (!*fee)
                throw StaffMembershipRefused(
                    QStringLiteral("The %1 of %2 can be at most %3 rupees. Nothing was saved.")
                        .arg(QLatin1String(what), r.name, largestAmountText()),
                    QStringLiteral("Error!!!"));
        typedFees[size_t(i)] = {*form, *reg};
    }
    // A typed row as it now stands in the table: its key and the values written
    // (or found already stored).
    struct Written {
        int row;
        qint64 id;
        StoredMembership values;
    };
    db::Columns stamp;
    db::appendStamp(stamp);
    // The employees typed for, each once: held until the save commits, so an
    // employee deleted meanwhile refuses the save before any row is written.
    QVariantList typedFor;
    for (const StaffMemberRow& r : rows)
        if (r.edited)
            typedFor << db::bigint(r.sno);
    QList<Written> written = db::withRetry(m_db, [&] {
        QList<Written> out;
        out.reserve(typedFor.size());
        db::MasterHold::hold(m_db, QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("SNO"), typedFor,
                             db::MasterHold::nounOf(QStringLiteral("EMPLOYEE_MASTER")));
        // Every writer of the table takes its key series first, so the rows read
        // here stay as they are until the commit.
        m_db.lockSeries({db::NumberAllocator::series(kTable, kKey)});
        const QHash<qint64, Stored> stored = storedRows(m_db, true);
        // The new rows' keys, taken together from the table's series: never
        // a key a deleted row had.
        int newRows = 0;
        for (const StaffMemberRow& r : rows)
            if (r.edited && !stored.contains(r.sno))
                ++newRows;
        const QList<qint64> newKeys =
            newRows ? db::KeyAllocator::next(m_db, kTable, kKey, newRows) : QList<qint64>();
        qsizetype nextNew = 0;
        // The rows to write, sent together once every row has been checked.
        db::BulkWriter write(m_db, kTable, kKey, kWritten, stamp);
        db::BulkWriter::Rows inserts = write.rowsToInsert(), updates = write.rowsToUpdate();
        inserts.reserve(size_t(newRows));
        updates.reserve(size_t(typedFor.size() - newRows));
        for (int i = 0; i < rows.size(); ++i) {
            const StaffMemberRow& r = rows[i];
            // Only what was typed is written: an employee nobody typed for
            // keeps what he has, a membership row or none.
            if (!r.edited)
                continue;
            // The stored row of the employee: the one loaded, or one written elsewhere since.
            const auto it = stored.constFind(r.sno);
            qint64 id = it == stored.cend() ? 0 : it->id;
            // The stored values compared where they are, not copied.
            const bool same = it == stored.cend() ? !r.loaded : r.loaded && *r.loaded == it->values;
            if (!same || (r.regId != 0 && id != r.regId))
                throw StaffMembershipRefused(
                    QStringLiteral("The membership of %1 has been changed on another computer since the "
                                   "grid was loaded. Refresh and try again; nothing was saved.")
                        .arg(r.name),
                    QStringLiteral("Save"));
            // A number cell still showing the stored number keeps it as stored
            // (a NaN or an infinity another tool stored included); a typed one
            // is read by its leading number.
            const bool kept = r.loaded && r.loaded->number && r.number == numberWritten(*r.loaded->number);
            const double number = kept ? double(*r.loaded->number) : ui::floatColumnNumber(r.number);
            // A NaN kept keeps its row's status; any other number above 0 is active.
            const bool active =
                kept && std::isnan(number) ? r.loaded->status == membership::kActive : number > 0;
            // A prefix longer than its column is refused naming the employee
            // and the grid's column before any row is written (the rows are
            // written in one statement, whose refusal could name neither). The
            // membership text it makes has room for it and the longest number.
            if (active && prefixWidth > 0 && r.prefix.trimmed().size() > prefixWidth)
                throw StaffMembershipRefused(db::DbError::userMessage(db::kDbValueTooLong, prefixWidth,
                                                                      QStringLiteral("PFX of ") + r.name),
                                             QStringLiteral("Error!!!"));
            const QDate date =
                active && typedDates[i].isValid() ? typedDates[i] : (id ? it->values.date : QDate());
            const bool isNew = id == 0;
            const qint64 holder = r.holder.isNull() ? 0 : r.holder.toLongLong();
            // (The membership text is the one the prefix and number make.)
            StoredMembership w{r.sno,
                               active ? db::textOrEmpty(r.prefix.trimmed()) : db::emptyText(),
                               active || kept ? number : 0.0,
                               std::nullopt,
                               date,
                               active ? membership::kActive : membership::kInactive,
                               typedFees[size_t(i)].form,
                               typedFees[size_t(i)].reg};
            const qint64 rowId = isNew ? newKeys.at(nextNew++) : id;
            // A row typed back to what is stored is not written again.
            if (isNew || holder != it->holder || w != it->values) {
                // The values in the order of kWritten.
                db::BulkWriter::Rows& to = isNew ? inserts : updates;
                to.begin(rowId);
                to.integer(w.sno);
                if (r.holder.isNull())
                    to.integer(0);
                else
                    to.value(r.holder);
                to.text(w.prefix);
                to.real(*w.number);
                to.text(w.numberText());
                to.date(w.date);
                to.text(w.status);
                to.integer(w.formFee->units());
                to.integer(w.regFee->units());
                to.end();
            }
            out.push_back(Written{i, rowId, std::move(w)});
        }
        write.write(inserts);
        write.write(updates);
        return out;
    });
    // The keys and the rows as they now stand, so the next save updates them and
    // sees later changes. What was written reads back as written (every column
    // keeps its value exactly), so no second read is needed.
    for (Written& w : written) {
        StaffMemberRow& r = rows[w.row];
        r.regId = w.id;
        r.loaded = std::move(w.values);
        r.edited = false;
    }
}

} // namespace telvo::library
