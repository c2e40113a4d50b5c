#include "platform/db/Sqlite.h"

#include <QStringList>

#include <algorithm>

namespace db {

using detail::Fail;

struct Recordset::Impl {
    enum Mode { None, Edit, Add };

    std::vector<QString> names;        // visible columns
    std::vector<QByteArray> origins;   // table column behind each, empty for expressions
    int ncols = 0;
    std::vector<std::vector<Value>> chunks;  // row-major, chunkRows rows per block
    long chunkRows = 1;
    std::vector<std::int64_t> rowids;  // per row, when the hidden rowid was added
    long rows = 0;
    long pos = 0;
    QString table;                     // empty: read-only

    Mode mode = None;
    std::vector<Value> buf;            // pending values of the row being edited or added
    std::vector<char> dirty;

    bool eof() const { return pos >= rows; }
    Value* row(long r) { return &chunks[size_t(r / chunkRows)][size_t((r % chunkRows) * ncols)]; }
    const Value* row(long r) const { return &chunks[size_t(r / chunkRows)][size_t((r % chunkRows) * ncols)]; }
    // Room for one more row at the end; returns the chunk to append its cells to.
    std::vector<Value>& tail()
    {
        if (chunks.empty() || chunks.back().size() >= size_t(chunkRows * ncols)) {
            chunks.emplace_back();
            chunks.back().reserve(size_t(chunkRows * ncols));
        }
        return chunks.back();
    }
    void startEdit(Mode m)
    {
        mode = m;
        buf.assign(size_t(ncols), Value());
        dirty.assign(size_t(ncols), 0);
    }
};

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Skips a quoted name or string starting at i; returns the index after it.
qsizetype SkipQuoted(const QString& s, qsizetype i)
{
    const QChar open = s[i];
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    for (++i; i < s.size(); ++i) {
        if (s[i] == close) {
            if (close != QLatin1Char(']') && i + 1 < s.size() && s[i + 1] == close)
                ++i;  // doubled quote
            else
                return i + 1;
        }
    }
    return i;
}

bool IsQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[');
}

// Next token from i: a word, a quoted name, or one other character; empty at the end.
QString NextToken(const QString& s, qsizetype& i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
    if (i >= s.size())
        return QString();
    const qsizetype start = i;
    if (IsQuote(s[i]) && s[i] != QLatin1Char('\''))
        i = SkipQuoted(s, i);
    else if (IsWordChar(s[i]))
        while (i < s.size() && IsWordChar(s[i]))
            ++i;
    else
        ++i;
    return s.mid(start, i - start);
}

bool IsName(const QString& t)
{
    return !t.isEmpty() && (IsWordChar(t[0]) || (IsQuote(t[0]) && t[0] != QLatin1Char('\'')));
}

bool IsClauseEnd(const QString& t)
{
    return t.isEmpty() || t == QLatin1String(";") || t.compare(QLatin1String("where"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("order"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("limit"), Qt::CaseInsensitive) == 0;
}

// For "select <cols> from T [[as] a] [where|order|limit ...]" returns the statement with
// the table's rowid appended to the column list; otherwise an empty string.
QString WithRowid(const QString& sql)
{
    qsizetype i = 0;
    if (NextToken(sql, i).compare(QLatin1String("select"), Qt::CaseInsensitive) != 0)
        return QString();
    qsizetype j = i;
    const QString first = NextToken(sql, j);
    if (first.compare(QLatin1String("distinct"), Qt::CaseInsensitive) == 0)
        return QString();

    // The top-level FROM.
    qsizetype from = -1;
    int depth = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (IsQuote(c)) {
            i = SkipQuoted(sql, i);
        } else if (IsWordChar(c)) {
            const qsizetype start = i;
            while (i < sql.size() && IsWordChar(sql[i]))
                ++i;
            if (depth == 0 && QStringView(sql).mid(start, i - start).compare(QLatin1String("from"), Qt::CaseInsensitive) == 0) {
                from = start;
                break;
            }
        } else {
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            ++i;
        }
    }
    if (from < 0)
        return QString();

    const QString table = NextToken(sql, i);
    if (!IsName(table))
        return QString();
    QString qualifier = table;
    QString t = NextToken(sql, i);
    if (t.compare(QLatin1String("as"), Qt::CaseInsensitive) == 0 || (IsName(t) && !IsClauseEnd(t))) {
        if (t.compare(QLatin1String("as"), Qt::CaseInsensitive) == 0)
            t = NextToken(sql, i);
        if (!IsName(t))
            return QString();
        qualifier = t;
        t = NextToken(sql, i);
    }
    if (!IsClauseEnd(t))
        return QString();
    return sql.left(from) + QStringLiteral(", ") + qualifier + QStringLiteral("._rowid_ ") + sql.mid(from);
}

QString Quote(const QByteArray& name)
{
    QString n = QString::fromUtf8(name);
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

}  // namespace

Recordset::Recordset(Connection& c) : c_(c), d_(std::make_unique<Impl>()) {}

Recordset::~Recordset() = default;

void Recordset::Open(const QString& sql, const Params& params)
{
    Close();
    sqlite3* db = c_.handle();
    const QString q = TranslateSql(sql);

    // An added rowid column (hidden) identifies rows for editing.
    detail::Stmt st;
    const QString withRowid = WithRowid(q);
    if (!withRowid.isEmpty())
        st = detail::Prepare(db, withRowid, true);
    const bool hidden = st != nullptr;
    if (!hidden)
        st = detail::Prepare(db, q);
    detail::Bind(db, st.get(), params);

    Impl& d = *d_;
    const int total = sqlite3_column_count(st.get());
    d.ncols = total - (hidden ? 1 : 0);
    // Blocks of about 2048 cells stay below malloc's mmap threshold and are reused.
    d.chunkRows = std::max(1, 2048 / std::max(1, d.ncols));
    const char* table = hidden ? sqlite3_column_table_name(st.get(), d.ncols) : nullptr;
    bool editable = table != nullptr;
    for (int i = 0; i < d.ncols; ++i) {
        d.names.push_back(QString::fromUtf8(sqlite3_column_name(st.get(), i)));
        d.origins.emplace_back(sqlite3_column_origin_name(st.get(), i));
        const char* t = sqlite3_column_table_name(st.get(), i);
        if (t && table && qstrcmp(t, table) != 0)
            editable = false;
    }
    if (editable)
        d.table = QString::fromUtf8(table);

    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        std::vector<Value>& cells = d.tail();
        for (int i = 0; i < d.ncols; ++i)
            cells.push_back(detail::ColumnValue(st.get(), i));
        if (hidden)
            d.rowids.push_back(sqlite3_column_int64(st.get(), d.ncols));
        ++d.rows;
    }
    if (rc != SQLITE_DONE) {
        Close();
        Fail(db, rc);
    }
}

void Recordset::Close()
{
    d_ = std::make_unique<Impl>();
}

bool Recordset::Eof() const
{
    return d_->eof();
}

long Recordset::RecordCount() const
{
    return d_->rows;
}

void Recordset::MoveNext()
{
    if (d_->mode != Impl::None)
        Update();
    if (d_->eof())
        Fail(QStringLiteral("no current row"));
    ++d_->pos;
}

Field Recordset::Fields(const QString& name)
{
    for (int i = 0; i < d_->ncols; ++i)  // callers mostly spell names as declared
        if (d_->names[size_t(i)] == name)
            return Field(*this, i);
    for (int i = 0; i < d_->ncols; ++i)
        if (d_->names[size_t(i)].compare(name, Qt::CaseInsensitive) == 0)
            return Field(*this, i);
    Fail(QStringLiteral("no such column: ") + name);
}

Field Recordset::Fields(int index)
{
    if (index < 0 || index >= d_->ncols)
        Fail(QStringLiteral("no such column: %1").arg(index));
    return Field(*this, index);
}

int Recordset::ColumnCount() const
{
    return d_->ncols;
}

QString Recordset::ColumnName(int index) const
{
    if (index < 0 || index >= d_->ncols)
        Fail(QStringLiteral("no such column: %1").arg(index));
    return d_->names[size_t(index)];
}

const QString& Recordset::Table() const
{
    return d_->table;
}

void Recordset::AddNew()
{
    if (d_->table.isEmpty())
        Fail(QStringLiteral("recordset cannot be edited"));
    if (d_->mode != Impl::None)
        Update();
    d_->startEdit(Impl::Add);
}

void Recordset::Update()
{
    Impl& d = *d_;
    if (d.mode == Impl::None)
        return;
    sqlite3* db = c_.handle();
    const QString table = Quote(d.table.toUtf8());
    QStringList cols;
    Params values;
    for (int i = 0; i < d.ncols; ++i) {
        if (!d.dirty[size_t(i)])
            continue;
        if (d.origins[size_t(i)].isEmpty())
            Fail(QStringLiteral("column cannot be written: ") + d.names[size_t(i)]);
        cols << Quote(d.origins[size_t(i)]);
        values.push_back(d.buf[size_t(i)]);
    }

    std::int64_t rowid;
    if (d.mode == Impl::Add) {
        if (cols.isEmpty()) {
            c_.Execute(QStringLiteral("insert into %1 default values").arg(table));
        } else {
            const QString marks = QStringLiteral("?,").repeated(cols.size()).chopped(1);
            c_.Execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QLatin1Char(',')), marks),
                       values);
        }
        rowid = c_.LastInsertId();
    } else {
        rowid = d.rowids[size_t(d.pos)];
        if (!cols.isEmpty()) {
            values.push_back(Value(static_cast<long long>(rowid)));
            c_.Execute(QStringLiteral("update %1 set %2=? where _rowid_=?").arg(table, cols.join(QStringLiteral("=?,"))),
                       values);
        }
    }

    // Read the row back so that every column shows what the engine stored.
    QStringList list;
    for (const QByteArray& o : d.origins)
        list << (o.isEmpty() ? QStringLiteral("null") : Quote(o));
    auto st = detail::Prepare(db, QStringLiteral("select %1 from %2 where _rowid_=?").arg(list.join(QLatin1Char(',')), table));
    detail::Bind(db, st.get(), {Value(static_cast<long long>(rowid))});
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Fail(db, rc);

    if (d.mode == Impl::Add) {
        std::vector<Value>& cells = d.tail();
        for (int i = 0; i < d.ncols; ++i)
            cells.push_back(rc == SQLITE_ROW ? detail::ColumnValue(st.get(), i) : d.buf[size_t(i)]);
        d.rowids.push_back(rowid);
        d.pos = d.rows++;
    } else {
        Value* row = d.row(d.pos);
        for (int i = 0; i < d.ncols; ++i) {
            if (rc == SQLITE_ROW)
                row[i] = detail::ColumnValue(st.get(), i);
            else if (d.dirty[size_t(i)])
                row[i] = d.buf[size_t(i)];
        }
    }
    d.mode = Impl::None;
}

