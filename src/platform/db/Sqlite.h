// Helpers shared by the db sources; not part of the public API.
#pragma once

#include "platform/db/Database.h"

#include <sqlite3.h>

namespace db::detail {

// Throws the engine's message for the failure `rc` (used when the handle holds none).
[[noreturn]] void Fail(sqlite3* db, int rc = SQLITE_ERROR);
[[noreturn]] void Fail(const QString& message);

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Prepares one statement; throws Error on failure. With `quiet` a failure gives nullptr.
Stmt Prepare(sqlite3* db, const QString& sql, bool quiet = false);
void Bind(sqlite3* db, sqlite3_stmt* st, const Params& params);
Value ColumnValue(sqlite3_stmt* st, int col);

}  // namespace db::detail
