// Helpers shared by the db sources; not part of the public API.
#pragma once

#include "platform/db/Database.h"

#include <QHash>

#include <sqlite3.h>

#include <functional>
#include <string>
#include <unordered_map>

namespace db::detail {

// Throws the engine's message for the failure `rc` (used when the handle holds none).
[[noreturn]] void Fail(sqlite3* db, int rc = SQLITE_ERROR);
[[noreturn]] void Fail(const QString& message);
[[noreturn]] void FailClosed();

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

void Bind(sqlite3* db, sqlite3_stmt* st, const Params& params);
void BindOne(sqlite3* db, sqlite3_stmt* st, int index, const Value& v);
Value ColumnValue(sqlite3_stmt* st, int col);

// What a Recordset needs to know of one SELECT text, worked out once per text.
struct Meta {
    int ncols = 0;                    // visible columns
    bool hidden = false;              // a rowid column follows the visible ones
    std::vector<QString> names;
    std::vector<QByteArray> origins;  // table column behind each visible column
    QString table;                    // empty: the result cannot be edited
    QByteArray quotedTable;
    int rowidColumn = -1;             // the visible column that is the rowid, if any

    // Column by name: exact spelling first, then any letter case; -1 when unknown.
    int Find(const QString& name) const;

    // Generated statements, one text per set of written columns.
    const QString& InsertSql(const std::string& dirty);
    const QString& UpdateSql(const std::string& dirty);
    const QString& ReadBackSql();
    const QString& DeleteSql();

private:
    struct Slot {
        QString name;  // holds the caller's string data, so its address identifies it
        int index;
    };
    mutable std::vector<Slot> slots_;
    mutable std::size_t nextSlot_ = 0;    // the slot a new name replaces when all are taken
    mutable std::size_t nextLookup_ = 0;  // the slot tried first
    std::unordered_map<std::string, QString> inserts_, updates_;
    QString readBack_, delete_;
};

enum class Kind : unsigned char { Plain, Rows };

struct Key {
    QString text;
    Kind kind;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    std::size_t operator()(const Key& k) const { return qHash(k.text) ^ std::size_t(k.kind); }
};

// One prepared statement kept for its text.
struct Entry {
    Key key;
    QByteArray sql;                  // what was prepared (translated)
    sqlite3_stmt* st = nullptr;
    bool busy = false;               // leased out
    bool retired = false;            // finalize when given back (schema changed)
    bool readonly = true;
    bool ddl = false;
    std::uint64_t used = 0;
    std::shared_ptr<Meta> meta;      // Kind::Rows only

    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();
};

// A Recordset that is stepping a statement: asked to read the rest of its rows before
// anything writes, so that its result stays the one it opened.
class Cursor {
public:
    virtual void Detach() = 0;

protected:
    ~Cursor() = default;
};

// A statement taken from the connection's cache for one use; reset and its bindings
// cleared when given back. After the connection closed it touches nothing.
class Lease {
public:
    Lease() = default;
    Lease(Connection& c, Entry* e, sqlite3_stmt* own);
    Lease(Lease&& o) noexcept { *this = std::move(o); }
    Lease& operator=(Lease&& o) noexcept;
    ~Lease() { Release(); }

    sqlite3_stmt* get() const { return st_; }
    Entry* entry() const { return e_; }
    explicit operator bool() const { return st_ != nullptr; }
    void Release() noexcept;

private:
    Connection* c_ = nullptr;
    Entry* e_ = nullptr;   // cached, or null for a statement of its own
    sqlite3_stmt* st_ = nullptr;
    std::uint64_t gen_ = 0;
};

}  // namespace db::detail

namespace db {

struct Connection::Impl {
    std::uint64_t generation = 1;
    std::uint64_t clock = 0;
    std::unordered_map<detail::Key, std::unique_ptr<detail::Entry>, detail::KeyHash> cache;
    std::vector<std::unique_ptr<detail::Entry>> retired;  // leased when the schema changed
    std::vector<detail::Cursor*> cursors;
    bool ownTrans = false;       // BeginTrans ran and neither commit nor rollback yet
    std::string lost;            // why the engine ended that transaction, if it did

    // A statement for `sql`, prepared once per text. Throws when the connection is closed,
    // the transaction was lost, the text does not prepare or holds more than one statement.
    // For Kind::Rows, `meta` receives what the recordset needs to know of the text.
    detail::Lease Acquire(Connection& c, const QString& sql, detail::Kind kind,
                          std::shared_ptr<detail::Meta>* meta = nullptr);
    // Steps; throws the engine's error, noting a transaction the engine has ended.
    int Step(sqlite3* db, sqlite3_stmt* st);
    // Before a statement that writes: open recordsets read the rest of their rows.
    void BeforeWrite(sqlite3_stmt* st);
    void DetachCursors();
    void Register(detail::Cursor* c);
    void Unregister(detail::Cursor* c);
    // Drops kept statements (after a schema change); leased ones go when given back.
    void Flush();
    void Clear();
    void CheckTransaction(sqlite3* db);
};

}  // namespace db