void Recordset::Delete()
{
    Impl& d = *d_;
    if (d.mode == Impl::Add) {  // drop the row being added
        d.mode = Impl::None;
        return;
    }
    if (d.table.isEmpty())
        Fail(QStringLiteral("recordset cannot be edited"));
    if (d.eof())
        Fail(QStringLiteral("no current row"));
    d.mode = Impl::None;
    c_.Execute(QStringLiteral("delete from %1 where _rowid_=?").arg(Quote(d.table.toUtf8())),
               {Value(static_cast<long long>(d.rowids[size_t(d.pos)]))});
}

Value Field::GetValue() const
{
    const Recordset::Impl& d = *rs_->d_;
    if (d.mode != Recordset::Impl::None && d.dirty[size_t(index_)])
        return d.buf[size_t(index_)];
    if (d.mode == Recordset::Impl::Add)
        return Value();
    if (d.eof())
        Fail(QStringLiteral("no current row"));
    return d.row(d.pos)[index_];
}

void Field::SetValue(const Value& v)
{
    Recordset::Impl& d = *rs_->d_;
    if (d.table.isEmpty())
        Fail(QStringLiteral("recordset cannot be edited"));
    if (d.mode == Recordset::Impl::None) {
        if (d.eof())
            Fail(QStringLiteral("no current row"));
        d.startEdit(Recordset::Impl::Edit);
    }
    d.buf[size_t(index_)] = v;
    d.dirty[size_t(index_)] = 1;
}

QString Field::Name() const
{
    return rs_->ColumnName(index_);
}

}  // namespace db
