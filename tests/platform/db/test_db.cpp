#include "DbFixture.h"

#include <QFile>

#include <limits>

namespace {

TEST_F(DbTest, OpenChecksFileAndPassword)
{
    // Closing first makes the file complete on disk. Its first 16 bytes must then not be the plain
    // SQLite header.
    c.Close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));  // encrypted
    f.close();

    c.Open(path, QStringLiteral("secret"));
    EXPECT_EQ(Column0(QStringLiteral("select count(*) from tItem")), "5");
    EXPECT_EQ(Column0(QStringLiteral("pragma journal_mode")), "delete");
    EXPECT_EQ(Column0(QStringLiteral("pragma synchronous")), "3");  // extra
    // SQLite reads a negative cache_size as kibibytes, so -131072 is a 128 MiB cache.
    EXPECT_EQ(Column0(QStringLiteral("pragma cache_size")), "-131072");

    // A wrong password must throw an error whose text contains "not a database", and it must leave
    // c closed.
    try {
        c.Open(path, QStringLiteral("wrong"));
        FAIL() << "wrong password opened";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(c.IsOpen());

    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    // Opening a missing file throws and must not create it. Create refuses a file that already
    // exists.
    EXPECT_THROW(c.Open(missing, QStringLiteral("secret")), Error);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_THROW(c.Create(path, QStringLiteral("secret")), Error);
    EXPECT_THROW(c.Execute(QStringLiteral("select 1")), Error);  // closed
}

TEST_F(DbTest, SqlForms)
{
    struct Case {
        const char* sql;
        Params params;
        const char* codes;
    } cases[] = {
        {"select * from tItem where 0", {}, ""},
        {"select Code from titem where 1 and Price > ? and Qty < ?", {15, 5}, "B,C,D"},
        {"select code, price from TITEM where PRICE between ? and ? order by price desc", {20, 40}, "D,C,B"},
        {"select Code from tItem where ID in (1, 3, 5)", {}, "A,C,E"},
        {"select Code from tItem where id = '2'", {}, "B"},
        {"select Code from tItem where ID in ('4', '5')", {}, "D,E"},
        {"select Code from tItem where ID = ?", {"3"}, "C"},
        {"select top 2 Code from tItem order by ID desc", {}, "E,D"},
        {"SELECT TOP 1 id FROM tItem ORDER BY id DESC", {}, "5"},
        {"select i.Code from tItem as i where i.Qty >= ?", {4.0}, "D,E"},
    };
    for (const Case& t : cases)
        EXPECT_EQ(Column0(QString::fromUtf8(t.sql), t.params), t.codes) << t.sql;

    // Execute returns the rows changed: 1 for ID 2, then all 5. This takes B's Qty from 2 to 3 to
    // 4.
    EXPECT_EQ(c.Execute(QStringLiteral("update tItem set Qty = Qty + 1 where ID = ?"), {2}), 1);
    EXPECT_EQ(c.Execute(QStringLiteral("UPDATE TITEM SET qty=qty+1")), 5);
    EXPECT_EQ(Column0(QStringLiteral("select Qty from tItem where Code = 'B'")), "4");
    EXPECT_EQ(c.Execute(QStringLiteral("insert into tItem (Code) values (?)"), {"F"}), 1);
    EXPECT_EQ(c.LastInsertId(), 6);
    EXPECT_EQ(c.Execute(QStringLiteral("delete from tItem where Code in (?, ?)"), {"A", "F"}), 2);
    EXPECT_EQ(Column0(QStringLiteral("select Code from tItem")), "B,C,D,E");

    // A placeholder with no parameter throws rather than binding an empty value.
    EXPECT_THROW(c.Execute(QStringLiteral("update tItem set Qty = ?")), Error);  // parameter missing
    EXPECT_THROW(c.Execute(QStringLiteral("select nothing from nowhere")), Error);
}

