/*
 * Runs SELECT statements through the connection's statement cache and walks their rows, and lets a
 * plain one-table select be edited in place. WithRowid rewrites such a select to carry the table's
 * rowid as a hidden last column. ReadMeta then decides from the engine's column metadata whether
 * the result maps onto one table, and Meta builds and caches the insert, update, read-back and
 * delete texts. Recordset::Impl streams rows from the live statement until a write is about to
 * happen, when Detach reads the rest into a buffer so the result stays as opened. Fields read
 * through Impl::Get and collect edits that Update writes.
 */
#include "platform/db/Sqlite.h"

#include <QStringConverter>
#include <QStringList>

#include <cstring>

namespace db {

using detail::Fail;

namespace detail {
namespace {

// ---- a small SQL tokenizer: enough to find the top-level FROM and its one source ----

struct Token {
    // String is a single-quoted literal; Quoted is an identifier in double quotes, backticks or
    // brackets. End starts at the end of the input and is returned again on every later call.
    enum Type { End, Word, Quoted, String, Punct } type = End;
    qsizetype begin = 0, end = 0;
};

class Tokens {
public:
    explicit Tokens(const QString& s) : s_(s) {}

    Token Next()
    {
        // Comments and white space never become part of a token; an unclosed quote or bracket runs
        // the token to the end of the text.
        SkipSpaceAndComments();
        Token t;
        t.begin = i_;
        if (i_ >= s_.size())
            return t;
        const QChar c = s_[i_];
        if (c == u'\'') {
            t.type = Token::String;
            SkipQuoted(u'\'');
        } else if (c == u'"' || c == u'`') {
            t.type = Token::Quoted;
            SkipQuoted(c);
        } else if (c == u'[') {
            t.type = Token::Quoted;
            while (i_ < s_.size() && s_[i_] != u']')
                ++i_;
            // Steps past the closing bracket; with none, i_ goes one past the end and the clamp
            // below keeps t.end within the text.
            ++i_;
        } else if (IsWordChar(c)) {
            t.type = Token::Word;
            while (i_ < s_.size() && IsWordChar(s_[i_]))
                ++i_;
        } else {
            t.type = Token::Punct;
            ++i_;
        }
        t.end = std::min(i_, s_.size());
        return t;
    }

    QStringView Text(const Token& t) const { return QStringView(s_).mid(t.begin, t.end - t.begin); }
    bool Is(const Token& t, const char* word) const
    {
        return t.type == Token::Word && Text(t).compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
    }
    bool IsAny(const Token& t, std::initializer_list<const char*> words) const
    {
        for (const char* w : words)
            if (Is(t, w))
                return true;
        return false;
    }
    bool IsPunct(const Token& t, char16_t c) const { return t.type == Token::Punct && s_[t.begin] == c; }

private:
    // Any non-ASCII character counts as part of a word, so identifiers in other scripts stay one
    // token.
    static bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 0x7f; }

    // A doubled quote is an escaped quote and does not end the token: 'it''s' is one String token.
    void SkipQuoted(QChar q)
    {
        for (++i_; i_ < s_.size(); ++i_) {
            if (s_[i_] != q)
                continue;
            if (i_ + 1 < s_.size() && s_[i_ + 1] == q)
                ++i_;  // doubled quote
            else {
                ++i_;
                return;
            }
        }
    }

    void SkipSpaceAndComments()
    {
        for (;;) {
            while (i_ < s_.size() && s_[i_].isSpace())
                ++i_;
            if (s_.mid(i_, 2) == QLatin1String("--")) {
                while (i_ < s_.size() && s_[i_] != u'\n')
                    ++i_;
            } else if (s_.mid(i_, 2) == QLatin1String("/*")) {
                const qsizetype close = s_.indexOf(QLatin1String("*/"), i_ + 2);
                i_ = close < 0 ? s_.size() : close + 2;
            } else {
                return;
            }
        }
    }

