// A closed connection, one statement per text, and a transaction the engine ends.
#include "DbFixture.h"

#include <QFile>

#include <sqlite3.h>

#include <functional>
#include <optional>

namespace {

// A Recordset that is still stepping and a Transaction are both begun before Close. Every call
// below, including those on these older objects, must then throw Error with exactly "database is
// not open".
TEST_F(DbTest, EveryCallWhileClosedIsAClearError)
{
    Recordset open(c);
    open.Open("select Code from tItem order by ID");  // still stepping when the connection closes
    // The Transaction sits in an optional so the test can destroy it at a chosen point, with reset
    // further down, after a new transaction has begun.
    std::optional<Transaction> t(std::in_place, c);
    c.Close();
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Execute", [&] { c.Execute("delete from tItem"); }},
        {"Scalar", [&] { c.Scalar("select 1"); }},
        {"Exists", [&] { c.Exists("select 1"); }},
        {"ExecuteScript", [&] { c.ExecuteScript("select 1;"); }},
        {"BeginTrans", [&] { c.BeginTrans(); }},
        {"CommitTrans", [&] { c.CommitTrans(); }},
        {"RollbackTrans", [&] { c.RollbackTrans(); }},
        {"Compact", [&] { c.Compact(); }},
        {"Transaction", [&] { Transaction t2(c); }},
        {"Commit", [&] { t->Commit(); }},
        {"Open", [&] { Recordset rs(c); rs.Open("select 1"); }},
        {"Eof", [&] { open.Eof(); }},
        {"MoveNext", [&] { open.MoveNext(); }},
        {"Field", [&] { open["Code"].Text(); }},
        {"RecordCount", [&] { open.RecordCount(); }},
        {"AddNew", [&] { open.AddNew(); }},
    };
    // A call that returns normally records a failure naming it. An exception of any other type
    // escapes the catch and fails the whole test.
    for (const auto& [name, call] : calls) {
        try {
            call();
            ADD_FAILURE() << name << " did not throw";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "database is not open") << name;
        }
    }
    // Close also ended the transaction that t began.
    EXPECT_FALSE(c.InTransaction());

    // A reopen that fails leaves it closed; the old file opens after.
    QFile junk(dir.filePath("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' is not a database, so Open must throw and leave the connection closed
    // rather than half open.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_THROW(c.Open(junk.fileName(), "secret"), Error);
    EXPECT_FALSE(c.IsOpen());
    EXPECT_THROW(c.Scalar("select 1"), Error);
    c.Open(path, "secret");

    // What was begun before the close stays void and leaves the new connection alone.
    EXPECT_THROW(open.MoveNext(), Error);
    // The old Recordset and t belong to the closed session, so both still throw after the reopen.
    EXPECT_THROW(t->Commit(), Error);
    c.BeginTrans();
    c.Execute("insert into tItem (Code) values ('N')");
    // Destroying t here must not roll back or end the transaction begun just above on the reopened
    // connection.
    t.reset();
    EXPECT_TRUE(c.InTransaction());
    c.CommitTrans();
    open.Open("select Code from tItem");
    // Six rows: the five seeded ones plus 'N', committed after t was gone.
    EXPECT_EQ(open.RecordCount(), 6);
}

TEST_F(DbTest, OneStatementPerText)
{
    // Each text holds two statements. Execute, Scalar, Exists and Recordset::Open must each reject
    // it whole. The check after the loop proves that no part ran, since the count is still 5 and
    // the Qty sum still 15.
    const char* texts[] = {
        "delete from tItem where ID = 1; delete from tItem",
        "select 1; delete from tItem",
        "select * from tItem; delete from tItem",
        "select top 1 * from tItem; delete from tItem",
        "update tItem set Qty = 0; select 1",
    };
    for (const char* sql : texts) {
        try {
            c.Execute(sql);
            ADD_FAILURE() << sql;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("more than one statement"), std::string::npos) << e.what();
        }
        EXPECT_THROW(c.Scalar(sql), Error) << sql;
        EXPECT_THROW(c.Exists(sql), Error) << sql;
        Recordset rs(c);
        EXPECT_THROW(rs.Open(sql), Error) << sql;
    }
    EXPECT_EQ(Column0("select count(*) || '/' || sum(Qty) from tItem"), "5/15");

    // A closing semicolon or comment is no second statement; a script may hold several.
    EXPECT_EQ(c.Scalar("select count(*) from tItem; -- all").Int(), 5);
    // The trailing semicolon and newline pass, and Execute returns the one row matched.
    EXPECT_EQ(c.Execute("update tItem set Qty = Qty where ID = 1;\n"), 1);
    c.ExecuteScript("update tItem set Qty = 7 where ID = 1; update tItem set Qty = 8 where ID = 2;");
    EXPECT_EQ(Column0("select Qty from tItem where ID < 3"), "7,8");
}