TEST(TranslateSql, TopBecomesLimit)
{
    // The keyword is lowercased, leading spaces and the final semicolon are dropped, and TOP n
    // becomes a trailing LIMIT n. Text inside quotes, a word merely starting with top, and
    // non-select statements are left as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"select top 1 id from tSale order by id desc", "select id from tSale order by id desc limit 1"},
        {"  SELECT Top 10 * from t;", "select * from t limit 10"},
        {"select id from t where name = 'select top 1 x'", "select id from t where name = 'select top 1 x'"},
        {"select topx from t", "select topx from t"},
        {"update t set a = a + 1", "update t set a = a + 1"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TranslateSql(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(DbTest, FieldsByNameAndPosition)
{
    Recordset rs(c);
    rs.Open(QStringLiteral("select ID, Code, Name from tItem where ID > ? order by ID"), {1});
    // RecordCount gives all four rows (IDs 2 to 5) right after Open, before any stepping.
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(rs.ColumnCount(), 3);
    EXPECT_EQ(rs.ColumnName(2), "Name");
    EXPECT_EQ(rs["code"].Text(), "B");
    EXPECT_EQ(rs["CODE"].Text(), "B");
    EXPECT_EQ(rs[1].Text(), "B");
    EXPECT_EQ(rs.Fields(QStringLiteral("id")).Int(), 2);
    try {
        rs.Fields(QStringLiteral("Colour"));
        FAIL() << "unknown column accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Colour"), std::string::npos);
    }
    // Position 3 is past the three selected columns.
    EXPECT_THROW(rs.Fields(3), Error);

    long n = 0;
    for (; !rs.Eof(); rs.MoveNext())
        ++n;
    EXPECT_EQ(n, 4);
    // Once Eof is reached there is no current row, so reading a field throws.
    EXPECT_THROW(rs["Code"].Text(), Error);  // no current row

    rs.Open(QStringLiteral("select * from tItem"));  // same recordset again
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_EQ(rs.ColumnCount(), 5);
    // Row 1's Price was inserted as 10, but it reads back as a double because a column declared
    // double has REAL affinity.
    EXPECT_TRUE(rs["Price"].GetValue().IsDouble());
    EXPECT_TRUE(rs["Qty"].GetValue().IsInteger());
}

TEST_F(DbTest, AddNewOnEmptyResult)
{
    Recordset rs(c);
    rs.Open(QStringLiteral("select * from tItem where 0"));
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.ColumnCount(), 5);
    // Table() is known from the query even when it returned no rows.
    EXPECT_EQ(rs.Table(), "tItem");
    EXPECT_THROW(rs["Code"] = "X", Error);  // no row and no AddNew

    rs.AddNew();
    rs["code"] = "F";
    rs["Price"] = "12.5";  // text, stored as a number by the column type
    // Update inserts the row and reads it back. This makes the new ID 6 and the column default Qty
    // 0 visible, and leaves Name empty.
    rs.Update();
    EXPECT_FALSE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["ID"].Int(), 6);
    EXPECT_EQ(rs["Price"].GetValue(), Value(12.5));
    EXPECT_EQ(rs["Qty"].Int(), 0);  // column default read back
    EXPECT_TRUE(rs["Name"].IsEmpty());

    // A second AddNew saves the pending row first.
    rs.AddNew();
    rs["Code"] = "G";
    // The pending G row is saved as ID 7 before H begins, so H gets 8 and the Recordset holds
    // three rows.
    rs.AddNew();
    rs["Code"] = "H";
    rs.Update();
    EXPECT_EQ(rs["ID"].Int(), 8);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(Column0(QStringLiteral("select Code from tItem where ID > 5")), "F,G,H");

    // A keyed query that found nothing adds the same way.
    rs.Open(QStringLiteral("select Code, Name from tItem where Code = ?"), {"Z"});
    rs.AddNew();
    rs["Code"] = "Z";
    rs["Name"] = "Zeta";
    rs.Update();
    EXPECT_EQ(Column0(QStringLiteral("select Name from tItem where Code = 'Z'")), "Zeta");
}

