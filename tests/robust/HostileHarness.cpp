/*
 * Supplies the hostile-input test harness: a catalogue of awkward texts, snapshot and restore of
 * the listed tables, and HostileTest, which types each text into each box of a window case and
 * checks what was written. Check first runs the case with its valid inputs to learn which rows a
 * proper submit changes. It then calls Once for every box and text; Once restores the pristine
 * snapshot taken in SetUp, fills the boxes, runs the case's action and takes a second snapshot.
 * Changed rows are compared with the valid run's rows, with each Feed's derived value put in, and
 * errors, writes without a refusal, out-of-range figures or changed program files become failures.
 */
#include "robust/HostileHarness.h"

#include "core/Convert.h"
#include "core/DayTotals.h"
#include "core/modMD5.h"
#include "core/modMain.h"
#include "platform/ui/Events.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace hostile {

namespace {

// sqlite_sequence is included so that autoincrement counters also return to their pristine values
// on Restore.
const QStringList kTables = {QStringLiteral("tSetting"),  QStringLiteral("tUser"),     QStringLiteral("tLog"),
                             QStringLiteral("tGoods"),    QStringLiteral("tSale"),     QStringLiteral("tSaleGoods"),
                             QStringLiteral("tCustomer"), QStringLiteral("tMemberCost"), QStringLiteral("tTongJi"),
                             QStringLiteral("tInGoods"),  QStringLiteral("sqlite_sequence")};

QString Ch(char16_t c)
{
    return QString(QChar(c));
}

// NULL equals only NULL. Numbers compare as doubles, so integer 5 equals 5.0 and NaN equals NaN.
// Otherwise both the text and whether the value is numeric must match, so the text "5" differs
// from the integer 5.
bool SameValue(const db::Value& a, const db::Value& b)
{
    if (a.IsEmpty() || b.IsEmpty())
        return a.IsEmpty() == b.IsEmpty();
    const bool na = a.IsInteger() || a.IsDouble(), nb = b.IsInteger() || b.IsDouble();
    if (na && nb)
        return a.Double() == b.Double() || (std::isnan(a.Double()) && std::isnan(b.Double()));
    return a.Text() == b.Text() && na == nb;
}

// Text values are quoted and passed through Show, so the text "5" and the number 5 print
// differently.
QString ShowValue(const db::Value& v)
{
    if (v.IsEmpty())
        return QStringLiteral("NULL");
    if (v.IsText())
        return QLatin1Char('"') + Show(v.Text()) + QLatin1Char('"');
    return v.Text();
}

}  // namespace

