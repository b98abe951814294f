#include "platform/db/SqliteFunctions.h"

#include "platform/db/Utf8Check.h"

#include "platform/core/Dates.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace telvo::db {

namespace {

// 1..12 for a month's whole name in any (ASCII) case, 0 for anything else.
int monthNumber(const unsigned char* text, int length) {
    // Built once, on the first call. Only the input is folded to upper case below, so a match
    // needs monthName to give upper-case names.
    static const std::array<QByteArray, 12> names = [] {
        std::array<QByteArray, 12> out;
        for (int m = 0; m < 12; ++m)
            out[size_t(m)] = monthName(m + 1).toLatin1();
        return out;
    }();
    if (!text)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const char* name = names[size_t(m)].constData();
        if (names[size_t(m)].size() != length)
            continue;
        int i = 0;
        while (i < length) {
            unsigned char c = text[i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<unsigned char>(c - 'a' + 'A');
            if (c != static_cast<unsigned char>(name[i]))
                break;
            ++i;
        }
        if (i == length)
            return m + 1;
    }
    return 0;
}

// The aggregate's state and its result: the sums and which months had a line.
struct MonthSums {
    std::int64_t sum[12];
    // Bit m - 1 is set once month m had an amount, which tells a total of 0 from a month without
    // lines.
    std::uint32_t seen;
};

void monthSumsStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // SQLite hands out this memory zeroed on a group's first row and returns the same block for
    // later rows, so the sums need no initialization.
    auto* s = static_cast<MonthSums*>(sqlite3_aggregate_context(ctx, sizeof(MonthSums)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    if (sqlite3_value_type(argv[1]) != SQLITE_INTEGER) {
        sqlite3_result_error(ctx, "MONTH_SUMS: an amount is not a whole number of paise", -1);
        return;
    }
    // A row for month 4 adds to sum[3] and sets bit 8 in seen; a name that is no month is skipped
    // without an error.
    const int m = monthNumber(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
    if (m == 0)
        return;
    std::int64_t& total = s->sum[m - 1];
    if (__builtin_add_overflow(total, sqlite3_value_int64(argv[1]), &total)) {
        sqlite3_result_error(ctx, "integer overflow", -1);
        return;
    }
    s->seen |= 1u << (m - 1);
}

void monthSumsFinal(sqlite3_context* ctx) {
    // Size 0 allocates nothing, so the pointer is null when no row was stepped.
    auto* s = static_cast<MonthSums*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->seen == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as the aggregate's memory is freed after this
    // call.
    sqlite3_result_blob(ctx, s, int(sizeof(MonthSums)), SQLITE_TRANSIENT);
}

void monthSum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int m = sqlite3_value_int(argv[1]);
    if (sqlite3_value_type(argv[0]) != SQLITE_BLOB ||
        sqlite3_value_bytes(argv[0]) != int(sizeof(MonthSums)) || m < 1 || m > 12) {
        sqlite3_result_null(ctx);
        return;
    }
    MonthSums s;
    // Copied out because a blob's address need not be aligned for 64-bit reads.
    std::memcpy(&s, sqlite3_value_blob(argv[0]), sizeof s);
    if (!(s.seen & (1u << (m - 1))))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, s.sum[m - 1]);
}

// INVALID_UTF8_AT(offset, v1, v2, ...): offset + the place of the first
// value that is a text whose bytes are not UTF-8, or 0 when none is.
void invalidUtf8At(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const sqlite3_int64 offset = argc > 0 ? sqlite3_value_int64(argv[0]) : 0;
    for (int i = 1; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_TEXT)
            continue;
        // The bytes as stored: sqlite3_value_blob reads a text without
        // converting it.
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(argv[i]));
        if (!isUtf8(bytes, sqlite3_value_bytes(argv[i]))) {
            // With offset 10 and the third value bad, the result is 13.
            sqlite3_result_int64(ctx, offset + i);
            return;
        }
    }
    sqlite3_result_int64(ctx, 0);
}

void addSqliteFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "MONTH_SUMS", 2, flags, nullptr, nullptr, monthSumsStep, monthSumsFinal,
                               nullptr);
    sqlite3_create_function_v2(db, "MONTH_SUM", 2, flags, nullptr, monthSum, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "INVALID_UTF8_AT", -1, flags, nullptr, invalidUtf8At, nullptr, nullptr,
                               nullptr);
}

} // namespace

// Must run outside a transaction, where SQLite ignores a change of foreign_keys.
void setUpSqliteConnection(sqlite3* db) {
    // Declared references are enforced on every connection of the program.
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    addSqliteFunctions(db);
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA temp.secure_delete = OFF", nullptr, nullptr, nullptr);
}

void configureSqliteLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Refused (and harmless) when the library is already in use.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
}

} // namespace telvo::db