TEST_F(DbTest, UpdateAndDeleteCurrentRow)
{
    Recordset rs(c);
    rs.Open(QStringLiteral("select * from tItem where Code = 'A'"));
    // Qty changes in the table while the Recordset still holds 1.
    c.Execute(QStringLiteral("update tItem set Qty = 7 where Code = 'A'"));  // behind the recordset's back
    rs["name"] = "Alpha2";
    EXPECT_EQ(rs["Name"].Text(), "Alpha2");
    rs.Update();  // writes Name only
    // Update wrote only the changed Name, so the outside Qty of 7 survives, giving "Alpha27".
    EXPECT_EQ(Column0(QStringLiteral("select Name || Qty from tItem where ID = 1")), "Alpha27");
    EXPECT_EQ(rs["Qty"].Int(), 7);  // row read back

    // Through an alias and a column list.
    rs.Open(QStringLiteral("select t.Qty from tItem t where t.ID = ?"), {2});
    rs["qty"] = 9;
    rs.Update();
    EXPECT_EQ(Column0(QStringLiteral("select Qty from tItem where ID = 2")), "9");

    rs.Open(QStringLiteral("select Code, Qty from tItem where ID in (3, 4) order by ID"));
    rs["Qty"] = 30;
    // The edit to row 3 is saved before the cursor moves. Delete then removes D, whose values stay
    // readable.
    rs.MoveNext();  // saves the pending edit
    rs.Delete();
    EXPECT_EQ(rs["Code"].Text(), "D");  // still current, but gone from the table
    EXPECT_EQ(Column0(QStringLiteral("select Code || Qty from tItem")), "A7,B9,C30,E5");

    // A join cannot be edited.
    rs.Open(QStringLiteral("select a.Code from tItem a, tSale b"));
    // With two tables there is no single table to write to, so AddNew throws.
    EXPECT_TRUE(rs.Table().isEmpty());
    EXPECT_THROW(rs.AddNew(), Error);
}

TEST_F(DbTest, ParametersAreStoredVerbatim)
{
    // The text holds quote, semicolon and comment marks. Bound as a parameter, it is stored and
    // matched as plain data.
    const QString evil = QStringLiteral("'; drop table tItem; --");
    c.Execute(QStringLiteral("insert into tItem (Code, Name) values (?, ?)"), {"X", evil});
    Recordset rs(c);
    rs.Open(QStringLiteral("select * from tItem where Name = ?"), {evil});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["Name"].Text(), evil);
    rs.AddNew();
    rs["Code"] = evil;
    rs.Update();
    EXPECT_EQ(Column0(QStringLiteral("select count(*) from tItem where Code = ?"), {evil}), "1");
    // Seven rows: the five seeded, the inserted "X" row, and the one added through the Recordset.
    EXPECT_EQ(Column0(QStringLiteral("select count(*) from tItem")), "7");
}

TEST_F(DbTest, Transactions)
{
    {
        Transaction t(c);
        EXPECT_TRUE(c.InTransaction());
        c.Execute(QStringLiteral("delete from tItem"));
    }  // rolled back
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(Column0(QStringLiteral("select count(*) from tItem")), "5");

    {
        Transaction t(c);
        c.Execute(QStringLiteral("delete from tItem where ID = 1"));
        t.Commit();
    }
    c.BeginTrans();
    EXPECT_THROW(c.BeginTrans(), Error);
    c.Execute(QStringLiteral("delete from tItem"));
    c.RollbackTrans();
    // Only the committed delete of ID 1 remains. The nested BeginTrans threw, and RollbackTrans
    // undid the delete-all.
    EXPECT_EQ(Column0(QStringLiteral("select count(*) from tItem")), "4");
}