TEST_F(DbTest, ATransactionTheEngineEndedCommitsNothingAfter)
{
    c.ExecuteScript("create unique index ixCode on tItem (Code)");
    sqlite3* h = c.handle();
    const QString big(20000, 'y');
    // fullDisk caps max_page_count at the current page count, so any write that needs a new page
    // fails. roomyDisk lifts the cap through the raw handle, since the Connection is expected to
    // refuse every statement once the failure has happened.
    auto fullDisk = [&] {
        c.Execute(QStringLiteral("pragma max_page_count = %1").arg(c.Scalar("pragma page_count").Int()));
    };
    auto roomyDisk = [&] { sqlite3_exec(h, "pragma max_page_count = 1073741823", nullptr, nullptr, nullptr); };
    struct Case {
        const char* name;
        std::function<void()> fault;
        QString failing;
        Params params;
        std::function<void()> heal;
    };
    const Case cases[] = {
        // The engine undoes the one statement (many rows, may abort) and leaves the
        // transaction open.
        {"disk full, one statement", fullDisk, "update tItem set Code = Code || ?", {big}, roomyDisk},
        // The engine rolls the whole transaction back.
        {"disk full, transaction", fullDisk, "insert into tItem (Code, Name) values ('Y', ?)", {big}, roomyDisk},
        {"interrupt", [&] { sqlite3_progress_handler(h, 1, [](void*) { return 1; }, nullptr); },
         "update tItem set Qty = 0", {}, [&] { sqlite3_progress_handler(h, 0, nullptr, nullptr); }},
        {"conflict rollback", [] {}, "insert or rollback into tItem (ID, Code) values (1, 'Y')", {}, [] {}},
    };
    // In each case the failure may leave the engine's transaction open or rolled back. Either way,
    // the Connection must then refuse further statements and the Commit, so the earlier 'X' insert
    // can never be committed.
    for (const Case& k : cases) {
        {
            Transaction t(c);
            c.Execute("insert into tItem (Code) values ('X')");
            k.fault();
            EXPECT_THROW(c.Execute(k.failing, k.params), Error) << k.name;
            k.heal();
            EXPECT_THROW(c.Execute("insert into tItem (Code) values ('Z')"), Error) << k.name;
            EXPECT_THROW(c.Scalar("select count(*) from tItem"), Error) << k.name;
            EXPECT_THROW(t.Commit(), Error) << k.name;
        }  // rolls back without throwing
        // Leaving the scope rolled back without throwing. The seeded rows are unchanged, and the
        // update returning 1 shows the connection works again.
        EXPECT_FALSE(c.InTransaction()) << k.name;
        EXPECT_EQ(Column0("select group_concat(Code || Qty) from tItem"), "A1,B2,C3,D4,E5") << k.name;
        EXPECT_EQ(c.Execute("update tItem set Qty = Qty where ID = 1"), 1) << k.name;
    }
}

}  // namespace