    // A reference: the QString given to the constructor must outlive the Tokens.
    const QString& s_;
    qsizetype i_ = 0;
};

// Words that end a one-table source or make a result that is not one table's rows.
const std::initializer_list<const char*> kNotAlias = {
    "where", "order", "limit", "group", "having", "union", "except", "intersect", "join", "natural",
    "left", "right", "full", "inner", "cross", "outer", "on", "using", "indexed", "not", "window"};

// Wraps a name in double quotes, doubling inner ones, so my"t becomes "my""t".
QByteArray Quote(const QByteArray& name)
{
    QByteArray n = name;
    n.replace('"', "\"\"");
    return '"' + n + '"';
}

}  // namespace

// For "select [all] <columns> from <table> [[as] alias] [where ...] [order by ...]
// [limit ...]" the text with the table's rowid added as a last column; otherwise empty.
QByteArray WithRowid(const QString& sql)
{
    Tokens tk(sql);
    Token t = tk.Next();
    if (!tk.Is(t, "select"))
        return {};
    t = tk.Next();
    // DISTINCT collapses rows by the visible columns, and an added rowid column would change that,
    // so no rewrite is made.
    if (tk.Is(t, "distinct"))
        return {};
    // Parentheses are counted so a FROM inside a subquery or call in the column list is not taken.
    // A top-level semicolon or the end before any FROM gives empty.
    int depth = 0;
    for (;; t = tk.Next()) {
        if (t.type == Token::End || (depth == 0 && tk.IsPunct(t, u';')))
            return {};
        if (tk.IsPunct(t, u'('))
            ++depth;
        else if (tk.IsPunct(t, u')'))
            --depth;
        else if (depth == 0 && tk.Is(t, "from"))
            break;
    }
    // The rowid column is spliced in just before the FROM keyword.
    const qsizetype from = t.begin;
    const Token source = tk.Next();
    // The source must be one table name, quoted or a bare word that is not a clause keyword; a
    // subquery's "(" returns empty. A schema-qualified name such as main.t passes here, then fails
    // at its dot below.
    if (!(source.type == Token::Quoted || (source.type == Token::Word && !tk.IsAny(source, kNotAlias))))
        return {};
    Token qualifier = source;
    t = tk.Next();
    const bool as = tk.Is(t, "as");
    if (as)
        t = tk.Next();
    // An alias, with or without AS, becomes the rowid's qualifier; AS followed by a keyword or by
    // nothing is rejected. E.g. "select a from t x where a>1" takes x.
    if (t.type == Token::Quoted || (t.type == Token::Word && !tk.IsAny(t, kNotAlias))) {
        qualifier = t;
        t = tk.Next();
    } else if (as) {
        return {};
    }
    // Only the end, a semicolon, WHERE, ORDER or LIMIT may follow the source; a comma for a second
    // table or a JOIN word gives empty.
    if (!(t.type == Token::End || tk.IsPunct(t, u';') || tk.IsAny(t, {"where", "order", "limit"})))
        return {};
    // Clauses that group or combine rows are allowed only inside parentheses. A top-level
    // semicolon anywhere after the source, a final one included, also gives empty.
    for (depth = 0; t.type != Token::End; t = tk.Next()) {
        if (tk.IsPunct(t, u'('))
            ++depth;
        else if (tk.IsPunct(t, u')'))
            --depth;
        else if (depth == 0 && (tk.IsPunct(t, u';') ||
                                tk.IsAny(t, {"group", "having", "union", "except", "intersect", "window"})))
            return {};
    }
    // E.g. "select a from t x where a>1" becomes "select a , x._rowid_ from t x where a>1".
    return (sql.left(from) + QStringLiteral(", ") + tk.Text(qualifier).toString() + QStringLiteral("._rowid_ ") + sql.mid(from))
        .toUtf8();
}

// Names and origins of the columns; with `hidden` (the last column is the added rowid)
// the table when every column is a column of that one table and the rowid is its key.
std::shared_ptr<Meta> ReadMeta(sqlite3* db, sqlite3_stmt* st, bool hidden)
{
    auto m = std::make_shared<Meta>();
    m->hidden = hidden;
    // With hidden set, the last result column is the added rowid and is kept out of names and
    // origins.
    m->ncols = sqlite3_column_count(st) - (hidden ? 1 : 0);
    for (int i = 0; i < m->ncols; ++i) {
        m->names.push_back(QString::fromUtf8(sqlite3_column_name(st, i)));
        m->origins.emplace_back(sqlite3_column_origin_name(st, i));
    }
    if (!hidden || m->ncols < 1)
        return m;
    // The hidden column is accepted below only when the engine reports it as an integer primary
    // key of a real table.
    const char* table = sqlite3_column_table_name(st, m->ncols);
    const char* base = sqlite3_column_database_name(st, m->ncols);
    const char* key = sqlite3_column_origin_name(st, m->ncols);
    if (!table || !base || !key)
        return m;  // a view or a subquery
    const char* type = nullptr;
    int primary = 0;
    if (sqlite3_table_column_metadata(db, base, table, key, &type, nullptr, nullptr, &primary, nullptr) != SQLITE_OK ||
        !primary || !type || qstricmp(type, "integer") != 0)
        return m;
    // Every visible column must come straight from that same table and database. rowidColumn
    // records the first that is the key itself, so Get can answer it without a read-back.
    int rowidColumn = -1;
    for (int i = 0; i < m->ncols; ++i) {
        const char* t = sqlite3_column_table_name(st, i);
        const char* b = sqlite3_column_database_name(st, i);
        const char* o = sqlite3_column_origin_name(st, i);
        if (!t || !b || !o || std::strcmp(t, table) != 0 || std::strcmp(b, base) != 0)
            return m;  // an expression, an aggregate or another table's column
        if (rowidColumn < 0 && qstricmp(o, key) == 0)
            rowidColumn = i;
    }
    m->table = QString::fromUtf8(table);
    // Tables of the main database are named bare; others get a quoted schema prefix, e.g.
    // "aux"."t".
    m->quotedTable = (std::strcmp(base, "main") == 0 ? QByteArray() : Quote(base) + '.') + Quote(table);
    m->rowidColumn = rowidColumn;
    return m;
}

int Meta::Find(const QString& name) const
{
    // The same string data (a literal, or the caller's string held here) was seen before.
    // Loops read their columns in the same order row after row: try the next slot first.
    const std::size_t n = slots_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (nextLookup_ + k) % n;
        const Slot& s = slots_[i];
        // Matches by the identity of the string data, not by its content. A different QString with
        // equal text misses here, goes through the name search below, and then takes a slot of its
        // own.
        if (s.name.constData() == name.constData() && s.name.size() == name.size()) {
            nextLookup_ = i + 1 < n ? i + 1 : 0;
            return s.index;
        }
    }
    int index = -1;
    // Exact spelling wins over a case-insensitive match: with columns "id" and "ID", Find("ID")
    // gives 1.
    for (int i = 0; i < ncols && index < 0; ++i)
        if (names[size_t(i)] == name)
            index = i;
    for (int i = 0; i < ncols && index < 0; ++i)
        if (names[size_t(i)].compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    if (index >= 0) {
        // Slots are capped at 2*ncols+8, e.g. 14 names with 3 columns; past that, new names
        // overwrite slots in turn. Unknown names are never cached, so each miss repeats both
        // searches.
        const std::size_t room = std::size_t(2 * ncols + 8);
        if (slots_.size() < room)
            slots_.push_back({name, index});
        else
            slots_[nextSlot_++ % room] = {name, index};
    }
    return index;
}

// dirty holds one '0' or '1' per column and keys the cache, so each set of written columns is
// built once. E.g. "101" over a,b,c gives insert into "t" ("a","c") values (?,?).
const QString& Meta::InsertSql(const std::string& dirty)
{
    QString& sql = inserts_[dirty];
    if (sql.isEmpty()) {
        QByteArray cols, marks;
        for (int i = 0; i < ncols; ++i) {
            if (dirty[size_t(i)] != '1')
                continue;
            cols += (cols.isEmpty() ? "" : ",") + Quote(origins[size_t(i)]);
            marks += marks.isEmpty() ? "?" : ",?";
        }
        sql = QString::fromUtf8(cols.isEmpty() ? "insert into " + quotedTable + " default values"
                                               : "insert into " + quotedTable + " (" + cols + ") values (" + marks + ")");
    }
    return sql;
}

// The parameters are the written columns in column order, then the rowid last; Update binds them
// in that same order. An edit that wrote nothing never asks for this text, since Update returns
// early.
const QString& Meta::UpdateSql(const std::string& dirty)
{
    QString& sql = updates_[dirty];
    if (sql.isEmpty()) {
        QByteArray set;
        for (int i = 0; i < ncols; ++i)
            if (dirty[size_t(i)] == '1')
                set += (set.isEmpty() ? "" : ",") + Quote(origins[size_t(i)]) + "=?";
        sql = QString::fromUtf8("update " + quotedTable + " set " + set + " where _rowid_=?");
    }
    return sql;
}

// Selects every visible column's origin in result order, so ReadBack can copy column i into cell
// i.
const QString& Meta::ReadBackSql()
{
    if (readBack_.isEmpty()) {
        QByteArray cols;
        for (const QByteArray& o : origins)
            cols += (cols.isEmpty() ? "" : ",") + Quote(o);
        readBack_ = QString::fromUtf8("select " + cols + " from " + quotedTable + " where _rowid_=?");
    }
    return readBack_;
}

const QString& Meta::DeleteSql()
{
    if (delete_.isEmpty())
        delete_ = QString::fromUtf8("delete from " + quotedTable + " where _rowid_=?");
    return delete_;
}

}  // namespace detail