TEST_F(DbTest, CompactKeepsServing)
{
    c.Execute(QStringLiteral("delete from tItem where ID < 4"));
    c.Compact();
    EXPECT_EQ(Column0(QStringLiteral("select Code from tItem")), "D,E");
    c.Execute(QStringLiteral("insert into tItem (Code) values ('F')"));
    EXPECT_EQ(c.LastInsertId(), 6);  // AUTOINCREMENT survives

    // Open on the already open connection reopens the file, and F shows the insert after Compact
    // was written to disk.
    c.Open(path, QStringLiteral("secret"));
    EXPECT_EQ(Column0(QStringLiteral("select Code from tItem")), "D,E,F");
}

TEST(Value, Conversions)
{
    // Doubles print with up to 15 significant digits and no exponent or trailing zeros. For
    // example, 0.1+0.2 gives "0.3", 1e15 gives sixteen digits and 1e-5 gives "0.00001".
    const std::pair<Value, const char*> texts[] = {
        {Value(), ""},        {Value(42), "42"},        {Value(12.5), "12.5"},
        {Value(100.0), "100"}, {Value(0.0), "0"},        {Value(0.1 + 0.2), "0.3"},
        {Value(-2.50), "-2.5"}, {Value(1e15), "1000000000000000"}, {Value(1e-5), "0.00001"},
        {Value(123456789.12), "123456789.12"}, {Value("abc"), "abc"},
    };
    for (const auto& [v, text] : texts)
        EXPECT_EQ(v.Text(), QString::fromUtf8(text)) << text;
    // Whole cents take a shorter way to the same text as 15 significant digits.
    for (std::int64_t c : {1LL, 5LL, 10LL, 29LL, 99LL, 101LL, 12345LL, 999999999999LL, 123456789012345LL,
                           999999999999999LL, 1000000000000000LL}) {
        for (std::int64_t s : {c, -c}) {
            // For example, s = -29 gives v = -0.29, whose Text must match QString::number(-0.29,
            // 'g', 15), that is "-0.29".
            const double v = double(s) / 100;
            EXPECT_EQ(Value(v).Text(), QString::number(v, 'g', 15)) << s;
        }
    }
    for (std::int64_t c = -100000; c <= 100000; c += 7)
        ASSERT_EQ(Value(double(c) / 100).Text(), QString::number(double(c) / 100, 'g', 15)) << c;

    const std::pair<Value, std::int64_t> ints[] = {
        {Value(2.5), 2}, {Value(3.5), 4}, {Value(-2.5), -2}, {Value(2.6), 3}, {Value("12"), 12},
        {Value("12.5"), 12}, {Value(" 7 "), 7}, {Value("x"), 0}, {Value(), 0},
    };
    for (const auto& [v, n] : ints)
        EXPECT_EQ(v.Int(), n) << v.Text().toStdString();

    EXPECT_EQ(Value("12.5").Double(), 12.5);
    EXPECT_EQ(Value("x").Double(), 0);
    EXPECT_EQ(Value(3).Double(), 3);
}

// AppendText writes onto what is there the very text Text gives: the sign in its place,
// whole cents and other doubles alike, nothing written twice.
TEST(Value, AppendTextWritesWhatTextGives)
{
    using Double = std::numeric_limits<double>;
    // The values include -0.0, the lowest int64, NaN, both infinities and non-ASCII text. Each is
    // appended to a non-empty prefix, so any overwrite or doubled sign would show.
    const Value values[] = {
        Value(),           Value(0),          Value(-0.0),           Value(7),
        Value(std::numeric_limits<std::int64_t>::min()),           Value(12.5),
        Value(-0.05),      Value(-2.5),       Value(99.99),          Value(100.0),
        Value(1e15),       Value(-1e15),      Value(0.1 + 0.2),      Value(1e-5),
        Value(1.0 / 3),    Value(1e300),      Value(-1e-300),        Value(Double::quiet_NaN()),
        Value(Double::infinity()),            Value(-Double::infinity()),
        Value("abc"),      Value(""),         Value("中文"),
    };
    for (const Value& v : values) {
        QString out = QStringLiteral("前");
        v.AppendText(out);
        EXPECT_EQ(out, QStringLiteral("前") + v.Text()) << v.Text().toStdString();
    }
}

}  // namespace