// Each entry pairs a label used in failure messages with the text that is typed; it is built once
// on first use.
const std::vector<Text>& Texts()
{
    static const std::vector<Text> texts = {
        {"empty", QString()},
        {"spaces", QStringLiteral("   ")},
        {"quote", QStringLiteral("'")},
        {"double quote", QStringLiteral("\"")},
        {"semicolon", QStringLiteral(";")},
        {"dashes", QStringLiteral("--")},
        {"comment", QStringLiteral("/*x*/")},
        {"percent", QStringLiteral("%_")},
        {"or 1=1", QStringLiteral("' or '1'='1")},
        {"drop", QStringLiteral("x'); drop table tGoods; --")},
        {"cells", QStringLiteral("a;b;c")},
        {"slash", QStringLiteral("/")},
        {"entries", QStringLiteral("a/b")},
        {"dots", QStringLiteral("..")},
        {"up", QStringLiteral("../../x")},
        {"backslash", QStringLiteral("\\")},
        {"up backslash", QStringLiteral("..\\..\\x")},
        {"newline", QStringLiteral("a\nb")},
        {"cr", QStringLiteral("a\rb")},
        {"tab", QStringLiteral("a\tb")},
        {"\\x01", QStringLiteral("a") + Ch(0x01) + QStringLiteral("b")},
        {"\\x7f", QStringLiteral("a") + Ch(0x7f) + QStringLiteral("b")},
        {"nul", QStringLiteral("a") + Ch(0x00) + QStringLiteral("b")},
        {"U+202E", Ch(0x202E) + QStringLiteral("abc")},
        {"U+200F", Ch(0x200F) + QStringLiteral("abc")},
        {"emoji", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"U+FFFF", Ch(0xFFFF)},
        {"lone high surrogate", Ch(0xD800)},
        {"lone low surrogate", Ch(0xDC00) + QStringLiteral("x")},
        {"32768", QStringLiteral("32768")},
        {"-32769", QStringLiteral("-32769")},
        {"1e308", QStringLiteral("1e308")},
        {"1e309", QStringLiteral("1e309")},
        {"NaN", QStringLiteral("NaN")},
        {"inf", QStringLiteral("inf")},
        {"19 nines", QStringLiteral("9999999999999999999")},
        {"310 digits", QStringLiteral("1") + QString(309, QLatin1Char('0'))},
        {"-0", QStringLiteral("-0")},
        {"+5", QStringLiteral("+5")},
        {".5", QStringLiteral(".5")},
        {"spaced number", QStringLiteral(" 12 ")},
        {"ideographic spaces", QStringLiteral("\u300012\u3000")},
        {"full-width digits", QStringLiteral("\uFF11\uFF12")},
        {"grouped", QStringLiteral("1,000")},
        {"2024-2-30", QStringLiteral("2024-2-30")},
        {"0-0-0", QStringLiteral("0-0-0")},
        {"2024-13-1", QStringLiteral("2024-13-1")},
        {"99-1-1", QStringLiteral("99-1-1")},
        {"2024-2-29 23:59:60", QStringLiteral("2024-2-29 23:59:60")},
        {"date and junk", QStringLiteral("2025-3-15 ';--")},
        {"100000 chars", QString(100000, QLatin1Char('x'))},
        {"100000 han", QString(100000, QChar(0x4E2D))},
    };
    return texts;
}

QString Show(const QString& text)
{
    QString out;
    const qsizetype n = std::min<qsizetype>(text.size(), 40);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || c.isSurrogate() || c.category() == QChar::Other_Format || u == 0xFFFF)
            out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (text.size() > n)
        out += QStringLiteral("...(%1 chars)").arg(text.size());
    return out;
}

// Selects rowid first; the column names and values start at column 1, and each row is keyed by its
// rowid, which is the key Changed compares by.
Snapshot Take()
{
    Snapshot s;
    for (const QString& table : kTables) {
        db::Recordset rs(gDB);
        rs.Open(QStringLiteral("select rowid, * from %1").arg(table));
        QStringList names;
        for (int i = 1; i < rs.ColumnCount(); ++i)
            names << rs.ColumnName(i);
        s.columns[table] = names;
        auto& rows = s.rows[table];
        for (; !rs.Eof(); rs.MoveNext()) {
            std::vector<db::Value> values;
            for (int i = 1; i < rs.ColumnCount(); ++i)
                values.push_back(rs[i].GetValue());
            rows[rs[0].Int()] = std::move(values);
        }
    }
    return s;
}

// Empties every listed table and reinserts the snapshot, all in one transaction, so a failure part
// way through leaves nothing committed.
void Restore(const Snapshot& s)
{
    db::Transaction t(gDB);
    for (const QString& table : kTables) {
        gDB.Execute(QStringLiteral("delete from %1").arg(table));
        const QStringList& names = s.columns.at(table);
        // When an ID column is present, the rowid is not inserted separately. Otherwise the
        // snapshot's rowid is put first, so the rows come back under the same rowids.
        const bool keyed = names.contains(QStringLiteral("ID"), Qt::CaseInsensitive);
        QStringList marks(names.size(), QStringLiteral("?"));
        const QString sql = QStringLiteral("insert into %1 (%2%3) values (%4%5)")
                                .arg(table, keyed ? QString() : QStringLiteral("rowid, "), names.join(u','),
                                     keyed ? QString() : QStringLiteral("?, "), marks.join(u','));
        for (const auto& [rowid, values] : s.rows.at(table)) {
            db::Params params;
            if (!keyed)
                params.push_back(rowid);
            params.insert(params.end(), values.begin(), values.end());
            gDB.Execute(sql, params);
        }
    }
    t.Commit();
}