namespace {

[[noreturn]] void FailNotEditable()
{
    Fail(QStringLiteral("recordset cannot be edited: it is not a plain select of one table's columns"));
}

[[noreturn]] void FailNoRow()
{
    Fail(QStringLiteral("no current row"));
}

}  // namespace

// Registered with the connection as a Cursor while stepping, so a write anywhere makes it detach
// first.
struct Recordset::Impl final : detail::Cursor {
    enum Mode { None, Edit, Add };

    // liveGeneration refers to the connection's own counter, so Check sees a close and reopen that
    // happened after Open.
    explicit Impl(Connection& c) : c(c), liveGeneration(c.d_->generation) {}
    ~Impl() { Stop(); }

    Connection& c;
    const std::uint64_t& liveGeneration;
    std::shared_ptr<detail::Meta> meta;
    int ncols = 0;
    std::uint64_t generation = 0;  // 0: not open
    std::string failed;            // a read that failed ends the recordset

    // While the statement steps, the current row is its row. Once it is done, or a write
    // needed the rest read ahead, rows come from here: the current row at index `bi`.
    detail::Lease lease;
    bool streaming = false;
    // Row-major, ncols values per buffered row; rowids runs parallel, one per row, and holds 0
    // when no rowid column was added.
    std::vector<Value> cells;
    std::vector<std::int64_t> rowids;
    long nbuf = 0;
    long bi = 0;
    long before = 0;   // rows of the result before the current one (or before the buffer)
    bool stale = false;  // the current row was written: read it back when a field is read

