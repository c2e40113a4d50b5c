#include "platform/db/Sqlite.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace db {
namespace detail {

void Fail(sqlite3* db, int rc)
{
    if (!db)
        FailClosed();
    throw Error(sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

void Fail(const QString& message)
{
    throw Error(message.toStdString());
}

void FailClosed()
{
    throw Error("database is not open");
}

void BindOne(sqlite3* db, sqlite3_stmt* st, int index, const Value& value)
{
    const auto& v = value.storage();
    int rc = SQLITE_OK;
    if (auto p = std::get_if<std::int64_t>(&v)) {
        rc = sqlite3_bind_int64(st, index, *p);
    } else if (auto d = std::get_if<double>(&v)) {
        rc = sqlite3_bind_double(st, index, *d);
    } else if (auto s = std::get_if<QString>(&v)) {
        const QByteArray u = s->toUtf8();
        rc = sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    } else {
        rc = sqlite3_bind_null(st, index);
    }
    if (rc != SQLITE_OK)
        Fail(db, rc);
}

void Bind(sqlite3* db, sqlite3_stmt* st, const Params& params)
{
    const int n = sqlite3_bind_parameter_count(st);
    if (n != int(params.size()))
        Fail(QStringLiteral("statement takes %1 parameters, %2 given").arg(n).arg(params.size()));
    for (int i = 0; i < n; ++i)
        BindOne(db, st, i + 1, params[size_t(i)]);
}

Value ColumnValue(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(st, col));
    case SQLITE_NULL:
        return Value();
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        return Value(QString::fromUtf8(p, sqlite3_column_bytes(st, col)));
    }
    }
}

Lease::Lease(Connection& c, Entry* e, sqlite3_stmt* own)
    : c_(&c), e_(e), st_(e ? e->st : own), gen_(c.d_->generation)
{
}

Lease& Lease::operator=(Lease&& o) noexcept
{
    if (this != &o) {
        Release();
        c_ = std::exchange(o.c_, nullptr);
        e_ = std::exchange(o.e_, nullptr);
        st_ = std::exchange(o.st_, nullptr);
        gen_ = o.gen_;
    }
    return *this;
}

void Lease::Release() noexcept
{
    Connection* c = std::exchange(c_, nullptr);
    sqlite3_stmt* st = std::exchange(st_, nullptr);
    Entry* e = std::exchange(e_, nullptr);
    if (!c || c->d_->generation != gen_)
        return;  // closed since: the statement is gone already
    if (!e) {
        sqlite3_finalize(st);
        return;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    e->busy = false;
    if (e->retired)
        std::erase_if(c->d_->retired, [e](const auto& r) { return r.get() == e; });
}

}  // namespace detail

using detail::Fail;

namespace {

constexpr std::size_t kCacheSize = 200;
constexpr int kPageCacheKiB = 128 * 1024;

bool IsSpace(QChar c)
{
    return c.isSpace();
}

// Whether `s` at i starts with the word `w` (letters compared in any case).
bool WordAt(const QString& s, qsizetype i, QLatin1StringView w)
{
    if (i + w.size() > s.size() || QStringView(s).mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype end = i + w.size();
    return end == s.size() || !(s[end].isLetterOrNumber() || s[end] == u'_');
}

bool StartsWithWord(const QString& s, std::initializer_list<const char*> words)
{
    qsizetype i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    for (const char* w : words)
        if (WordAt(s, i, QLatin1StringView(w)))
            return true;
    return false;
}

// Prepares exactly one statement. More text than whitespace and comments after it is a
// second statement and refused before anything runs.
sqlite3_stmt* PrepareOne(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        Fail(db, rc);
    }
    if (!st)
        Fail(QStringLiteral("empty statement"));
    const char* end = sql.constData() + sql.size();
    if (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        rc = sqlite3_prepare_v2(db, tail, int(end - tail), &next, nullptr);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next) {
            sqlite3_finalize(st);
            Fail(QStringLiteral("more than one statement in one text"));
        }
    }
    return st;
}

}  // namespace