// Lists every entry under gAppPath, with directories recorded as -1 and files by their size. Names
// starting with DB.qmd, in any case, are skipped because the database changes on every run.
std::map<QString, qint64> FolderFiles()
{
    std::map<QString, qint64> files;
    const QDir root(gAppPath);
    QDirIterator it(gAppPath, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.fileName().startsWith(QStringLiteral("DB.qmd"), Qt::CaseInsensitive))
            continue;
        files[root.relativeFilePath(info.filePath())] = info.isDir() ? -1 : info.size();
    }
    return files;
}

// Queues an answer before the scripted box is shown: none for OK, OK for OKCancel, Yes for both
// yes/no kinds, and Cancel for RetryCancel.
ui::Answer AnswerAll::MsgBox(const QString& text, const QString& title, ui::MsgButtons buttons, ui::MsgIcon icon)
{
    switch (buttons) {
    case ui::MsgButtons::OK: break;
    case ui::MsgButtons::OKCancel: QueueAnswer(ui::Answer::OK); break;
    case ui::MsgButtons::YesNo:
    case ui::MsgButtons::YesNoCancel: QueueAnswer(ui::Answer::Yes); break;
    case ui::MsgButtons::RetryCancel: QueueAnswer(ui::Answer::Cancel); break;
    }
    return ScriptedInteraction::MsgBox(text, title, buttons, icon);
}

// A form that has already closed is skipped quietly; a missing button is a test failure.
void Click(ui::Form& form, const char* button)
{
    if (!form.IsLoaded())
        return;  // the window has closed: nothing left to click
    auto* b = form.Window()->findChild<ui::Button*>(QString::fromLatin1(button));
    if (!b) {
        ADD_FAILURE() << "no button " << button;
        return;
    }
    b->click();
}

// The row is selected first, so that the double-click handler reads it as the current row.
void DoubleClick(ui::ListControl* list, int row)
{
    list->SetListIndex(row);
    ui::Fire(list->OnDblClick);
}

// Columns are 1-based, up to and including ColumnCount.
QStringList RowCells(const ui::ListControl* list, int row)
{
    QStringList cells;
    for (int col = 1; col <= list->ColumnCount(); ++col)
        cells << list->CellText(row, col);
    return cells;
}

// Accepts only a plain decimal after trimming, with an optional sign: "1e308", "1,000" and
// full-width digits are refused. "310 digits" matches the pattern but fails the magnitude test,
// because anything at or above 1e12 is refused.
std::optional<double> ReadAmount(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    const double v = std::strtod(t.toLatin1().constData(), nullptr);
    if (!(std::fabs(v) < 1e12))
        return std::nullopt;
    return v;
}

// Rounds to the nearest integer in the current rounding mode and keeps it within 16 bits: "32767"
// gives 32767, while "32768" and "-32769" give nothing.
std::optional<int> ReadCount(const QString& text)
{
    const std::optional<double> v = ReadAmount(text);
    if (!v)
        return std::nullopt;
    const double r = std::nearbyint(*v);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return int(r);
}

// An Expect maps the text a box ended up holding, together with the column's value before the run,
// to the value the column should hold; nullopt means that no valid input produces that text.
Expect AsTyped()
{
    return [](const QString& typed, const db::Value&) { return db::Value(typed); };
}

Expect Trimmed()
{
    return [](const QString& typed, const db::Value&) { return db::Value(typed.trimmed()); };
}

Expect Number()
{
    return [](const QString& typed, const db::Value&) -> std::optional<db::Value> {
        if (const auto v = ReadAmount(typed))
            return db::Value(*v);
        return std::nullopt;
    };
}

Expect Count16()
{
    return [](const QString& typed, const db::Value&) -> std::optional<db::Value> {
        if (const auto v = ReadCount(typed))
            return db::Value(*v);
        return std::nullopt;
    };
}

