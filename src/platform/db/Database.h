// Database access over SQLCipher: one encrypted file, one Connection, a fresh
// Recordset per query. Every value reaches SQL as a bound parameter.
//
// The connection keeps each statement it prepared, by its text, until it closes. Every
// text holds one statement (ExecuteScript excepted). Calls while closed throw "database
// is not open"; a Recordset or Transaction begun before a Close throws when used after it.
#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace db {

namespace detail {
class Lease;
}

// An engine failure; what() is the engine's own text (UTF-8).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A column value: empty (no value), integer, double or text.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(std::int64_t{v}) {}
    Value(unsigned v) : v_(std::int64_t{v}) {}
    Value(long v) : v_(std::int64_t{v}) {}
    Value(long long v) : v_(std::int64_t{v}) {}
    Value(double v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(const std::string& v) : v_(QString::fromStdString(v)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(v_); }
    bool IsInteger() const { return std::holds_alternative<std::int64_t>(v_); }
    bool IsDouble() const { return std::holds_alternative<double>(v_); }
    bool IsText() const { return std::holds_alternative<QString>(v_); }

    // Conversions: empty gives "" / 0; text is read as a number where it is one, else 0.
    // Text() writes numbers in their shortest form ("12.5", "100").
    QString Text() const;
    void AppendText(QString& out) const;  // Text() onto the end of out, numbers without a string of their own
    std::int64_t Int() const;
    double Double() const;

    bool operator==(const Value&) const = default;

    using Storage = std::variant<std::monostate, std::int64_t, double, QString>;
    const Storage& storage() const { return v_; }

private:
    Storage v_;
};

using Params = std::vector<Value>;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (never creates) the file keyed with the password. Throws Error when the
    // file is missing, the password is wrong or the file is not a database.
    void Open(const QString& path, const QString& password, bool mustExist = true);
    // Creates a new encrypted file (used by the new-database tool and test fixtures).
    void Create(const QString& path, const QString& password);
    bool IsOpen() const { return db_ != nullptr; }
    // Finalizes every kept statement; recordsets and transactions begun before are void.
    void Close();

    // INSERT / UPDATE / DELETE / DDL with "?" parameters; returns rows changed.
    int Execute(const QString& sql, const Params& params = {});
    // The first column of the first row; an empty Value when there is no row.
    Value Scalar(const QString& sql, const Params& params = {});
    // Whether the query finds a row.
    bool Exists(const QString& sql, const Params& params = {});
    // Several statements without parameters (schema scripts).
    void ExecuteScript(const QString& sql);

    // A transaction the engine ends by itself (disk full, I/O error, interrupt) makes
    // every later statement and the commit throw until RollbackTrans.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // VACUUM in place; the connection stays open and serving.
    void Compact();

    std::int64_t LastInsertId() const;
    sqlite3* handle() const { return db_; }
    // Counts each Close; what was begun under another count is void.
    std::uint64_t Generation() const;
    // Prepared statements kept for reuse.
    int CachedStatements() const;

    struct Impl;

private:
    friend class Recordset;
    friend class detail::Lease;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Impl> d_;
};

// Rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& c_;
    bool done_ = false;
    std::uint64_t generation_ = 0;
};

class Recordset;

// A column of the current row (or of the row being added).
class Field {
public:
    Field(Recordset& rs, int index) : rs_(&rs), index_(index) {}
    Value GetValue() const;
    void SetValue(const Value& v);
    Field& operator=(const Value& v) { SetValue(v); return *this; }
    QString Name() const;

    QString Text() const;  // GetValue().Text(), without the Value
    void AppendText(QString& out) const;  // Text() onto the end of out, without a string of its own
    std::int64_t Int() const { return GetValue().Int(); }
    double Double() const { return GetValue().Double(); }
    bool IsEmpty() const { return GetValue().IsEmpty(); }

private:
    Recordset* rs_;
    int index_;
};

// The result of one SELECT, read row by row as MoveNext advances. RecordCount reads the
// rest ahead when first asked; a write through the connection while rows remain does the
// same, so the result stays the one opened. A plain SELECT of columns of one table
// (no join, aggregate, DISTINCT, GROUP BY, compound or subquery source) can add, update
// and delete rows of that table.
class Recordset {
public:
    explicit Recordset(Connection& c);
    ~Recordset();

    // "select top N ..." is accepted and becomes LIMIT N. Parameters are "?".
    void Open(const QString& sql, const Params& params = {});
    void Close();

    bool Eof() const;
    long RecordCount() const;
    void MoveNext();

    // Column by name (any letter case) or by position from 0. Throws Error for an
    // unknown name or position.
    Field Fields(const QString& name);
    Field Fields(int index);
    Field operator[](const QString& name) { return Fields(name); }
    Field operator[](int index) { return Fields(index); }
    int ColumnCount() const;
    QString ColumnName(int index) const;

    // Starts a new row (saving any pending one first); Update writes it and makes it
    // the current row, with its new ID readable.
    void AddNew();
    // Writes the pending new row, or the changed fields of the current row.
    void Update();
    // Deletes the current row from the table; the row stays current but is gone, and
    // MoveNext goes on with the next row of the result.
    void Delete();
    // Table name the SELECT read from (empty when it cannot be edited).
    const QString& Table() const;

    struct Impl;

private:
    friend class Field;
    Connection& c_;
    std::unique_ptr<Impl> d_;
};

// "(?,?,?)" for an "in" list of n values (n >= 1).
QString InList(std::size_t n);

// Translates the SQL forms the program uses into SQLite's dialect ("select top N").
QString TranslateSql(const QString& sql);

}  // namespace db