    Mode mode = None;
    std::vector<Value> buf;  // pending values of the row being edited or added
    std::string dirty;       // '1' for each column set

    sqlite3* db() const { return c.handle(); }
    bool Editable() const { return meta && !meta->table.isEmpty(); }
    // Past the end only once streaming has stopped and the buffer is used up; an empty result is
    // Eof straight after Open.
    bool Eof() const { return !streaming && bi >= nbuf; }

    // generation 0, never opened, passes. A failed read repeats its message on every later call
    // until Reset.
    void Check() const
    {
        if (!failed.empty()) [[unlikely]]
            throw Error(failed);
        if (generation != liveGeneration && generation != 0) [[unlikely]] {
            if (!c.IsOpen())
                detail::FailClosed();
            Fail(QStringLiteral("the database was closed and opened again; open the recordset again"));
        }
    }

    // Unregisters only while streaming, so Unregister is called at most once per registration.
    void Stop()
    {
        if (streaming) {
            streaming = false;
            c.d_->Unregister(this);
        }
        lease.Release();
    }

    void Reset()
    {
        Stop();
        meta.reset();
        ncols = 0;
        generation = 0;
        failed.clear();
        cells.clear();
        rowids.clear();
        nbuf = bi = before = 0;
        stale = false;
        mode = None;
    }