// Adds the typed amount, multiplied by sign, to the value before the run: a before value of 100,
// typed "20" and a sign of -1 give AddCents(100, -20).
Expect PlusAmount(double sign)
{
    return [sign](const QString& typed, const db::Value& before) -> std::optional<db::Value> {
        if (const auto v = ReadAmount(typed))
            return db::Value(AddCents(before.Double(), sign * *v));
        return std::nullopt;
    };
}

}  // namespace hostile

using namespace hostile;

// Collects enabled, editable text boxes and editable combo boxes that are visible within the
// window, sorted by name for comparison with the case's sorted list.
QStringList hostile::TypingBoxes(ui::Form& form)
{
    QWidget* w = form.Window();
    QStringList names;
    for (ui::TextBox* b : w->findChildren<ui::TextBox*>())
        if (b->isEnabled() && !b->isReadOnly() && b->isVisibleTo(w))
            names << b->objectName();
    for (ui::ComboBox* b : w->findChildren<ui::ComboBox*>())
        if (b->isEditable() && b->isEnabled() && b->isVisibleTo(w))
            names << b->objectName();
    names.sort();
    return names;
}

namespace {

// Puts the text into the named box; returns what the box then holds.
QString Fill(ui::Form& form, const QString& name, const QString& text)
{
    // Returns what the box holds afterwards, which can differ from the text given; expectations
    // are computed from that returned value.
    QWidget* w = form.Window()->findChild<QWidget*>(name);
    if (auto* box = qobject_cast<ui::TextBox*>(w)) {
        box->SetText(text);
        return box->Text();
    }
    if (auto* combo = qobject_cast<ui::ComboBox*>(w)) {
        combo->SetText(text);
        return combo->Text();
    }
    ADD_FAILURE() << "no box " << name.toStdString();
    return text;
}

using Key = std::pair<QString, qint64>;
using RowValues = std::optional<std::vector<db::Value>>;

// Yields nullopt when the snapshot has no row under that rowid.
RowValues RowOf(const Snapshot& s, const QString& table, qint64 rowid)
{
    const auto& rows = s.rows.at(table);
    const auto it = rows.find(rowid);
    return it == rows.end() ? RowValues() : RowValues(it->second);
}

// Two absent rows count as the same; an absent row and a present one do not.
bool SameRow(const RowValues& a, const RowValues& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    if (a->size() != b->size())
        return false;
    for (std::size_t i = 0; i < a->size(); ++i)
        if (!SameValue((*a)[i], (*b)[i]))
            return false;
    return true;
}

// The rows that differ between two snapshots.
std::set<Key> Changed(const Snapshot& before, const Snapshot& after)
{
    std::set<Key> keys;
    for (const auto& [table, rows] : after.rows) {
        std::set<qint64> ids;
        for (const auto& r : rows)
            ids.insert(r.first);
        for (const auto& r : before.rows.at(table))
            ids.insert(r.first);
        for (qint64 id : ids)
            if (!SameRow(RowOf(before, table, id), RowOf(after, table, id)))
                keys.insert({table, id});
    }
    return keys;
}

// The column names come from s, so the row must have the same shape as that snapshot's table.
QString ShowRow(const Snapshot& s, const QString& table, const RowValues& row)
{
    if (!row)
        return QStringLiteral("(none)");
    QStringList parts;
    const QStringList& names = s.columns.at(table);
    for (std::size_t i = 0; i < row->size(); ++i)
        parts << names[int(i)] + QLatin1Char('=') + ShowValue((*row)[i]);
    return parts.join(QStringLiteral(", "));
}

// These are the bounds of a 16-bit signed counter.
bool InCounter(qint64 v)
{
    return v >= -32768 && v <= 32767;
}

bool SaneAmount(double v)
{
    return std::isfinite(v) && std::fabs(v) < 1e12;
}

// Today's figures and the goods counters within their range.
void CheckRanges(const Snapshot& s, QStringList& problems)
{
    // Checks the published day figures first, then every count column of tTongJi and tGoods, and
    // every other tTongJi column whose name starts with 'n' as an amount.
    const DayFigures& f = DayTotals();
    for (int v : {f.nCount, f.nMemberCount, f.nCommCount, f.nMembers, f.nReturn})
        if (!InCounter(v))
            problems << QStringLiteral("a count of today's figures out of range: %1").arg(v);
    for (double v : {f.nInCome, f.nMemberInCome, f.nCommInCome, f.nMemberCost, f.nReturnMoney, f.nCash})
        if (!SaneAmount(v))
            problems << QStringLiteral("an amount of today's figures out of range: %1").arg(v);
    // Matched without regard to case. An 'n' column that is listed here is checked as a count and
    // is never also checked as an amount.
    const QStringList counts = {"nCount", "nMemberCount", "nCommCount", "nMembers", "nReturn",
                                "InCount", "SellCount", "ReturnCount"};
    for (const QString& table : {QStringLiteral("tTongJi"), QStringLiteral("tGoods")}) {
        const QStringList& names = s.columns.at(table);
        for (const auto& [id, row] : s.rows.at(table))
            for (int i = 0; i < names.size(); ++i) {
                const db::Value& v = row[std::size_t(i)];
                if (counts.contains(names[i], Qt::CaseInsensitive) && !InCounter(v.Int()))
                    problems << QStringLiteral("%1.%2 out of range: %3").arg(table, names[i], v.Text());
                else if (table == u"tTongJi" && names[i].startsWith(u'n') && !SaneAmount(v.Double()))
                    problems << QStringLiteral("tTongJi.%1 out of range: %2").arg(names[i], v.Text());
            }
    }
}

}  // namespace