QString TranslateSql(const QString& sql)
{
    // "select top N <rest>" -> "select <rest> limit N"
    qsizetype i = 0;
    auto skipSpace = [&] {
        const qsizetype from = i;
        while (i < sql.size() && IsSpace(sql[i]))
            ++i;
        return i > from;
    };
    skipSpace();
    if (!WordAt(sql, i, QLatin1StringView("select")))
        return sql;
    i += 6;
    if (!skipSpace() || !WordAt(sql, i, QLatin1StringView("top")))
        return sql;
    i += 3;
    if (!skipSpace())
        return sql;
    const qsizetype digits = i;
    while (i < sql.size() && sql[i] >= u'0' && sql[i] <= u'9')
        ++i;
    if (i == digits || i >= sql.size() || !IsSpace(sql[i]))
        return sql;
    const QString count = sql.mid(digits, i - digits);
    skipSpace();
    QString rest = sql.mid(i);
    while (!rest.isEmpty() && (IsSpace(rest.back()) || rest.back() == u';'))
        rest.chop(1);
    // A trailing line comment would swallow the limit.
    const QString gap = rest.contains(QLatin1String("--")) ? QStringLiteral("\n") : QStringLiteral(" ");
    return QStringLiteral("select ") + rest + gap + QStringLiteral("limit ") + count;
}

// ---- statement cache ----

namespace detail {
QByteArray WithRowid(const QString& sql);               // Recordset.cpp
std::shared_ptr<Meta> ReadMeta(sqlite3* db, sqlite3_stmt* st, bool hidden);
}  // namespace detail

detail::Lease Connection::Impl::Acquire(Connection& c, const QString& sql, detail::Kind kind,
                                        std::shared_ptr<detail::Meta>* meta)
{
    sqlite3* db = c.db_;
    if (!db)
        detail::FailClosed();
    CheckTransaction(db);
    const detail::Key key{sql, kind};
    auto it = cache.find(key);
    if (it != cache.end()) {
        detail::Entry* e = it->second.get();
        e->used = ++clock;
        if (meta)
            *meta = e->meta;
        if (!e->busy) {
            e->busy = true;
            return detail::Lease(c, e, nullptr);
        }
        // Already stepping (a recordset inside a loop over the same text): one of its own.
        return detail::Lease(c, nullptr, PrepareOne(db, e->sql));
    }

    auto e = std::make_unique<detail::Entry>();
    e->key = key;
    const QString translated = TranslateSql(sql);
    if (kind == detail::Kind::Rows) {
        // A hidden rowid column lets the rows of a plain one-table select be edited; the
        // engine's column metadata then decides whether it is one.
        const QByteArray withRowid = detail::WithRowid(translated);
        if (!withRowid.isEmpty()) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, withRowid.constData(), int(withRowid.size()), &st, nullptr) == SQLITE_OK && st) {
                auto meta = detail::ReadMeta(db, st, true);
                if (!meta->table.isEmpty()) {
                    sqlite3_finalize(st);
                    e->sql = withRowid;
                    e->meta = std::move(meta);
                }
            }
            if (!e->meta)
                sqlite3_finalize(st);
        }
    }
    if (!e->meta)
        e->sql = translated.toUtf8();
    // The text as given, checked whole (a second statement is refused here).
    e->st = PrepareOne(db, e->sql);
    if (kind == detail::Kind::Rows && !e->meta)
        e->meta = detail::ReadMeta(db, e->st, false);
    e->readonly = sqlite3_stmt_readonly(e->st) != 0;
    e->ddl = StartsWithWord(translated, {"create", "drop", "alter"});
    e->used = ++clock;
    e->busy = true;

    if (cache.size() >= kCacheSize) {
        auto victim = cache.end();
        for (auto i = cache.begin(); i != cache.end(); ++i)
            if (!i->second->busy && (victim == cache.end() || i->second->used < victim->second->used))
                victim = i;
        if (victim != cache.end())
            cache.erase(victim);
    }
    detail::Entry* raw = e.get();
    if (meta)
        *meta = raw->meta;
    cache.emplace(key, std::move(e));
    return detail::Lease(c, raw, nullptr);
}

