// The bare engine's side of the list benchmarks: a query stepped to its end with every
// column read as the engine's text. Each timed read starts from an empty page cache, so
// both sides decrypt every page they need.
#pragma once

#include "BenchPair.h"
#include "platform/db/Database.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace bench {

inline void BindParams(sqlite3_stmt* st, const db::Params& params)
{
    for (int i = 0; i < int(params.size()); ++i) {
        const db::Value& v = params[size_t(i)];
        if (v.IsInteger())
            sqlite3_bind_int64(st, i + 1, v.Int());
        else if (v.IsDouble())
            sqlite3_bind_double(st, i + 1, v.Double());
        else if (v.IsText()) {
            const QByteArray u = v.Text().toUtf8();
            sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        } else
            sqlite3_bind_null(st, i + 1);
    }
}

// Prepares, binds, steps every row reading each column as text; returns the rows.
inline long BareRead(sqlite3* db, const QString& sql, const db::Params& params = {})
{
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw db::Error(sqlite3_errmsg(db));
    BindParams(st, params);
    const int cols = sqlite3_column_count(st);
    long rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// Empties the connection's page cache.
inline void ColdCache(sqlite3* db)
{
    sqlite3_db_release_memory(db);
}

// A connection to the file with the key only: the engine's default settings, as a
// stock tool opens it.
class KeyOnly {
public:
    KeyOnly(const QString& file, const QString& password)
    {
        const QByteArray key = password.toUtf8();
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_key(db_, key.constData(), int(key.size())) != SQLITE_OK)
            throw db::Error(sqlite3_errmsg(db_));
    }
    ~KeyOnly() { sqlite3_close(db_); }
    KeyOnly(const KeyOnly&) = delete;
    KeyOnly& operator=(const KeyOnly&) = delete;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// The same bare read at the engine's defaults (a connection to the file with the key only)
// and with the program's connection settings (the program's connection `program`), each
// from an empty page cache.
inline void CompareSettings(benchmark::State& state, sqlite3* program, const QString& file,
                            const QString& password, const QString& sql)
{
    KeyOnly defaults(file, password);
    RunPair(state, Clock::Wall, {[&] { BareRead(defaults.handle(), sql); }, [&] { ColdCache(defaults.handle()); }},
            {[&] { BareRead(program, sql); }, [&] { ColdCache(program); }}, "defaults", "program");
}

}  // namespace bench
