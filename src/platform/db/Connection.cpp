#include "platform/db/Sqlite.h"

#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace db {
namespace detail {

void Fail(sqlite3* db, int rc)
{
    if (!db)
        throw Error(rc == SQLITE_ERROR ? "database is not open" : sqlite3_errstr(rc));
    throw Error(sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

void Fail(const QString& message)
{
    throw Error(message.toStdString());
}

Stmt Prepare(sqlite3* db, const QString& sql, bool quiet)
{
    if (!db)
        Fail(nullptr);
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        if (quiet)
            return nullptr;
        Fail(db, rc);
    }
    if (!st && !quiet)
        Fail(QStringLiteral("empty statement"));
    return Stmt(st);
}

void Bind(sqlite3* db, sqlite3_stmt* st, const Params& params)
{
    const int n = sqlite3_bind_parameter_count(st);
    if (n != int(params.size()))
        Fail(QStringLiteral("statement takes %1 parameters, %2 given").arg(n).arg(params.size()));
    for (int i = 0; i < n; ++i) {
        const auto& v = params[size_t(i)].storage();
        int rc = SQLITE_OK;
        if (auto p = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(st, i + 1, *p);
        } else if (auto d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(st, i + 1, *d);
        } else if (auto s = std::get_if<QString>(&v)) {
            const QByteArray u = s->toUtf8();
            rc = sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(st, i + 1);
        }
        if (rc != SQLITE_OK)
            Fail(db, rc);
    }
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

}  // namespace detail

using detail::Fail;

QString TranslateSql(const QString& sql)
{
    static const QRegularExpression top(QStringLiteral(R"(^\s*select\s+top\s+(\d+)\s+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = top.match(sql);
    if (!m.hasMatch())
        return sql;
    QString rest = sql.mid(m.capturedEnd());
    while (!rest.isEmpty() && (rest.back().isSpace() || rest.back() == QLatin1Char(';')))
        rest.chop(1);
    return QStringLiteral("select ") + rest + QStringLiteral(" limit ") + m.captured(1);
}

Connection::Connection() = default;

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
        // Reading the schema proves the key; then keep the database a single file.
        Execute(QStringLiteral("select count(*) from sqlite_master"));
        Execute(QStringLiteral("pragma journal_mode = delete"));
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
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

int Connection::Execute(const QString& sql, const Params& params)
{
    auto st = detail::Prepare(db_, TranslateSql(sql));
    detail::Bind(db_, st.get(), params);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        Fail(db_, rc);
    return sqlite3_changes(db_);
}

Value Connection::Scalar(const QString& sql, const Params& params)
{
    auto st = detail::Prepare(db_, TranslateSql(sql));
    detail::Bind(db_, st.get(), params);
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW)
        return sqlite3_column_count(st.get()) > 0 ? detail::ColumnValue(st.get(), 0) : Value();
    if (rc != SQLITE_DONE)
        Fail(db_, rc);
    return Value();
}

bool Connection::Exists(const QString& sql, const Params& params)
{
    auto st = detail::Prepare(db_, TranslateSql(sql));
    detail::Bind(db_, st.get(), params);
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Fail(db_, rc);
    return rc == SQLITE_ROW;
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
        Fail(nullptr);
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw Error(msg);
    }
}

void Connection::BeginTrans()
{
    Execute(QStringLiteral("begin immediate"));
}

void Connection::CommitTrans()
{
    Execute(QStringLiteral("commit"));
}

void Connection::RollbackTrans()
{
    Execute(QStringLiteral("rollback"));
}

bool Connection::InTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_);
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
}

Transaction::~Transaction()
{
    if (!done_ && c_.InTransaction()) {
        try {
            c_.RollbackTrans();
        } catch (...) {
        }
    }
}

void Transaction::Commit()
{
    c_.CommitTrans();
    done_ = true;
}

}  // namespace db