detail::Entry::~Entry()
{
    sqlite3_finalize(st);
}

void Connection::Impl::CheckTransaction(sqlite3* db)
{
    if (!ownTrans)
        return;
    if (lost.empty() && sqlite3_get_autocommit(db))
        lost = "ended by the engine";
    if (!lost.empty())
        throw Error("the transaction was rolled back (" + lost + "); nothing more runs in it");
}

int Connection::Impl::Step(sqlite3* db, sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) [[likely]]
        return rc;
    const std::string message = sqlite3_errmsg(db);
    if (ownTrans && lost.empty()) {
        switch (rc & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_BUSY:
        case SQLITE_INTERRUPT:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            // Rolled back by the engine, or only this statement undone: either way
            // the rest of the transaction must not be committed without it.
            lost = message;
            break;
        default:
            if (sqlite3_get_autocommit(db))
                lost = message;
        }
    }
    throw Error(message);
}

void Connection::Impl::BeforeWrite(sqlite3_stmt* st)
{
    if (!cursors.empty() && !sqlite3_stmt_readonly(st))
        DetachCursors();
}

void Connection::Impl::DetachCursors()
{
    while (!cursors.empty())
        cursors.back()->Detach();  // unregisters itself
}

void Connection::Impl::Register(detail::Cursor* c)
{
    cursors.push_back(c);
}

void Connection::Impl::Unregister(detail::Cursor* c)
{
    auto it = std::find(cursors.begin(), cursors.end(), c);
    if (it != cursors.end())
        cursors.erase(it);
}

void Connection::Impl::Flush()
{
    for (auto& [key, e] : cache) {
        if (e->busy) {
            e->retired = true;
            retired.push_back(std::move(e));
        }
    }
    cache.clear();
}

void Connection::Impl::Clear()
{
    cache.clear();
    retired.clear();
    cursors.clear();
    ownTrans = false;
    lost.clear();
    ++generation;
}

// ---- Connection ----

Connection::Connection() : d_(std::make_unique<Impl>()) {}

Connection::~Connection()
{
    Close();
}

void Connection::Open(const QString& path, const QString& password, bool mustExist)
{
    Close();
    // Every file is encrypted: without a key the engine would open a plain file.
    if (password.isEmpty())
        Fail(QStringLiteral("no password given for ") + path);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mustExist ? 0 : SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    try {
        if (rc != SQLITE_OK)
            Fail(db_, rc);
        const QByteArray key = password.toUtf8();
        if ((rc = sqlite3_key(db_, key.constData(), int(key.size()))) != SQLITE_OK)
            Fail(db_, rc);
        sqlite3_busy_timeout(db_, 5000);
        // Reading the schema proves the key; then keep the database a single file. A
        // commit is on the disk when it returns: with the journal's removal, which is what
        // commits, flushed too (else a power cut can bring the journal back, and with it
        // the transaction before).
        Execute(QStringLiteral("select count(*) from sqlite_master"));
        Execute(QStringLiteral("pragma journal_mode = delete"));
        Execute(QStringLiteral("pragma synchronous = extra"));
        // A setting of this connection only, not stored in the file: a page cache that
        // holds a whole list read in index order (each page decrypted once), bounded in
        // memory. The engine takes the memory as pages are read: taken up front, it made
        // no first reading faster; a smaller cache makes later readings slower
        // (bench_cards).
        Execute(QStringLiteral("pragma cache_size = -%1").arg(kPageCacheKiB));
    } catch (...) {
        Close();
        throw;
    }
}

