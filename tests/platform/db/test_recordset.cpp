// Reading row by row, what can be edited, and editing while rows remain.
#include "DbFixture.h"

#include <sqlite3.h>

namespace {

// tick(x) returns x and counts the rows the engine has produced.
class ReadingTest : public DbTest {
protected:
    // Runs the base set-up before using c.handle(), so that "tick" is registered on the connection
    // the fixture has just prepared.
    void SetUp() override
    {
        DbTest::SetUp();
        // Registers a one-argument scalar function: xFunc is the lambda, and xStep and xFinal are
        // null. The user-data pointer is &ticks, so every evaluation of tick() in any query on
        // this connection counts here.
        sqlite3_create_function(
            c.handle(), "tick", 1, SQLITE_UTF8, &ticks,
            [](sqlite3_context* ctx, int, sqlite3_value** v) {
                // sqlite3_user_data hands back the &ticks passed at registration. Each row the
                // engine produces for tick(Code) adds one.
                ++*static_cast<int*>(sqlite3_user_data(ctx));
                // Returns the argument unchanged, so the column reads exactly as Code would.
                sqlite3_result_value(ctx, v[0]);
            },
            nullptr, nullptr);
    }
    // Counts rows produced so far. The test sets it back to zero when it wants to measure a single
    // query.
    int ticks = 0;
};

TEST_F(ReadingTest, RowsAreReadAsMoveNextAdvances)
{
    Recordset rs(c);
    // Opening already steps to the first row, which is why ticks is 1 before any MoveNext.
    rs.Open("select tick(Code) from tItem order by ID");
    EXPECT_EQ(ticks, 1);
    rs.MoveNext();
    EXPECT_EQ(rs[0].Text(), "B");
    EXPECT_EQ(ticks, 2);
    // Worked count: the cursor sits on B (2 ticks). Counting produces C, D and E, which brings
    // ticks to 5 and equals the 5 rows A to E.
    EXPECT_EQ(rs.RecordCount(), 5);  // reads the rest ahead
    EXPECT_EQ(ticks, 5);
    QStringList rest;
    // The loop starts from the current row B, not A. Every row it visits was read ahead already,
    // so no further ticks occur.
    for (; !rs.Eof(); rs.MoveNext())
        rest << rs[0].Text();
    EXPECT_EQ(rest, (QStringList{"B", "C", "D", "E"}));
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_EQ(ticks, 5);

    // Reset so that only the Column0 query below is measured.
    ticks = 0;
    EXPECT_EQ(Column0("select tick(Code) from tItem"), "A,B,C,D,E");
    EXPECT_EQ(ticks, 5);  // a loop that never asks for the count reads each row once
}

// AppendText writes what Text gives, whether the row is read from the statement, from the
// rows read ahead or from a pending edit.
TEST_F(DbTest, AppendTextWritesWhatTextGives)
{
    // Covers text with Chinese characters, hex blob literals, the empty string, null, a large
    // negative integer and several reals. Each is read both as text and as its own stored type.
    const char* values[] = {"'Alpha'", "'中文名称'", "'abc中'", "x'EFBBBF616263'", "x'61EFBBBF'", "x'C328FF'",
                            "x'616263E4B8'", "''", "null", "42", "-9007199254740993", "20.5", "100.0", "0.1"};
    for (const char* v : values) {
        // Selects each literal twice (cast to text and as is), plus the integer ID. The filter ID
        // <= 2 gives two rows, so both the first row and a row reached by MoveNext are checked.
        const QString sql = QStringLiteral("select cast(%1 as text), %1, ID from tItem where ID <= 2").arg(QLatin1String(v));
        // With ahead false the fields come straight from the statement. With ahead true,
        // RecordCount first reads every row ahead, so the same checks run against buffered rows.
        for (const bool ahead : {false, true}) {
            Recordset rs(c);
            rs.Open(sql);
            if (ahead)
                rs.RecordCount();
            for (; !rs.Eof(); rs.MoveNext())
                for (int col = 0; col < 3; ++col) {
                    // A non-empty prefix shows that AppendText appends to the string rather than
                    // replacing it.
                    QString out = QStringLiteral("pre");
                    rs[col].AppendText(out);
                    EXPECT_EQ(out, QStringLiteral("pre") + rs[col].Text()) << v << " column " << col << " ahead " << ahead;
                }
        }
    }
    Recordset rs(c);
    rs.Open("select Code, Qty from tItem where ID=1");
    // The assignment is held as a pending edit with no Update, so AppendText has to report the
    // edited value rather than the stored one.
    rs["Code"] = QStringLiteral("改");  // pending
    QString out;
    rs["Code"].AppendText(out);
    rs["Qty"].AppendText(out);
    // The first part comes from the pending edit and the "1" is Qty as stored for ID 1.
    EXPECT_EQ(out, QStringLiteral("改1"));
}

TEST_F(DbTest, OnlyAPlainSelectOfOneTableIsEditable)
{
    // Adds a view, an ordinary table, a WITHOUT ROWID table and one tSale row, so that every join
    // case below has rows to return.
    c.ExecuteScript(R"(
        create view vItem as select * from tItem;
        create table tNote (Key text, Value text);
        create table tKeyed (K text primary key, V text) without rowid;
        insert into tNote values ('k', 'v');
        insert into tKeyed values ('k', 'v');
        insert into tSale (Date1, Amount) values ('2024-3-1', 5);
    )");
    // One editable case: the query, the table Table() must name, and a column to write through the
    // recordset.
    struct Editable {
        const char* sql;
        const char* table;
        const char* column;
    };
    // The forms that stay editable: names in any letter case, an alias with or without "as", a
    // subquery only in the where clause, the "top 1" form, quoted and bracketed names, and
    // comments whose text mentions from and join.
    const Editable editable[] = {
        {"select * from tItem where ID = 2", "tItem", "Name"},
        {"SELECT code, QTY FROM TITEM WHERE id = 2", "tItem", "CODE"},
        {"select i.Code from tItem as i where i.ID = 2", "tItem", "Code"},
        {"select Code from tItem i where ID in (select ID from tItem where Qty = 2)", "tItem", "Code"},
        {"select top 1 * from tItem where ID >= 2 order by ID", "tItem", "Price"},
        {"select \"Code\" from [tItem] /* from a, b */ where ID = 2 -- join", "tItem", "code"},
        {"select * from tNote", "tNote", "Value"},
    };
    int n = 0;
    // Each case writes a distinct mark (E1, E2, …) and then searches the table for it, so a write
    // that lands on the wrong table or column fails.
    for (const auto& [sql, table, column] : editable) {
        Recordset rs(c);
        rs.Open(sql);
        EXPECT_EQ(rs.Table(), table) << sql;
        const QString mark = QStringLiteral("E%1").arg(++n);
        rs[column] = mark;
        rs.Update();
        EXPECT_TRUE(c.Exists(QStringLiteral("select 1 from %1 where %2 = ?").arg(table, column), {mark})) << sql;
    }

    // Read-only forms: aggregates, computed columns, scalar subqueries in the column list, every
    // kind of join, compound selects, a derived table, distinct, group by with or without having,
    // a view, and a table without rowid.
    const char* readOnly[] = {
        "select count(*) from tItem",
        "select max(Price) as Price from tItem",
        "select Code, Price * 2 from tItem",
        "select Code, (select max(ID) from tSale) from tItem",
        "select a.Code from tItem a, tSale b",
        "select a.Code from tItem a join tSale b on b.ID = a.ID",
        "select a.Code from tItem a left join tSale b on b.ID = a.ID",
        "select Code from tItem natural join tSale",
        "select Code from tItem union select Date1 from tSale",
        "select Code from tItem where ID = 1 union all select Code from tItem where ID = 2",
        "select Code from (select * from tItem)",
        "select distinct Code from tItem",
        "select Code from tItem group by Code",
        "select Code from tItem where ID in (1, 2) group by Code having count(*) > 0",
        "select Code from vItem",
        "select K from tKeyed",
    };
    // Snapshot of every Code and Qty, compared after the loop to show that no refused edit reached
    // the table.
    const QString before = Column0("select group_concat(Code || Qty) from tItem");
    for (const char* sql : readOnly) {
        Recordset rs(c);
        rs.Open(sql);
        // Requires a current row, so any error below comes from the query being read-only and not
        // from an empty result.
        ASSERT_FALSE(rs.Eof()) << sql;
        EXPECT_TRUE(rs.Table().isEmpty()) << sql;
        // AddNew must throw Error, and the message must contain "cannot be edited".
        try {
            rs.AddNew();
            ADD_FAILURE() << "AddNew on " << sql;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("cannot be edited"), std::string::npos) << e.what();
        }
        // Assigning a field and deleting are refused in the same way.
        EXPECT_THROW(rs[0] = "x", Error) << sql;
        EXPECT_THROW(rs.Delete(), Error) << sql;
    }
    EXPECT_EQ(Column0("select group_concat(Code || Qty) from tItem"), before);
    // The tNote case above updated its row in place, so the table still holds a single row.
    EXPECT_EQ(Column0("select count(*) from tNote"), "1");
}