void HostileTest::SetUp()
{
    AppTest::SetUp();
    // Thousands of runs restore and write this throw-away file: no sync to disk needed.
    gDB.Execute(QStringLiteral("pragma synchronous = off"));
    gUserName = kAdminName;
    SetAllRights(1);

    // Returns the new row's id so the fixture can refer to it later.
    auto goods = [](const char* code, const QString& name, const char* size, double price, double member, int in,
                    int sold) {
        gDB.Execute("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                    "ReturnCount) values (?, ?, ?, ?, ?, ?, ?, 0)",
                    {code, name, size, price, member, in, sold});
        return gDB.LastInsertId();
    };
    goodsId = goods("B001", QStringLiteral("耐克"), "42", 100, 90, 10, 1);
    otherGoodsId = goods("B002", QStringLiteral("阿迪"), "43", 200, 180, 5, 0);
    gDB.Execute("insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1) "
                "values ('B001', '耐克', '42', 10, 500, '管理员', '2024-3-1')");
    receiptId = gDB.LastInsertId();
    gDB.Execute("insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1) "
                "values ('B002', '阿迪', '43', 5, 600, '管理员', '2024-3-2')");
    gDB.Execute("insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                "values ('1001', '张三', '男', 1980, '2025-3-15', '2024-1-5', 100)");
    memberId = gDB.LastInsertId();
    gDB.Execute("insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, nValue, Operator, "
                "Date1, Time1) values ('', '', 1, '耐克', '42', 100, '管理员', '2024-3-14', '9:00:00')");
    saleId = gDB.LastInsertId();
    gDB.Execute("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, GoodsSize, nReturn, nType, "
                "Date1, Time1) values (?, ?, 100, '', '耐克', '42', 0, 0, '2024-3-14', '9:00:00')",
                {saleId, goodsId});
    gDB.Execute("insert into tMemberCost (Name1, BarCode, Cost, Date1, Time1, OldDate, NewDate, Operator) "
                "values ('张三', '1001', 100, '2024-3-1', '9:00:00', '2024-3-1', '2025-3-1', '管理员')");
    gDB.Execute("insert into tUser (UserName, Password, Name1, Note, LoginCount, qx) values "
                "('op1', ?, '收银员', '白班', 3, '1/1/1,1/1/1,1/1/1,1/1/1')",
                {MD5String(QStringLiteral("pw"))});
    gDB.Execute("insert into tLog (UserName, Date1, Time1) values ('op1', '2024-3-14', '8:00:00')");
    gDB.Execute("update tSetting set Value=? where Key='shoepinpai'", {QStringLiteral("耐克/阿迪")});
    gDB.Execute("update tSetting set Value=? where Key='shoesize'", {QStringLiteral("42/43")});
    AddTodayTongJi();

    // Taken last, so that every Once starts from exactly this data and this file set.
    pristine_ = Take();
    files_ = FolderFiles();
}