void Connection::Create(const QString& path, const QString& password)
{
    // A new file of our own, private from the start; the engine's journal takes its mode.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        Fail(QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
    try {
        Open(path, password);
        // Write the first page now so that the new file is keyed and complete.
        ExecuteScript(QStringLiteral("pragma user_version = 0;"));
    } catch (...) {
        Close();
        QFile::remove(path);
        throw;
    }
}

void Connection::Close()
{
    d_->Clear();  // recordsets and leases see the new generation and touch nothing
    if (db_) {
        // Every statement of the handle, kept or leased, goes with it.
        while (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr))
            sqlite3_finalize(st);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

std::uint64_t Connection::Generation() const
{
    return d_->generation;
}

int Connection::CachedStatements() const
{
    return int(d_->cache.size());
}

int Connection::Execute(const QString& sql, const Params& params)
{
    detail::Lease st = d_->Acquire(*this, sql, detail::Kind::Plain);
    detail::Bind(db_, st.get(), params);
    d_->BeforeWrite(st.get());
    while (d_->Step(db_, st.get()) == SQLITE_ROW) {
    }
    const int changed = sqlite3_changes(db_);
    if (st.entry() && st.entry()->ddl)
        d_->Flush();
    return changed;
}

Value Connection::Scalar(const QString& sql, const Params& params)
{
    detail::Lease st = d_->Acquire(*this, sql, detail::Kind::Plain);
    detail::Bind(db_, st.get(), params);
    d_->BeforeWrite(st.get());
    if (d_->Step(db_, st.get()) == SQLITE_ROW && sqlite3_column_count(st.get()) > 0)
        return detail::ColumnValue(st.get(), 0);
    return Value();
}

bool Connection::Exists(const QString& sql, const Params& params)
{
    detail::Lease st = d_->Acquire(*this, sql, detail::Kind::Plain);
    detail::Bind(db_, st.get(), params);
    d_->BeforeWrite(st.get());
    return d_->Step(db_, st.get()) == SQLITE_ROW;
}

QString InList(std::size_t n)
{
    QString s = QStringLiteral("(");
    for (std::size_t i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s + QLatin1Char(')');
}

void Connection::ExecuteScript(const QString& sql)
{
    if (!db_)
        detail::FailClosed();
    d_->CheckTransaction(db_);
    d_->DetachCursors();
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    d_->Flush();
    if (rc != SQLITE_OK) {
        const std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        if (d_->ownTrans && sqlite3_get_autocommit(db_))
            d_->lost = msg;
        throw Error(msg);
    }
}

void Connection::BeginTrans()
{
    Execute(QStringLiteral("begin immediate"));
    d_->ownTrans = true;
    d_->lost.clear();
}

void Connection::CommitTrans()
{
    if (!db_)
        detail::FailClosed();
    d_->CheckTransaction(db_);
    Execute(QStringLiteral("commit"));
    d_->ownTrans = false;
}

void Connection::RollbackTrans()
{
    if (!db_)
        detail::FailClosed();
    if (d_->ownTrans) {
        d_->ownTrans = false;
        d_->lost.clear();
        if (sqlite3_get_autocommit(db_))
            return;  // the engine has rolled it back already
    }
    Execute(QStringLiteral("rollback"));
}

bool Connection::InTransaction() const
{
    return db_ && (d_->ownTrans || !sqlite3_get_autocommit(db_));
}

void Connection::Compact()
{
    Execute(QStringLiteral("vacuum"));
}

std::int64_t Connection::LastInsertId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

Transaction::Transaction(Connection& c) : c_(c)
{
    c_.BeginTrans();
    generation_ = c_.Generation();
}

Transaction::~Transaction()
{
    if (!done_ && c_.IsOpen() && c_.Generation() == generation_) {
        try {
            c_.RollbackTrans();
        } catch (...) {
        }
    }
}

void Transaction::Commit()
{
    if (c_.Generation() != generation_) {
        if (!c_.IsOpen())
            detail::FailClosed();
        Fail(QStringLiteral("the database was closed during the transaction"));
    }
    c_.CommitTrans();
    done_ = true;
}

}  // namespace db