    // Copies the statement's current row onto the end of the buffer; the hidden rowid sits just
    // after the visible columns.
    void Append(sqlite3_stmt* st)
    {
        for (int i = 0; i < ncols; ++i)
            cells.push_back(detail::ColumnValue(st, i));
        rowids.push_back(meta->hidden ? sqlite3_column_int64(st, ncols) : 0);
        ++nbuf;
    }

    // Reads the current row and the rest of the result, and gives the statement back.
    void Detach() override
    {
        // Nothing is stepping, so the buffer already holds everything there is.
        if (!streaming)
            return;
        sqlite3_stmt* st = lease.get();
        cells.clear();
        rowids.clear();
        // The buffer restarts at the current row. Rows passed earlier stay counted in before and
        // are not kept, so bi becomes 0.
        nbuf = bi = 0;
        try {
            // The current row is already stepped, so it is appended before the next Step.
            do
                Append(st);
            while (c.d_->Step(db(), st) == SQLITE_ROW);
        } catch (const Error& e) {
            // A failed read leaves a partial buffer; the recorded message makes every later Check
            // throw it.
            failed = e.what();
            Stop();
            throw;
        }
        Stop();
    }

    void Step()
    {
        int rc;
        try {
            rc = c.d_->Step(db(), lease.get());
        } catch (const Error& e) {
            failed = e.what();
            Stop();
            throw;
        }
        // Every step counts. After the last row, before equals the total with an empty buffer;
        // after a mid-way Detach, before plus nbuf still gives the total.
        ++before;
        if (rc != SQLITE_ROW)
            Stop();
    }

    // Valid only while bi < nbuf; callers check Eof or bi first.
    std::int64_t RowId() const { return rowids[size_t(bi)]; }
    Value* Row() { return &cells[size_t(bi) * size_t(ncols)]; }

    // If the row is gone from the table, the buffered values stay. stale is cleared either way, so
    // the read-back is tried once.
    void ReadBack()
    {
        detail::Lease st = c.d_->Acquire(c, meta->ReadBackSql(), detail::Kind::Plain);
        sqlite3_bind_int64(st.get(), 1, RowId());
        if (c.d_->Step(db(), st.get()) == SQLITE_ROW) {
            Value* row = Row();
            for (int i = 0; i < ncols; ++i)
                row[i] = detail::ColumnValue(st.get(), i);
        }
        stale = false;
    }

    Value Get(int i)
    {
        Check();
        if (i >= ncols) [[unlikely]]
            Fail(QStringLiteral("no such column: %1").arg(i));
        // A pending edit shadows the row: written columns return their new values. During AddNew,
        // unwritten columns read as empty instead of the current row's.
        if (mode != None) [[unlikely]] {
            if (dirty[size_t(i)] == '1')
                return buf[size_t(i)];
            if (mode == Add)
                return Value();
        }
        if (streaming) [[likely]]
            return detail::ColumnValue(lease.get(), i);
        if (bi >= nbuf)
            FailNoRow();
        if (stale) {
            // The rowid column needs no read-back: its value is the key that was just used or
            // assigned.
            if (i == meta->rowidColumn)
                return Value(static_cast<long long>(RowId()));
            ReadBack();
        }
        return Row()[i];
    }

    QString Text(int i)
    {
        QString text;
        AppendText(i, text);
        return text;
    }

