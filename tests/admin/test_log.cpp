/*
 * Tests the login-log viewer window against seven seeded log rows, with 2024-3-15 taken as today.
 * Each test sets gUserName before its first call to Log(). Listed() turns the grid into "date
 * time/user" strings, so one comparison checks a whole listing in order. Choose() sets a combo box
 * and asserts the text was accepted, so a failed selection is reported at that step.
 */
#include "AdminFixture.h"

#include "admin/LogFrm.h"

namespace {

class LogTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // Today is 2024-3-15.
        const char* const rows[][3] = {
            {"管理员", "2023-3-15", "8:00:00"}, {"op1", "2024-3-5", "9:00:00"},   {"op2", "2024-3-15", "9:30:00"},
            {"op1", "2024-3-15", "10:00:00"},   {"管理员", "2024-3-15", "10:05:00"}, {"op1", "2024-4-30", "11:00:00"},
            {"op2", "2024-3-31", "12:00:00"},
        };
        for (const auto& r : rows)
            gDB.Execute("insert into tLog (UserName, Date1, Time1) values (?,?,?)",
                        {QString::fromUtf8(r[0]), r[1], r[2]});
    }

    LogFrm& Log() { return ui::Use<LogFrm>(); }

    // Column 2 of every row, in order.
    QStringList Listed()
    {
        QStringList cells;
        for (int row = 0; row < Log().ctList1->ListCount(); ++row)
            cells << Log().ctList1->CellText(row, 2) + u'/' + Log().ctList1->CellText(row, 3);
        return cells;
    }

    void Choose(ui::ComboBox* box, const QString& text)
    {
        box->SetText(text);
        // ASSERT inside a helper only leaves the helper, but the test is still marked failed here.
        ASSERT_EQ(box->Text(), text);
    }
};

TEST_F(LogTest, OpensOnTodaysLoginsNewestFirst)
{
    gUserName = kAdminName;
    EXPECT_EQ(Log().Caption(), "日志查看");
    EXPECT_EQ(Log().comType->Text(), "按日查看");
    EXPECT_EQ(Log().comMonth->Text(), "3月");
    EXPECT_EQ(Log().comDay->Text(), "15日");
    // The day list always has 31 entries, whatever month is shown.
    EXPECT_EQ(Log().comDay->ListCount(), 31);
    EXPECT_EQ(Log().comMonth->ListCount(), 12);
    // The order follows clock time, not text: 9:30 comes after 10:00 although "9" sorts above "1"
    // as text.
    EXPECT_EQ(Listed(), (QStringList{"2024-3-15 10:05:00/管理员", "2024-3-15 10:00:00/op1", "2024-3-15 9:30:00/op2"}));
    // Column 1 numbers the rows from 1.
    EXPECT_EQ(Log().ctList1->CellText(0, 1), "1");
    EXPECT_EQ(Log().lblTip->Caption(), "共查到记录:3");
}