void HostileTest::TearDown()
{
    ui::SetErrorReporter({});
    AppTest::TearDown();
}

// Forms are closed before the events are flushed, so their deferred deletes are delivered. The
// listeners are cleared before Restore, and the day totals are republished from the restored rows
// at the end.
void HostileTest::Reset()
{
    ui::ResetForms();
    // Without an event loop, posted events (layouts, repaints, deferred deletes) would pile
    // up over the runs and slow every later one.
    QCoreApplication::sendPostedEvents();
    // The plain call above does not deliver DeferredDelete events; they have to be requested by
    // type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDayTotalsListener({});
    SetNewSaleListener({});
    Restore(pristine_);
    gUserName = kAdminName;
    gUserDisplayName.clear();
    SetAllRights(1);
    gShootOK = false;
    PublishDayTotals(CountDay(Today()));
}

// An empty box name is the valid run, because no box matches it. A box's with-list receives the
// same text. Names starting with '@' are not window boxes: they are left out of the box comparison
// and run through WellFormed instead of Fill.
HostileTest::Outcome HostileTest::Once(const Case& c, const QString& box, const QString& text, Attempt* run)
{
    Reset();
    Outcome out;
    AnswerAll answers;
    ui::SetErrorReporter([&out](const QString& e) { out.errors << e; });
    ui::Form& form = c.open();

    QStringList listed;
    std::map<QString, QString> texts;
    for (const Box& b : c.boxes) {
        if (!b.name.startsWith(u'@'))
            listed << b.name;
        texts[b.name] = b.valid;
    }
    for (const Box& b : c.boxes)
        if (b.name == box) {
            texts[b.name] = text;
            for (const QString& w : b.with)
                texts[w] = text;
        }
    listed.sort();
    // The window's typing boxes must match the case's listed boxes exactly, so a box missing from
    // the table is not left untested.
    if (const QStringList found = TypingBoxes(form); found != listed)
        out.problems << QStringLiteral("the window's boxes are %1, the table lists %2")
                            .arg(found.join(u','), listed.join(u','));
    for (const auto& [name, t] : texts)
        out.typed[name] = name.startsWith(u'@') ? ui::WellFormed(t) : Fill(form, name, t);

    out.before = Take();
    run->typed = out.typed;
    run->script = &answers;
    c.act(form, *run);
    out.after = Take();
    // written is set before the case's after-callback runs, so the callback can tell whether
    // anything changed.
    run->written = !Changed(out.before, out.after).empty();
    if (c.after)
        c.after(*run);
    out.messages = answers.Messages();
    CheckRanges(out.after, out.problems);
    // Compared with the file set taken in SetUp; any entry added, removed or resized counts as a
    // change.
    if (FolderFiles() != files_)
        out.problems << QStringLiteral("files of the program folder changed");
    ui::SetErrorReporter({});
    return out;
}

