/*
 * Checks the schema a new program database gets: ten t-tables, the shipped settings rows, the
 * picture folder, the fixed column order of tTongJi, the refusal to overwrite, the keyed open, and
 * the day-number helpers that turn 'Y-M-D' text into a number with an index behind it. It also
 * checks that a bare connection without the program's extras can read and write the file, and that
 * record ids grow past 16 bits.
 */
#include "support/AppFixture.h"

#include "core/DateSql.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/modMD5.h"

#include <QFile>
#include <QFileInfo>

namespace {

using SchemaTest = AppTest;

TEST_F(SchemaTest, TenTablesAndShippedSettings)
{
    EXPECT_EQ(Scalar("select count(*) from sqlite_master where type='table' and name like 't%'"), "10");
    // The shipped administrator password is stored as the MD5String of 888888.
    EXPECT_EQ(Scalar("select Value from tSetting where key='admin'"), MD5String("888888"));
    EXPECT_FALSE(Scalar("select Value from tSetting where key='shoepinpai'").isEmpty());
    EXPECT_FALSE(Scalar("select Value from tSetting where key='shoesize'").isEmpty());
    // The last-login row is not shipped; ReadLoginChoices creates it later.
    EXPECT_TRUE(Scalar("select count(*) from tSetting where key='preuserlogin'") == "0");
    EXPECT_TRUE(QFileInfo(AppFile("DB\\Pic\\")).isDir());
}

TEST_F(SchemaTest, DailyFiguresColumnOrder)
{
    db::Recordset rs(gDB);
    rs.Open("select * from tTongJi where 0");
    const QStringList expected = {"Date1",         "nCount",  "nCommCount", "nMemberCount",
                                  "nInCome",       "nMemberInCome", "nCommInCome", "nMembers",
                                  "nMemberCost",   "nReturn", "nReturnMoney", "nCash"};
    // Columns are compared by position and without regard to case, so both their order and their
    // count are fixed.
    ASSERT_EQ(rs.ColumnCount(), expected.size());
    for (int i = 0; i < rs.ColumnCount(); ++i)
        EXPECT_EQ(rs.ColumnName(i).toLower(), expected[i].toLower());
}

TEST_F(SchemaTest, RefusesToOverwriteAndNeedsThePassword)
{
    QString error;
    EXPECT_FALSE(CreateProgramDatabase(gAppPath, &error));
    // Changing only the case of the names must still count as an existing database.
    QFile::rename(gAppPath + "DB/DB.qmd", gAppPath + "DB/db.QMD");
    EXPECT_FALSE(CreateProgramDatabase(gAppPath, &error));

    AppSettings s;
    ASSERT_TRUE(LoadSettings(SettingsFile(), s));
    db::Connection c;
    // Neither a wrong key nor an empty one opens the file; AppFile finds it with a backslash path
    // and other letter case.
    EXPECT_THROW(c.Open(AppFile("db\\DB.qmd"), "12345678"), db::Error);
    EXPECT_THROW(c.Open(AppFile("db\\DB.qmd"), ""), db::Error);
    c.Open(AppFile("db\\DB.qmd"), s.dbPassword);
    EXPECT_TRUE(c.IsOpen());
}

TEST_F(SchemaTest, DateRangesAndOrderByDayNumberUseAnIndex)
{
    const char* days[] = {"2024-3-5", "2024-3-12", "2024-9-1", "2024-9-30", "2024-10-1", "2024-2-29", "2023-12-31"};
    for (const char* d : days)
        gDB.Execute("insert into tSale (Date1, nValue) values (?, 1)", {d});
    // DayOf turns Date1 into a number, so ranges compare by day and not as text, where '2024-10-1'
    // would sort before '2024-9-1'.
    const QString range = "select count(*) from tSale where " + DayOf() + " between ? and ?";
    struct Case {
        const char* from;
        const char* to;
        const char* count;
    };
    const Case cases[] = {
        {"2024-3-0", "2024-3-32", "2"},  {"2024-9-0", "2024-9-32", "2"}, {"2024-3-5", "2024-3-12", "2"},
        {"2024-2-29", "2024-3-5", "2"},  {"2024-1-0", "2024-12-32", "6"}, {"2024-2-30", "2024-2-31", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scalar(range, {DayNumber(c.from), DayNumber(c.to)}), c.count) << c.from << " " << c.to;
    EXPECT_EQ(Scalar("select Date1 from tSale order by " + DayOf() + " desc"), "2024-10-1");
    EXPECT_EQ(Scalar("select Date1 from tSale order by " + DayOf()), "2023-12-31");
    EXPECT_EQ(Scalar("select count(*) from tSale where Date1 = '2024-3-5'"), "1");
    EXPECT_EQ(DayNumber("2024-3-0"), 20240300);
    // Text that is not a valid Y-M-D date gives 0.
    EXPECT_EQ(DayNumber("2024-13"), 0);
    db::Recordset rs(gDB);
    rs.Open("explain query plan " + range, {DayNumber("2024-3-0"), DayNumber("2024-3-32")});
    QString plan;
    for (; !rs.Eof(); rs.MoveNext())
        plan += rs["detail"].Text();
    // The query plan must name the expression index, so these ranges are not full scans.
    EXPECT_TRUE(plan.contains("ix_tSale_Day")) << plan.toStdString();
}

TEST_F(SchemaTest, StockToolsReadWriteAndCheckTheFile)
{
    // No custom collation or function: a bare engine connection keyed with the password
    // checks the file, inserts a dated row and orders by date.
    gDB.Close();
    db::Connection bare;
    bare.Open(DatabaseFile(), ReadAppSettings().dbPassword);
    EXPECT_EQ(bare.Scalar("pragma integrity_check").Text(), "ok");
    // The inserted row and the order by Date1 work without any program collation or function on
    // the connection.
    bare.Execute("insert into tLog (UserName, Date1) values ('x', '2024-3-5')");
    EXPECT_EQ(bare.Scalar("select Date1 from tLog order by Date1").Text(), "2024-3-5");
}

TEST_F(SchemaTest, IdsIncreasePast16Bits)
{
    // 40000 is above 32767, the largest signed 16-bit value.
    gDB.Execute("insert into tSale (ID, Date1) values (40000, '2024-1-1')");
    db::Recordset rs(gDB);
    rs.Open("select * from tSale where 0");
    rs.AddNew();
    rs["Date1"] = "2024-1-2";
    rs.Update();
    // The new row gets the next id, 40001, and the recordset reads it back after Update.
    EXPECT_EQ(rs["ID"].Int(), 40001);
    EXPECT_EQ(Scalar("select top 1 id from tSale order by id desc"), "40001");
}

}  // namespace