TEST_F(LogTest, ViewsByTypeMonthAndDay)
{
    gUserName = kAdminName;
    Log();
    Choose(Log().comType, "全部");
    EXPECT_TRUE(Log().comMonth->isHidden());
    EXPECT_TRUE(Log().comDay->isHidden());
    // 全部 shows all seven rows, including the 2023 row.
    EXPECT_EQ(Log().ctList1->ListCount(), 7);
    EXPECT_EQ(Listed().last(), "2023-3-15 8:00:00/管理员");  // earlier years only here

    Choose(Log().comType, "按月查看");
    EXPECT_FALSE(Log().comMonth->isHidden());
    EXPECT_TRUE(Log().comDay->isHidden());
    EXPECT_EQ(Log().ctList1->ListCount(), 7);  // nothing reloads until a month is chosen
    Choose(Log().comMonth, "3月");
    // 2024-3-5 is last, so dates compare by value and not as text. The 2023-3-15 row is left out,
    // so the month filter is held to the current year.
    EXPECT_EQ(Listed(), (QStringList{"2024-3-31 12:00:00/op2", "2024-3-15 10:05:00/管理员", "2024-3-15 10:00:00/op1",
                                     "2024-3-15 9:30:00/op2", "2024-3-5 9:00:00/op1"}));
    Choose(Log().comMonth, "4月");
    EXPECT_EQ(Listed(), (QStringList{"2024-4-30 11:00:00/op1"}));

    Choose(Log().comType, "按日查看");
    EXPECT_FALSE(Log().comDay->isHidden());
    // The day view filters on the chosen month and day together.
    Choose(Log().comDay, "30日");  // of April, the month still chosen
    EXPECT_EQ(Listed(), (QStringList{"2024-4-30 11:00:00/op1"}));
    Choose(Log().comMonth, "3月");  // the day chosen, in the new month
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(Log().lblTip->Caption(), "共查到记录:0");
    Choose(Log().comDay, "31日");
    EXPECT_EQ(Listed(), (QStringList{"2024-3-31 12:00:00/op2"}));
    Choose(Log().comMonth, "4月");  // 31 April: nothing
    // A date that does not exist gives an empty list and a zero count, not an error.
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(Log().lblTip->Caption(), "共查到记录:0");

    Choose(Log().comType, "全部");
    // 今日 resets both boxes to today's 3月 and 15日, even though 4月 and 31日 were chosen before.
    Choose(Log().comType, "今日");
    EXPECT_FALSE(Log().comMonth->isHidden());
    EXPECT_FALSE(Log().comDay->isHidden());
    EXPECT_EQ(Log().comMonth->Text(), "3月");
    EXPECT_EQ(Log().comDay->Text(), "15日");
    EXPECT_EQ(Log().ctList1->ListCount(), 3);
}

TEST_F(LogTest, AnOperatorSeesOnlyTheOwnLogins)
{
    gUserName = "op1";
    // Of today's three rows, op1 sees only its own.
    EXPECT_EQ(Listed(), (QStringList{"2024-3-15 10:00:00/op1"}));
    Choose(Log().comType, "全部");
    EXPECT_EQ(Listed(), (QStringList{"2024-4-30 11:00:00/op1", "2024-3-15 10:00:00/op1", "2024-3-5 9:00:00/op1"}));
    Choose(Log().comType, "按月查看");
    Choose(Log().comMonth, "3月");
    // op1's March rows are 3-15 and 3-5, giving 2.
    EXPECT_EQ(Log().lblTip->Caption(), "共查到记录:2");
}

TEST_F(LogTest, LaysItselfOutFromItsOuterSize)
{
    gUserName = kAdminName;
    Log().Show();
    Log().SetOuterSizeTwips(12000, 8000);
    QApplication::processEvents();
    const int w = Log().Width(), h = Log().Height();
    const int px = gTwipsPerPixelX, py = gTwipsPerPixelY;
    // The tolerance is one pixel because twips-per-pixel rounding can shift edges by up to that
    // much.
    EXPECT_NEAR(Log().ctList1->Width(), w - 120 - 10 * px, px);
    EXPECT_NEAR(Log().ctList1->Height(), h - 600 - 80 * py, py);
    EXPECT_NEAR(Log().cmdExit->Left(), w - Log().cmdExit->Width() - 20 * px, px);
    EXPECT_NEAR(Log().cmdAdd->Top(), h - Log().cmdAdd->Height() - 40 * py, py);
    EXPECT_EQ(Log().cmdAdd->Left(), 120);
    // Minimising and restoring come before Esc, so Esc is checked to still unload the window after
    // that round trip.
    Log().Window()->showMinimized();
    QApplication::processEvents();
    Log().Window()->showNormal();
    QApplication::processEvents();
    Key(Log().ctList1, Qt::Key_Escape);
    EXPECT_FALSE(ui::Instance<LogFrm>().IsLoaded());
}

}  // namespace