TEST_F(DbTest, EditingWhileRowsRemainKeepsTheOpenedResult)
{
    // The index lets "order by Qty" be read through it, so a row whose Qty grows during the loop
    // could turn up again further along.
    c.ExecuteScript("create index ixQty on tItem (Qty)");
    Recordset rs(c);
    QStringList seen;
    // The bound of 10 ends the loop if moved rows were read again. Each pass adds 10 to the
    // current row's Qty, and seeing ABCDE exactly once shows the result keeps the rows it was
    // opened with.
    for (rs.Open("select Code from tItem order by Qty"); !rs.Eof() && seen.size() < 10; rs.MoveNext()) {
        seen << rs[0].Text();
        c.Execute("update tItem set Qty = Qty + 10 where Code = ?", {rs[0].Text()});  // moves it last
    }
    EXPECT_EQ(seen.join(""), "ABCDE");
    // Puts the Qty values back for the next part.
    c.Execute("update tItem set Qty = Qty - 10");

    seen.clear();
    rs.Open("select * from tItem where Qty > 0 order by Qty");
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs["Code"].Text();
        seen << code;
        // A's new Qty of 99 would place it at the end of the Qty index. The updated value is
        // readable on the current row at once.
        if (code == "A") {  // moves to the end of the index being read
            rs["Qty"] = 99;
            rs.Update();
            EXPECT_EQ(rs["Qty"].Int(), 99);
        } else if (code == "B") {
            // After Delete, the deleted row's fields still read as they were.
            rs.Delete();
            EXPECT_EQ(rs["Name"].Text(), "Beta");
        } else if (code == "C") {
            c.Execute("insert into tItem (Code, Qty) values ('F', 3)");  // not in the opened result
        } else if (code == "D") {
            rs["Name"] = "Delta2";  // saved by MoveNext
        }
    }
    // F is not visited and B still counts, so the count stays at the 5 rows first opened.
    EXPECT_EQ(seen, (QStringList{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(rs.RecordCount(), 5);
    // Worked result by ID: A was updated to 99, B is gone, C, D and E keep 3, 4 and 5, and the
    // inserted F holds 3.
    EXPECT_EQ(Column0("select Code || Qty from tItem order by ID"), "A99,C3,D4,E5,F3");
    EXPECT_EQ(Column0("select Name from tItem where Code = 'D'"), "Delta2");

    // AddNew on an exhausted result: the new row goes last and is current.
    rs.AddNew();
    // AddNew was called after the loop had already reached Eof.
    rs["Code"] = "G";
    rs.Update();
    EXPECT_FALSE(rs.Eof());
    // Worked key: tItem held IDs 1 to 5 and F took 6, so G takes 7. Qty was never set here and
    // reads back 0.
    EXPECT_EQ(rs["ID"].Int(), 7);
    EXPECT_EQ(rs["Qty"].Int(), 0);
    // The six rows are the five opened ones plus the row just added. A further MoveNext passes the
    // new row and reaches Eof.
    EXPECT_EQ(rs.RecordCount(), 6);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());

    // The same text opened again inside a loop over it.
    const QString sql = "select Code from tItem order by ID";
    QStringList outer;
    // Outer and inner recordsets open the same text. Because B was deleted, the rows by ID are A,
    // C, D, E, F, G, so inner's second row is always C while outer still walks all six.
    for (rs.Open(sql); !rs.Eof(); rs.MoveNext()) {
        Recordset inner(c);
        inner.Open(sql);
        inner.MoveNext();
        outer << rs[0].Text() + inner[0].Text();
    }
    EXPECT_EQ(outer.join(","), "AC,CC,DC,EC,FC,GC");
}

TEST_F(DbTest, AddedRowsTakeOneStatementEach)
{
    int statements = 0;
    // SQLITE_TRACE_STMT calls back as each statement starts to run. The counter is passed as the
    // context pointer.
    sqlite3_trace_v2(
        c.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* n, void*, void*) {
            ++*static_cast<int*>(n);
            return 0;
        },
        &statements);
    Recordset rs(c);
    // "where 0" yields no rows but keeps tSale's columns, so rows can be added into it.
    rs.Open("select * from tSale where 0");
    // Reset after Open, so only the statements run by the three additions are counted.
    statements = 0;
    for (int i = 1; i <= 3; ++i) {
        rs.AddNew();
        rs["Date1"] = "2024-3-15";
        // The lower-case name still resolves to the Amount column. The value is given as text.
        rs["amount"] = "12.5";
        rs.Update();
        // The new key is readable right after Update, yet the count below shows no extra statement
        // was run to fetch it.
        EXPECT_EQ(rs["ID"].Int(), i);
    }
    EXPECT_EQ(statements, 3);
    // Reading the stored value runs one more statement, and Amount comes back as the real 12.5
    // rather than the text that was assigned.
    EXPECT_EQ(rs["Amount"].GetValue(), Value(12.5));  // read back, as the column's type stored it
    EXPECT_EQ(statements, 4);
    // Removes the callback, which points at a local int that goes out of scope when the test ends.
    sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr);
}

