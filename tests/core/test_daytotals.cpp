/*
 * Tests the day totals. DayFigures accumulates a day's sales, returns and member fees in
 * cent-exact amounts. CountDay rebuilds the figures from the day's rows. SaveTongJi writes one
 * kind's columns into the day's tTongJi row inside the caller's transaction. PublishDayTotals
 * hands figures to the listener. Today and TodayKey give the current day and its row key, and
 * SetNow moves the clock.
 */
#include "support/AppFixture.h"

#include "core/Convert.h"
#include "core/DayTotals.h"

namespace {

class DayTotalsTest : public AppTest {
protected:
    // Joins all eleven columns of the day's row with '/': counts, incomes, members and cost,
    // returns and money, then cash.
    QString Row(const QString& key)
    {
        return Scalar("select nCount||'/'||nMemberCount||'/'||nCommCount||'/'||nInCome||'/'||nMemberInCome||'/'||"
                      "nCommInCome||'/'||nMembers||'/'||nMemberCost||'/'||nReturn||'/'||nReturnMoney||'/'||nCash "
                      "from tTongJi where Date1=?",
                      {key});
    }
};

TEST_F(DayTotalsTest, AmountsAddToTheCentWithoutResidue)
{
    DayFigures f;
    // Two sales and the same two returns bring cash back to exactly 0, with no floating-point
    // residue.
    f.AddSaleLine(12.7, false);
    f.AddSaleLine(35.6, true);
    f.AddReturnLine(12.7);
    f.AddReturnLine(35.6);
    EXPECT_EQ(FormatAmount(f.nCash), "0");
    EXPECT_EQ(FormatAmount(f.nInCome), "48.3");
    EXPECT_EQ(FormatAmount(f.nReturnMoney), "48.3");
    double sum = 0;
    for (int i = 0; i < 10; ++i)
        sum = AddCents(sum, 0.1);
    EXPECT_EQ(FormatAmount(sum), "1");
    EXPECT_EQ(FormatAmount(AddCents(0, 0.125)), "0.13");  // an amount below the cent is taken to the cent
    EXPECT_EQ(FormatAmount(AddCents(-0.1, -0.2)), "-0.3");
}

TEST_F(DayTotalsTest, CountDayReadsOnlyThatDay)
{
    const QString today = TodayKey();
    // There are two sales, one with a member code, and a return of 30 stored as -30. Cash is 100.2
    // income plus 130 in member fees minus 30 returned, which is 200.2. The row on another day is
    // ignored.
    gDB.Execute("insert into tSaleGoods (Price, CustomBarCode, nType, Date1) values (100, 'M1', 0, ?)", {today});
    gDB.Execute("insert into tSaleGoods (Price, CustomBarCode, nType, Date1) values (-30, 'M1', 1, ?)", {today});
    gDB.Execute("insert into tSaleGoods (Price, nType, Date1) values (0.2, 0, ?)", {today});
    gDB.Execute("insert into tSaleGoods (Price, nType, Date1) values (999, 0, '2024-3-14')");
    gDB.Execute("insert into tCustomer (BarCode, Cost, Date1) values ('M1', 50, ?)", {today});
    gDB.Execute("insert into tMemberCost (BarCode, Cost, Date1) values ('M2', 80, ?)", {today});
    const DayFigures f = CountDay(Today());
    EXPECT_EQ(f.day, QDate(2024, 3, 15));
    EXPECT_EQ(f.nCount, 2);
    EXPECT_EQ(f.nMemberCount, 1);
    EXPECT_EQ(f.nCommCount, 1);
    EXPECT_EQ(FormatAmount(f.nInCome), "100.2");
    EXPECT_EQ(f.nReturn, 1);
    EXPECT_EQ(FormatAmount(f.nReturnMoney), "30");
    EXPECT_EQ(f.nMembers, 2);
    EXPECT_EQ(FormatAmount(f.nMemberCost), "130");
    EXPECT_EQ(FormatAmount(f.nCash), "200.2");
}

TEST_F(DayTotalsTest, MemberFiguresAreWhatTheDaysRowBooked)
{
    // A card edited today and a renewal: the card's Date1 and Cost no longer tell what
    // was booked, so they count only while the day has no row.
    const QString today = TodayKey();
    gDB.Execute("insert into tSaleGoods (Price, nType, Date1) values (10, 0, ?)", {today});
    gDB.Execute("insert into tCustomer (BarCode, Cost, Date1) values ('M1', 50, ?)", {today});
    gDB.Execute("insert into tMemberCost (BarCode, Cost, Date1) values ('M2', 80, ?)", {today});
    {
        db::Transaction t(gDB);
        AddTodayTongJi();  // the main window's opening makes the row from the day's rows
        t.Commit();
    }
    // The new row shows 1 plain sale of 10, 2 members paying 130, and cash of 140.
    EXPECT_EQ(Row(today), "1/0/1/10.0/0.0/10.0/2/130.0/0/0.0/140.0");

    // Once the day's row exists, member figures come from it. After setting it to 1 member and
    // 20.5, cash is 10 + 20.5 = 30.5.
    gDB.Execute("update tTongJi set nMembers=1, nMemberCost=20.5 where Date1=?", {today});
    const DayFigures f = CountDay(Today());
    EXPECT_EQ(f.nMembers, 1);
    EXPECT_EQ(FormatAmount(f.nMemberCost), "20.5");
    EXPECT_EQ(FormatAmount(f.nCash), "30.5");
    EXPECT_EQ(f.nCount, 1);
    RecountToday();
    // RecountToday publishes the same figures that CountDay gives and rewrites the row with them.
    EXPECT_EQ(DayTotals(), f);
    EXPECT_EQ(Row(today), "1/0/1/10.0/0.0/10.0/1/20.5/0/0.0/30.5");
}

TEST_F(DayTotalsTest, SaveWritesOnlyTheKindsColumns)
{
    DayFigures f;
    f.day = Today();
    // A member sale of 10, a return of 4 and a new-card fee of 50 give cash of 10 + 50 - 4 = 56.
    // Every save writes cash, but each one writes only its own kind's other columns.
    f.AddSaleLine(10, true);
    f.AddReturnLine(4);
    f.AddMemberFee(50, true);
    struct Case {
        FigureKind kind;
        const char* row;
    };
    const Case cases[] = {
        {FigureKind::Sale, "1/1/0/10.0/10.0/0.0/0/0.0/0/0.0/56.0"},
        {FigureKind::Return, "1/1/0/10.0/10.0/0.0/0/0.0/1/4.0/56.0"},
        {FigureKind::Member, "1/1/0/10.0/10.0/0.0/1/50.0/1/4.0/56.0"},
    };
    for (const Case& c : cases) {
        db::Transaction t(gDB);
        SaveTongJi(f, c.kind);
        t.Commit();
        EXPECT_EQ(Row(TodayKey()), c.row);
    }
    // Repeated saves all update the single row for the day.
    EXPECT_EQ(Scalar("select count(*) from tTongJi"), "1");
}

TEST_F(DayTotalsTest, RolledBackSaveLeavesEverythingAsItWas)
{
    int heard = 0;
    // The listener counts each publish.
    SetDayTotalsListener([&](const DayFigures&, bool) { ++heard; });
    RecountToday();
    ASSERT_EQ(heard, 1);
    const QString before = Row(TodayKey());
    DayFigures f = TodayFigures();
    f.AddSaleLine(99.5, false);
    {
        db::Transaction t(gDB);
        // With no commit the save is rolled back; the totals in memory and the listener are
        // untouched, because saving does not publish.
        SaveTongJi(f, FigureKind::Sale);
        // no commit: the operation failed after the save
    }
    EXPECT_EQ(Row(TodayKey()), before);
    EXPECT_EQ(DayTotals().nCash, 0);
    EXPECT_EQ(heard, 1);
}

TEST_F(DayTotalsTest, NewDayStartsFromACountOfThatDay)
{
    RecountToday();
    DayFigures f = TodayFigures();
    f.AddSaleLine(40, false);
    {
        db::Transaction t(gDB);
        SaveTongJi(f, FigureKind::Sale);
        t.Commit();
    }
    bool reloaded = false;
    // Publishing figures for the same day reports no reload.
    SetDayTotalsListener([&](const DayFigures&, bool reload) { reloaded = reload; });
    PublishDayTotals(f);
    EXPECT_FALSE(reloaded);

    // After midnight, TodayFigures counts the new day from its own rows.
    SetNow(QDateTime(QDate(2024, 3, 16), QTime(0, 0, 5)));
    gDB.Execute("insert into tSaleGoods (Price, nType, Date1) values (7, 0, '2024-3-16')");
    DayFigures next = TodayFigures();
    EXPECT_EQ(next.day, QDate(2024, 3, 16));
    EXPECT_EQ(FormatAmount(next.nCash), "7");  // not yesterday's 40 + 7
    next.AddSaleLine(3, false);
    {
        db::Transaction t(gDB);
        SaveTongJi(next, FigureKind::Sale);
        t.Commit();
    }
    PublishDayTotals(next);
    // Publishing figures for a different day asks for a reload.
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(Scalar("select nCash from tTongJi where Date1='2024-3-15'"), "40");
    // Each day keeps its own row; the new day holds 7 + 3 = 10.
    EXPECT_EQ(Scalar("select nCash from tTongJi where Date1='2024-3-16'"), "10");
}

}  // namespace