    void AppendText(int i, QString& out)
    {
        Check();
        // A fast path for the live row with no edit pending; any other case goes through Get and
        // Value::Text.
        if (streaming && mode == None && i < ncols) [[likely]] {
            sqlite3_stmt* st = lease.get();
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                Value(sqlite3_column_int64(st, i)).AppendText(out);
                return;
            case SQLITE_FLOAT:
                Value(sqlite3_column_double(st, i)).AppendText(out);
                return;
            case SQLITE_NULL:
                return;
            default: {
                // Decoded onto the end of `out` (UTF-16 takes no more units than UTF-8 has
                // bytes), as QString::fromUtf8 decodes: a leading byte order mark goes.
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                const qsizetype bytes = sqlite3_column_bytes(st, i), size = out.size();
                // Reserves one UTF-16 unit per byte, then truncates to what was actually written.
                out.resize(size + bytes);
                char16_t* to = reinterpret_cast<char16_t*>(out.data()) + size;
                qsizetype ascii = 0;
                // The ASCII prefix is copied unit by unit without the decoder.
                for (; ascii < bytes && uchar(p[ascii]) < 0x80; ++ascii)
                    to[ascii] = char16_t(p[ascii]);
                if (ascii < bytes) {
                    // A BOM met after an ASCII prefix is not leading, so ConvertInitialBom keeps
                    // it as a character. Decoding from byte 0 uses the default flags instead.
                    QStringDecoder utf8(QStringDecoder::Utf8, ascii ? QStringDecoder::Flag::Stateless |
                                                                          QStringDecoder::Flag::ConvertInitialBom
                                                                    : QStringDecoder::Flag::Stateless);
                    const QChar* end = utf8.appendToBuffer(reinterpret_cast<QChar*>(to + ascii),
                                                           QByteArrayView(p + ascii, bytes - ascii));
                    // end points just past the last decoded unit; truncating there drops the
                    // unused reserve.
                    out.truncate(end - out.constData());
                }
                return;
            }
            }
        }
        out.append(Get(i).Text());
    }

    void StartEdit(Mode m)
    {
        // Every column starts unwritten; buf values count only where dirty has '1'.
        mode = m;
        buf.assign(size_t(ncols), Value());
        dirty.assign(size_t(ncols), '0');
    }
};

Recordset::Recordset(Connection& c) : c_(c), d_(std::make_unique<Impl>(c)) {}

Recordset::~Recordset() = default;

void Recordset::Open(const QString& sql, const Params& params)
{
    Impl& d = *d_;
    // Reset first, so reopening drops the old statement, the buffer and any recorded failure.
    d.Reset();
    d.lease = c_.d_->Acquire(c_, sql, detail::Kind::Rows, &d.meta);
    // Taken from meta, so it excludes the hidden rowid column.
    d.ncols = d.meta->ncols;
    d.generation = c_.Generation();
    try {
        detail::Bind(c_.handle(), d.lease.get(), params);
        // Called before the first step, as for any statement, so other open recordsets can read
        // ahead if this text writes.
        c_.d_->BeforeWrite(d.lease.get());
        // The first row is stepped at once. A result with rows starts streaming and registers; an
        // empty one gives its statement back and is Eof.
        if (c_.d_->Step(c_.handle(), d.lease.get()) == SQLITE_ROW) {
            d.streaming = true;
            c_.d_->Register(&d);
        } else {
            d.lease.Release();
        }
    } catch (...) {
        d.Reset();
        throw;
    }
}

void Recordset::Close()
{
    d_->Reset();
}

bool Recordset::Eof() const
{
    d_->Check();
    return d_->Eof();
}

long Recordset::RecordCount() const
{
    d_->Check();
    // Counting needs the whole result, so it detaches; from then on rows come from the buffer.
    d_->Detach();
    return d_->before + d_->nbuf;
}

void Recordset::MoveNext()
{
    Impl& d = *d_;
    d.Check();
    // Moving on writes a pending edit or new row first.
    if (d.mode != Impl::None)
        Update();
    if (d.streaming) {
        d.Step();
        return;
    }
    if (d.Eof())
        FailNoRow();
    ++d.bi;
    // The next buffered row has not been written, so there is nothing to read back.
    d.stale = false;
}

Field Recordset::Fields(const QString& name)
{
    // A closed recordset has no meta and fails like an unknown name.
    const int i = d_->meta ? d_->meta->Find(name) : -1;
    if (i < 0)
        Fail(QStringLiteral("no such column: ") + name);
    return Field(*this, i);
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
    return d_->meta->names[size_t(index)];
}

const QString& Recordset::Table() const
{
    // The static empty string keeps the returned reference valid while nothing is open.
    static const QString none;
    return d_->meta ? d_->meta->table : none;
}