void HostileTest::Check(const Case& c, const std::function<bool(const Text&)>& only)
{
    SCOPED_TRACE(c.name.toStdString());
    Attempt validAttempt;
    const Outcome valid = Once(c, {}, {}, &validAttempt);
    ASSERT_TRUE(valid.errors.isEmpty()) << valid.errors.join(u'\n').toStdString();
    ASSERT_TRUE(valid.problems.isEmpty()) << valid.problems.join(u'\n').toStdString();
    const std::set<Key> validKeys = Changed(valid.before, valid.after);
    // The valid input must write exactly when the case says it writes; otherwise nothing later can
    // be compared.
    ASSERT_EQ(!validKeys.empty(), c.writes) << "the valid input " << (c.writes ? "wrote nothing" : "wrote");

    QStringList failures;
    for (const Box& b : c.boxes) {
        for (const Text& t : Texts()) {
            if (only && !only(t))
                continue;
            SCOPED_TRACE((b.name + QStringLiteral(" <- ") + t.label).toStdString());
            const QString where = b.name + QStringLiteral(" <- ") + t.label + QStringLiteral(": ");
            Attempt run;
            run.box = b.name;
            const Outcome o = Once(c, b.name, t.text, &run);
            for (const QString& e : o.errors)
                failures << where + QStringLiteral("error reported: ") + Show(e);
            for (const QString& p : o.problems)
                failures << where + p;

            const std::set<Key> keys = Changed(o.before, o.after);
            // When this run wrote nothing and the valid run did, the last message must be a
            // refusal: OK only, with a title other than the success one, and not a Critical icon.
            // Failing that, the case's silentRefusal must accept the text the box held.
            if (keys.empty()) {
                if (validKeys.empty())
                    continue;
                // The last word is a refusal: an OK box with a title of its own.
                const bool told = !o.messages.empty() && [](const ui::ShownMessage& m) {
                    return m.buttons == ui::MsgButtons::OK && !m.title.isEmpty() && m.title != u"成功" &&
                           m.icon != ui::MsgIcon::Critical;
                }(o.messages.back());
                if (!told && !(c.silentRefusal && c.silentRefusal(o.typed.at(b.name))))
                    failures << where + QStringLiteral("nothing written and no message");
                continue;
            }
            // Rows changed by the valid run are included even when this run left them alone, so a
            // write that went missing shows up as a difference.
            std::set<Key> all = keys;
            all.insert(validKeys.begin(), validKeys.end());
            for (const Key& k : all) {
                const auto& [table, rowid] = k;
                const RowValues before = RowOf(o.before, table, rowid);
                RowValues expected = before;
                // A row the valid run changed is expected to look like the valid result. Each Feed
                // of the box then overrides its own column, but only in rows whose whereColumn
                // text matches whereValue when one is set.
                if (validKeys.count(k)) {
                    expected = RowOf(valid.after, table, rowid);
                    const QStringList& names = o.after.columns.at(table);
                    for (const Feed& f : b.feeds) {
                        if (f.table != table || !expected)
                            continue;
                        if (!f.whereColumn.isEmpty() &&
                            (*expected)[std::size_t(names.indexOf(f.whereColumn))].Text() != f.whereValue)
                            continue;
                        const auto col = std::size_t(names.indexOf(f.column));
                        // The value before the run is passed for Expects that build on it, such as
                        // PlusAmount; a row absent before the run passes an empty value.
                        const std::optional<db::Value> v =
                            f.expect(o.typed.at(b.name), before ? (*before)[col] : db::Value());
                        // A nullopt result means the row was written from a text that no valid
                        // input produces.
                        if (!v) {
                            failures << where + QStringLiteral("%1.%2 written from a text no valid input gives")
                                                    .arg(table, f.column);
                            continue;
                        }
                        (*expected)[col] = *v;
                    }
                }
                // A row outside validKeys is expected to equal its state before the run, so any
                // change to it fails.
                const RowValues actual = RowOf(o.after, table, rowid);
                if (!SameRow(expected, actual))
                    failures << where + QStringLiteral("%1 row %2: expected %3; got %4")
                                            .arg(table)
                                            .arg(rowid)
                                            .arg(ShowRow(o.after, table, expected), ShowRow(o.after, table, actual));
            }
        }
    }
    // At most 40 failures are reported one by one; the rest are summed into a single failure.
    const int shown = std::min<int>(int(failures.size()), 40);
    for (int i = 0; i < shown; ++i)
        ADD_FAILURE() << failures[i].toStdString();
    if (failures.size() > shown)
        ADD_FAILURE() << failures.size() - shown << " more failures";
}