TEST_F(DbTest, StatementsAreKeptPerTextUntilClose)
{
    const int kept = c.CachedStatements();
    // Three distinct texts, each run three times.
    for (int i = 0; i < 3; ++i) {
        c.Execute("update tItem set Qty = Qty + 1 where ID = ?", {1});
        c.Scalar("select Qty from tItem where ID = ?", {1});
        Column0("select top 2 Code from tItem");
    }
    // Only one kept statement is added per text, not one per run.
    EXPECT_EQ(c.CachedStatements(), kept + 3);
    // Three increments leave Qty at 4, so the row with ID 1 started with Qty 1.
    EXPECT_EQ(c.Scalar("select Qty from tItem where ID = ?", {1}).Int(), 4);

    // A schema change drops what was worked out for a text.
    Recordset rs(c);
    rs.Open("select * from tItem");
    EXPECT_EQ(rs.ColumnCount(), 5);
    // Adding a column must take effect on the next Open of the same text, whether the change
    // arrives through Execute or ExecuteScript.
    c.Execute("alter table tItem add column Note text");
    rs.Open("select * from tItem");
    EXPECT_EQ(rs.ColumnCount(), 6);
    EXPECT_EQ(rs.ColumnName(5), "Note");
    c.ExecuteScript("alter table tItem add column Note2 text;");
    rs.Open("select * from tItem");
    EXPECT_EQ(rs.ColumnCount(), 7);
    rs.Close();

    // Closing the connection drops every kept statement.
    c.Close();
    EXPECT_EQ(c.CachedStatements(), 0);
}

}  // namespace