void Recordset::AddNew()
{
    Impl& d = *d_;
    d.Check();
    if (!d.Editable())
        FailNotEditable();
    // A pending edit or new row is written before the next new row starts.
    if (d.mode != Impl::None)
        Update();
    d.StartEdit(Impl::Add);
}

void Recordset::Update()
{
    Impl& d = *d_;
    d.Check();
    if (d.mode == Impl::None)
        return;
    // An edit that set nothing writes nothing; an add with nothing set still inserts a row of
    // defaults.
    if (d.dirty.find('1') == std::string::npos && d.mode == Impl::Edit) {
        d.mode = Impl::None;
        return;
    }
    d.Detach();  // a write follows: keep the rest of the result as opened
    detail::Meta& m = *d.meta;
    const bool add = d.mode == Impl::Add;
    // Parameters follow column order, as the generated text does; an update binds the rowid after
    // them.
    detail::Lease st = c_.d_->Acquire(c_, add ? m.InsertSql(d.dirty) : m.UpdateSql(d.dirty), detail::Kind::Plain);
    int k = 0;
    for (int i = 0; i < d.ncols; ++i)
        if (d.dirty[size_t(i)] == '1')
            detail::BindOne(c_.handle(), st.get(), ++k, d.buf[size_t(i)]);
    if (!add)
        sqlite3_bind_int64(st.get(), k + 1, d.RowId());
    c_.d_->BeforeWrite(st.get());
    // Errors throw from Step before mode is cleared, so the edit stays pending.
    c_.d_->Step(c_.handle(), st.get());

    if (add) {
        // The new row goes last and becomes current.
        for (int i = 0; i < d.ncols; ++i)
            d.cells.push_back(d.dirty[size_t(i)] == '1' ? std::move(d.buf[size_t(i)]) : Value());
        // E.g. with nbuf 3, the row lands at index 3 and nbuf becomes 4, so RecordCount grows by
        // one.
        d.rowids.push_back(sqlite3_last_insert_rowid(c_.handle()));
        d.bi = d.nbuf++;
    } else {
        Value* row = d.Row();
        for (int i = 0; i < d.ncols; ++i)
            if (d.dirty[size_t(i)] == '1')
                row[i] = std::move(d.buf[size_t(i)]);
    }
    // The engine may have converted what was set, and filled defaults: read the row
    // back only if a field is read.
    d.stale = true;
    d.mode = Impl::None;
}

void Recordset::Delete()
{
    Impl& d = *d_;
    d.Check();
    if (d.mode == Impl::Add) {  // drop the row being added
        d.mode = Impl::None;
        return;
    }
    if (!d.Editable())
        FailNotEditable();
    if (d.Eof())
        FailNoRow();
    // Clearing mode discards any pending Edit before the row is deleted.
    d.mode = Impl::None;
    d.Detach();
    detail::Lease st = c_.d_->Acquire(c_, d.meta->DeleteSql(), detail::Kind::Plain);
    sqlite3_bind_int64(st.get(), 1, d.RowId());
    c_.d_->BeforeWrite(st.get());
    // The row stays in the buffer and bi does not move, so reading its fields still gives the
    // buffered values.
    c_.d_->Step(c_.handle(), st.get());
}

Value Field::GetValue() const
{
    return rs_->d_->Get(index_);
}

QString Field::Text() const
{
    return rs_->d_->Text(index_);
}

void Field::AppendText(QString& out) const
{
    rs_->d_->AppendText(index_, out);
}

void Field::SetValue(const Value& v)
{
    Recordset::Impl& d = *rs_->d_;
    d.Check();
    if (!d.Editable())
        FailNotEditable();
    if (index_ >= d.ncols)
        Fail(QStringLiteral("no such column: %1").arg(index_));
    // The first set on a row starts an Edit; a row being added stays in Add.
    if (d.mode == Recordset::Impl::None) {
        if (d.Eof())
            FailNoRow();
        d.StartEdit(Recordset::Impl::Edit);
    }
    // Values are only buffered. They reach the table at Update, MoveNext or AddNew, and Delete
    // discards them.
    d.buf[size_t(index_)] = v;
    d.dirty[size_t(index_)] = '1';
}

QString Field::Name() const
{
    return rs_->ColumnName(index_);
}

}  // namespace db
