/*
 * Orders text keys so that strings shaped as year-month-day dates sort by their numeric parts
 * ahead of every other text. It offers that ordering to SQLite as the DATEKEY collation and to Qt
 * callers on QStrings. The engine's callback and CompareDateKeys both go through
 * CompareDateKeyBytes, so a query's ORDER BY and in-memory comparisons agree.
 */
#include "platform/db/Sqlite.h"

#include <algorithm>
#include <cstring>

namespace db {
namespace detail {
namespace {

// Reads "Y-M-D" (or with "/"), each part 1 to 9 digits, nothing else.
bool ParseDate(const char* s, int n, long out[3])
{
    int i = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (i >= n || (s[i] != '-' && s[i] != '/'))
                return false;
            ++i;
        }
        const int start = i;
        long x = 0;
        // The 9-digit cap keeps x within a long; a longer run stops early and then fails at the
        // next separator or at the end check. E.g. "2024-1-05" gives 2024, 1, 5.
        while (i < n && i - start < 9 && s[i] >= '0' && s[i] <= '9')
            x = x * 10 + (s[i++] - '0');
        if (i == start)
            return false;
        out[part] = x;
    }
    return i == n;
}

int Collate(void*, int na, const void* a, int nb, const void* b)
{
    return CompareDateKeyBytes(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

}  // namespace

// Dates first, by (year, month, day), then by bytes; other texts after, by bytes.
int CompareDateKeyBytes(const char* a, int na, const char* b, int nb)
{
    long da[3], dbv[3];
    const bool isA = ParseDate(a, na, da);
    const bool isB = ParseDate(b, nb, dbv);
    if (isA != isB)
        return isA ? -1 : 1;
    if (isA) {
        for (int k = 0; k < 3; ++k)
            if (da[k] != dbv[k])
                return da[k] < dbv[k] ? -1 : 1;
    }
    // Equal dates can still differ in spelling: "2024-1-5" and "2024-01-05" tie on numbers and
    // fall back to bytes, so only identical texts compare 0.
    const int c = std::memcmp(a, b, static_cast<size_t>(std::min(na, nb)));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

void RegisterDateCollation(sqlite3* db)
{
    if (sqlite3_create_collation_v2(db, "DATEKEY", SQLITE_UTF8, nullptr, Collate, nullptr) != SQLITE_OK)
        Fail(db);
}

}  // namespace detail

int CompareDateKeys(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return detail::CompareDateKeyBytes(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

}  // namespace db
