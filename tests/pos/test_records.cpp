/*
 * Tests the member renewal window, the renewal and sales records windows and the monthly figures
 * window against a shop seeded through RecordsTest. The pure renewal rules are checked first on
 * their own. The window tests then drive each form through script.OnModal callbacks, which run
 * while the modal form is up, and read tCustomer, tMemberCost and tTongJi back with Scalar. Unless
 * SetNow moves the clock, the expectations take today as 2024-3-15. Message boxes and modal shows
 * are recorded by the script, so a size check on Messages() counts every box raised during the
 * test.
 */
#include "test_records_fixture.h"

#include "pos/CustomListFrm.h"
#include "pos/CustomResumeFrm.h"
#include "pos/CustomResumeListFrm.h"
#include "pos/RecordsRules.h"
#include "pos/SaleFrm.h"
#include "pos/SaleListFrm.h"
#include "pos/TongJiFrm.h"

namespace {

// ---- renewal rules

TEST(RenewalRules, NewValidityIsOneYearFromTodayWhateverTheOldOne)
{
    // RenewedValidity takes only today, and the result is written without zero padding. 2024-2-29
    // maps to 2025-2-28 because 2025 has no 29 February.
    const struct {
        QDate today;
        const char* validity;
    } cases[] = {
        {QDate(2024, 3, 15), "2025-3-15"},
        {QDate(2024, 2, 29), "2025-2-28"},
        {QDate(2023, 12, 31), "2024-12-31"},
        {QDate(2024, 1, 5), "2025-1-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenewedValidity(c.today), c.validity) << c.today.toString().toStdString();
}

TEST(RenewalRules, FeeMustBeANumberTheCardCanHold)
{
    // Only plain decimal text counts as a number, so empty, exponent and comma forms are
    // NotNumeric. The range is checked after rounding: 32767.4 becomes 32767 and passes, 32767.5
    // becomes 32768 and fails, and -32768.5 rounds to even -32768 and passes. Leading zeros are
    // accepted.
    const struct {
        const char* text;
        FeeProblem problem;
    } cases[] = {
        {"", FeeProblem::NotNumeric},        {"abc", FeeProblem::NotNumeric},
        {"1e3", FeeProblem::NotNumeric},     {"12,5", FeeProblem::NotNumeric},
        {"-50", FeeProblem::None},           {"99.5", FeeProblem::None},
        {"0", FeeProblem::None},             {"32767.4", FeeProblem::None},
        {"32767.5", FeeProblem::OutOfRange}, {"-32768.5", FeeProblem::None},
        {"-32769", FeeProblem::OutOfRange},  {"40000", FeeProblem::OutOfRange},
        {"99999999999999999999999", FeeProblem::OutOfRange}, {"00032767", FeeProblem::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckFee(c.text), c.problem) << c.text;
    EXPECT_EQ(CheckFee("1" + QString(400, u'0')), FeeProblem::OutOfRange);  // beyond a double
    // CardFee rounds halves to even, so 99.5 goes up to 100 and 98.5 goes down to 98. A negative
    // whole fee is kept as it is.
    EXPECT_EQ(CardFee(99.5), 100);
    EXPECT_EQ(CardFee(98.5), 98);
    EXPECT_EQ(CardFee(-50), -50);
}

// ---- the renewal window

class RenewalTest : public RecordsTest {
protected:
    // Member 1001's validity 2024-12-1 differs from today plus a year. That shows the new validity
    // ignores it. Cost 200 is the value ExpectNothingWritten looks for.
    void SetUp() override
    {
        RecordsTest::SetUp();
        AddMember("1001", "张三", "2024-12-1", "2024-1-10", 200);
    }

    // Opens the renewal of `no` and runs `act` inside it.
    void Renew(const QString& no, const std::function<void(CustomResumeFrm&)>& act)
    {
        // The bar code is set before ShowModal, which looks the member up as it opens. The
        // callback is queued first so that it runs inside the modal loop.
        CustomResumeFrm& f = ui::Instance<CustomResumeFrm>();
        f.g_CustomResumeBarCode = no;
        script.OnModal<CustomResumeFrm>(act);
        f.ShowModal();
    }

    void RenewWithFee(const QString& fee)
    {
        Renew("1001", [&](CustomResumeFrm& f) {
            f.txtCost->SetText(fee);
            f.cmdOk->click();
        });
    }

    QString Card(const QString& column)
    {
        // The column name is spliced into the query text, so callers pass fixed column names only.
        return Scalar("select " + column + " from tCustomer where BarCode='1001'");
    }

    // Nothing of a renewal was written and nothing was counted.
    void ExpectNothingWritten()
    {
        // These are the SetUp values: validity and Cost unchanged, no renewal row, no day row, and
        // day totals equal to a default DayFigures.
        EXPECT_EQ(Card("Validate"), "2024-12-1");
        EXPECT_EQ(Card("Cost"), "200");
        EXPECT_EQ(Scalar("select count(*) from tMemberCost"), "0");
        EXPECT_EQ(Scalar("select count(*) from tTongJi"), "0");
        EXPECT_EQ(DayTotals(), DayFigures{});
    }
};

// txtDate shows 2025-3-15, which is today plus one year and not the card's 2024-12-1 plus one
// year. The number and the date are locked, while the operator stays editable.
TEST_F(RenewalTest, OpensOnTheMemberWithTodayPlusOneYear)
{
    gUserName = "op1";
    Renew("1001", [](CustomResumeFrm& f) {
        EXPECT_EQ(f.Caption(), "会员续费");
        EXPECT_EQ(f.txtCustomNo->Text(), "1001");
        EXPECT_EQ(f.txtCustomName->Text(), "张三");
        EXPECT_EQ(f.txtDate->Text(), "2025-3-15");
        EXPECT_EQ(f.txtOperator->Text(), "op1");
        EXPECT_TRUE(f.txtCost->Text().isEmpty());
        EXPECT_FALSE(f.txtCustomNo->isEnabled());
        EXPECT_FALSE(f.txtDate->isEnabled());
        EXPECT_TRUE(f.txtOperator->isEnabled());
        EXPECT_EQ(f.DefaultButton(), f.cmdOk);
        EXPECT_EQ(f.CancelButton(), f.cmdExit);
    });
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(RenewalTest, UnknownMemberNumberIsRefusedAndTheWindowDoesNotOpen)
{
    // No OnModal callback is queued, because an unknown number must be refused before the window
    // loads and there is then nothing to run.
    CustomResumeFrm& f = ui::Instance<CustomResumeFrm>();
    f.g_CustomResumeBarCode = "9999";
    f.ShowModal();
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "不存在此编号的会员：9999");
    EXPECT_NE(script.Messages()[0].title, "错误");
    EXPECT_FALSE(f.IsLoaded());
    ExpectNothingWritten();
}

TEST_F(RenewalTest, BadFeesAreRefusedBeforeAnythingIsWritten)
{
    // Each bad fee leaves the window open with the typed text kept, so the callback closes it with
    // Exit. Every case raises exactly one box, so the total must equal the case count.
    const struct {
        const char* fee;
        const char* message;
    } cases[] = {
        {"", "续费金额只能是数字!"},
        {"abc", "续费金额只能是数字!"},
        {"40000", "续费金额只能在-32768到32767之间!"},
        {"-40000", "续费金额只能在-32768到32767之间!"},
    };
    for (const auto& c : cases) {
        Renew("1001", [&](CustomResumeFrm& f) {
            f.txtCost->SetText(c.fee);
            f.cmdOk->click();
            EXPECT_TRUE(f.IsVisible()) << c.fee;
            EXPECT_EQ(f.txtCost->Text(), c.fee);
            f.cmdExit->click();
        });
        ASSERT_FALSE(script.Messages().empty()) << c.fee;
        EXPECT_EQ(script.Messages().back().text, c.message);
        EXPECT_EQ(script.Messages().back().title, "错误");
    }
    EXPECT_EQ(script.Messages().size(), std::size(cases));
    ExpectNothingWritten();
}

// Enter on the focused OK button acts as OK. With the fee still empty it gives the not-numeric
// message, and the window stays open.
TEST_F(RenewalTest, EnterRightAfterOpeningAsksForTheFee)
{
    Renew("1001", [this](CustomResumeFrm& f) {
        Focus(f.cmdOk);
        Key(f.cmdOk, Qt::Key_Return);
        EXPECT_TRUE(f.IsVisible());
    });
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "续费金额只能是数字!");
    ExpectNothingWritten();
}

// Both the Exit button and Esc unload the window without any message, even with a valid fee typed.
TEST_F(RenewalTest, ExitAndEscWriteNothing)
{
    Renew("1001", [](CustomResumeFrm& f) {
        f.txtCost->SetText("100");
        f.cmdExit->click();
    });
    EXPECT_FALSE(ui::Instance<CustomResumeFrm>().IsLoaded());
    Renew("1001", [this](CustomResumeFrm& f) {
        f.txtCost->SetText("100");
        Focus(f.txtCost);
        Key(f.txtCost, Qt::Key_Escape);
    });
    EXPECT_FALSE(ui::Instance<CustomResumeFrm>().IsLoaded());
    EXPECT_TRUE(script.Messages().empty());
    ExpectNothingWritten();
}

// Four renewals run at a fixed time. The card keeps CardFee of each fee, while tMemberCost and the
// day figures keep the exact fee. The running cost goes 100, 199.5, 298 and then 248 after the -50
// renewal.
TEST_F(RenewalTest, RenewalWritesCardRecordAndFiguresTogether)
{
    gUserName = "op1";
    SetNow(QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7)));
    const struct {
        const char* fee;
        const char* cardCost;  // whole, halves to even
        double counted;        // to the cent, as a recount adds it
    } cases[] = {{"100", "100", 100}, {"99.5", "100", 99.5}, {"98.5", "98", 98.5}, {"-50", "-50", -50}};
    double cost = 0;
    int members = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fee);
        // The old validity is taken before each renewal: 2024-12-1 for the first and 2025-3-15 for
        // the later ones.
        const QString old = Card("Validate");
        RenewWithFee(c.fee);
        ASSERT_EQ(script.Messages().back().text, "充值成功!");
        EXPECT_EQ(script.Messages().back().title, "成功");
        EXPECT_FALSE(ui::Instance<CustomResumeFrm>().IsLoaded());

        EXPECT_EQ(Card("Validate"), "2025-3-15");
        EXPECT_EQ(Card("Cost"), c.cardCost);
        EXPECT_EQ(Card("Date1"), "2024-1-10");  // a renewal is not an edit of the card
        db::Recordset rs(gDB);
        rs.Open("select * from tMemberCost order by ID desc");
        EXPECT_EQ(rs["Name1"].Text(), "张三");
        EXPECT_EQ(rs["BarCode"].Text(), "1001");
        EXPECT_EQ(rs["Cost"].Double(), c.counted);
        EXPECT_EQ(rs["Date1"].Text(), "2024-3-15");
        // The hour is not padded, but minutes and seconds are.
        EXPECT_EQ(rs["Time1"].Text(), "9:05:07");
        EXPECT_EQ(rs["OldDate"].Text(), old);
        EXPECT_EQ(rs["NewDate"].Text(), "2025-3-15");
        EXPECT_EQ(rs["Operator"].Text(), "op1");

        // Counted the same day, to the cent, and saved in today's row.
        cost += c.counted;
        ++members;
        const DayFigures f = DayTotals();
        EXPECT_EQ(f.nMembers, members);
        EXPECT_DOUBLE_EQ(f.nMemberCost, cost);
        EXPECT_DOUBLE_EQ(f.nCash, cost);
        // The figures saved for today must equal a fresh recount of the day, so the incremental
        // update and the recount agree.
        EXPECT_EQ(f, CountDay(Today()));
        EXPECT_EQ(Scalar("select nMembers from tTongJi where Date1='2024-3-15'"), QString::number(members));
        EXPECT_EQ(Scalar("select nMemberCost from tTongJi where Date1='2024-3-15'"), FormatAmount(cost));
        EXPECT_EQ(Scalar("select nCash from tTongJi where Date1='2024-3-15'"), FormatAmount(cost));
    }
    // Every renewal is its own record; the later ones start from the earlier new validity.
    EXPECT_EQ(Scalar("select count(*) from tMemberCost"), "4");
    EXPECT_EQ(Scalar("select OldDate from tMemberCost where ID=1"), "2024-12-1");
    EXPECT_EQ(Scalar("select count(*) from tMemberCost where OldDate='2025-3-15'"), "3");
}

TEST_F(RenewalTest, RenewalAddsToTheFiguresOfTheDaySoFar)
{
    // Member 1002 was added today with Cost 50, so the recount starts at 1 member and 50. The
    // renewal of 80 then makes 2 members and 130.
    AddMember("1002", "李四", "2025-1-1", "2024-3-15", 50);
    RecountToday();
    RenewWithFee("80");
    EXPECT_EQ(DayTotals().nMembers, 2);
    EXPECT_DOUBLE_EQ(DayTotals().nMemberCost, 130);
    EXPECT_DOUBLE_EQ(DayTotals().nCash, 130);
    EXPECT_EQ(DayTotals(), CountDay(Today()));
}

// This is the leap-day case traced through the window. The card gets 2025-2-28, and the record
// keeps the real day 2024-2-29.
TEST_F(RenewalTest, On29FebruaryTheNewValidityIs28FebruaryNextYear)
{
    SetNow(QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    RenewWithFee("100");
    EXPECT_EQ(Card("Validate"), "2025-2-28");
    EXPECT_EQ(Scalar("select Date1 from tMemberCost"), "2024-2-29");
}

TEST_F(RenewalTest, KeepsTheMemberListInStep)
{
    // After a renewal the member list window is loaded.
    RenewWithFee("100");
    EXPECT_TRUE(ui::Instance<CustomListFrm>().IsLoaded());
}

TEST_F(RenewalTest, CardRemovedWhileOpenWritesNothing)
{
    // The card is deleted after the window has opened. OK then repeats the unknown-member refusal,
    // closes the window and writes no record and no figures.
    Renew("1001", [this](CustomResumeFrm& f) {
        gDB.Execute("delete from tCustomer");
        f.txtCost->SetText("100");
        f.cmdOk->click();
    });
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "不存在此编号的会员：1001");
    EXPECT_FALSE(ui::Instance<CustomResumeFrm>().IsLoaded());
    EXPECT_EQ(Scalar("select count(*) from tMemberCost"), "0");
    EXPECT_EQ(DayTotals(), DayFigures{});
}

TEST_F(RenewalTest, FailingWriteUndoesTheWholeRenewal)
{
    // The trigger aborts any update of tTongJi. The error text reaches the message box, and the
    // untouched card and tMemberCost show that their writes were undone with it.
    gDB.Execute("create trigger fail before update on tTongJi begin select raise(abort, 'disk full'); end");
    Renew("1001", [](CustomResumeFrm& f) {
        f.txtCost->SetText("100");
        f.cmdOk->click();
        // The window stays open with the fee kept, so the operator can try again.
        EXPECT_TRUE(f.IsVisible());
        EXPECT_EQ(f.txtCost->Text(), "100");
    });
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_TRUE(script.Messages()[0].text.contains("disk full"));
    ExpectNothingWritten();
}

// ---- the renewal records

class RenewalRecordsTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // Two rows fall on today (2024-3-15), one on last year's date and one on the leap day. The
        // newest row of 1001 stores another name, which shows the list reads Name1 from the
        // record.
        AddRenewal("1001", "张三", 100, "2024-3-5");
        AddRenewal("1002", "李四", 99.5, "2024-3-12");
        AddRenewal("1001", "张三", 80, "2023-3-10");
        AddRenewal("1003", "王五", 60, "2024-2-29");
        AddRenewal("1002", "李四", 120, "2024-3-15");
        AddRenewal("1001", "张三丰", 50, "2024-3-15");
    }

    CustomResumeListFrm& Open() { return ui::Use<CustomResumeListFrm>(); }
};

TEST_F(RenewalRecordsTest, OpensOnTodaysRenewalsNewestFirst)
{
    // The defaults are date filter on and member filter off, with the range running from today to
    // today. Both of today's rows show, highest ID first. Column 1 is a running row number from 1.
    CustomResumeListFrm& f = Open();
    EXPECT_EQ(f.Caption(), "会员续费记录");
    EXPECT_EQ(f.chkDate->Value(), 1);
    EXPECT_EQ(f.chkMember->Value(), 0);
    EXPECT_EQ(f.comMonth0->Text(), "3");
    EXPECT_EQ(f.comDay1->Text(), "15");
    EXPECT_EQ(f.comDay0->ListCount(), 31);
    ASSERT_EQ(f.ctList1->ListCount(), 2);
    const QStringList first = {"1", "1001", "张三丰", "2024-1-1", "2025-1-1", "50", "op1"};
    for (int col = 1; col <= 7; ++col)
        EXPECT_EQ(f.ctList1->CellText(0, col), first[col - 1]);
    EXPECT_EQ(Column(f.ctList1, 2), (QStringList{"1001", "1002"}));
}

TEST_F(RenewalRecordsTest, RangesSelectByDate)
{
    const struct {
        int m0, d0, m1, d1;
        QStringList fees;
    } cases[] = {
        {3, 5, 3, 12, {"99.5", "100"}},  // as text, 2024-3-5 would sort after 2024-3-12
        {3, 1, 3, 31, {"50", "120", "99.5", "100"}},
        {2, 1, 2, 31, {"60"}},           // 31 February bounds the month
        {3, 12, 3, 5, {}},               // first bound after the last
    };
    CustomResumeListFrm& f = Open();
    for (const auto& c : cases) {
        Range(f, c.m0, c.d0, c.m1, c.d1);
        f.Command1->click();
        EXPECT_EQ(Column(f.ctList1, 6), c.fees) << c.m0 << "-" << c.d0 << " " << c.m1 << "-" << c.d1;
        // value(0, "1") also passes on an empty list. Where there are rows, numbering always
        // starts at 1.
        EXPECT_EQ(Column(f.ctList1, 1).value(0, "1"), "1");
    }
}

TEST_F(RenewalRecordsTest, WithoutDateEveryYearAndTheMemberFilterAsTyped)
{
    CustomResumeListFrm& f = Open();
    // Unticking the date filter does not reload the list by itself; only Command1 does.
    f.chkDate->SetValue(0);
    EXPECT_EQ(f.ctList1->ListCount(), 2);  // only 查 reloads
    f.Command1->click();
    EXPECT_EQ(f.ctList1->ListCount(), 6);
    f.chkMember->SetValue(1);
    f.txtCustomBarCode->SetText("1001");
    f.Command1->click();
    EXPECT_EQ(Column(f.ctList1, 6), (QStringList{"50", "80", "100"}));
    EXPECT_EQ(Column(f.ctList1, 1), (QStringList{"1", "2", "3"}));
    // The member number is matched exactly as typed, so a leading space matches nothing. An empty
    // box with the member filter on also lists nothing, because every renewal row has a bar code.
    f.txtCustomBarCode->SetText(" 1001");
    f.Command1->click();
    EXPECT_EQ(f.ctList1->ListCount(), 0);
    f.txtCustomBarCode->SetText("");
    f.Command1->click();
    EXPECT_EQ(f.ctList1->ListCount(), 0);
    f.chkDate->SetValue(1);
    f.txtCustomBarCode->SetText("1002");
    Range(f, 3, 1, 3, 12);
    f.Command1->click();
    EXPECT_EQ(Column(f.ctList1, 6), (QStringList{"99.5"}));
}

TEST_F(RenewalRecordsTest, PrefilledNumberAndExit)
{
    // The number is preset before opening. It fills the box but does not tick the member filter.
    ui::Instance<CustomResumeListFrm>().g_CustomResumeListBarCode = "1002";
    CustomResumeListFrm& f = Open();
    EXPECT_EQ(f.txtCustomBarCode->Text(), "1002");
    EXPECT_EQ(f.chkMember->Value(), 0);
    EXPECT_EQ(f.CancelButton(), f.cmdExit);
    f.cmdExit->click();
    EXPECT_FALSE(f.IsLoaded());
}

// ---- the sales records

class SalesRecordsTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // Sales get IDs 1 to 8 in insert order. Sale 6 is from 2023, and sales 3 and 8 are walk-in
        // sales.
        AddSale("1001", "2024-3-4");
        AddSale("1001", "2024-3-5", "9:00:00", 120);
        AddSale("", "2024-3-9", "11:00:00", 80.5);
        AddSale("1002", "2024-3-12");
        AddSale("1001", "2024-3-13");
        AddSale("1001", "2023-3-10");
        AddSale("1002", "2024-3-15", "10:05:00", 99.5);
        AddSale("", "2024-3-15", "10:20:00", 150);
        // Sale 3 gets a NULL bar code rather than an empty one, so the walk-in filter is tested on
        // both forms.
        gDB.Execute("update tSale set CustomerBarCode=null where Date1='2024-3-9'");
    }

    SaleListFrm& Open(const QString& member)
    {
        ui::Instance<SaleListFrm>().g_SaleListCustomBarCode = member;
        return ui::Use<SaleListFrm>();
    }
};

TEST_F(SalesRecordsTest, OpensOnTodaysSalesOfAllCustomersNewestFirst)
{
    // Today's sales are 8 and 7, highest ID first. Column 9 holds the sale ID, and a walk-in sale
    // shows an empty customer. Edit and Delete are hidden.
    SaleListFrm& f = Open("");
    EXPECT_EQ(f.Caption(), "销售记录");
    EXPECT_EQ(f.chkDate->Value(), 1);
    EXPECT_EQ(f.chkMember->Value(), 0);
    ASSERT_EQ(f.ctList1->ListCount(), 2);
    const QStringList walkIn = {"1", "2024-3-15 10:20:00", "", "耐克", "42", "1", "150", "op1", "8"};
    for (int col = 1; col <= 9; ++col)
        EXPECT_EQ(f.ctList1->CellText(0, col), walkIn[col - 1]) << col;
    EXPECT_EQ(f.ctList1->CellText(1, 3), "会员1002");
    EXPECT_EQ(f.ctList1->CellText(1, 7), "99.5");
    EXPECT_FALSE(f.cmdEdit->isVisible());
    EXPECT_FALSE(f.cmdDel->isVisible());
}

TEST_F(SalesRecordsTest, OpenedWithAMemberListsEveryDateOfThatMember)
{
    // Given a member, the window ticks the member filter and unticks the date filter. It lists 6,
    // 5, 2 and 1 by ID, so the 2023 sale 6 comes first despite its older date.
    SaleListFrm& f = Open("1001");
    EXPECT_EQ(f.txtCustomBarCode->Text(), "1001");
    EXPECT_EQ(f.chkMember->Value(), 1);
    EXPECT_EQ(f.chkDate->Value(), 0);
    EXPECT_EQ(f.comMonth0->Text(), "3");
    EXPECT_EQ(f.comDay0->Text(), "15");
    EXPECT_EQ(Column(f.ctList1, 9), (QStringList{"6", "5", "2", "1"}));
    // Closing unloads: the next opening starts from the design.
    f.cmdExit->click();
    EXPECT_FALSE(f.IsLoaded());
    // The second opening with an empty number gets the default filters back, so nothing is left
    // over from the member opening.
    SaleListFrm& g = Open("");
    EXPECT_EQ(g.chkDate->Value(), 1);
    EXPECT_EQ(g.chkMember->Value(), 0);
    EXPECT_TRUE(g.txtCustomBarCode->Text().isEmpty());
}

TEST_F(SalesRecordsTest, FiltersByRangeAndMember)
{
    const struct {
        bool byDate;
        int m0, d0, m1, d1;
        bool byMember;
        const char* member;
        QStringList ids;
    } cases[] = {
        {true, 3, 5, 3, 12, false, "", {"4", "3", "2"}},  // as text, 3-5 sorts after 3-12
        {true, 3, 12, 3, 5, false, "", {}},
        {true, 2, 1, 2, 31, false, "", {}},
        {true, 3, 1, 3, 31, true, "1001", {"5", "2", "1"}},
        {false, 3, 15, 3, 15, true, "", {"8", "3"}},       // an empty box lists walk-in sales
        {true, 3, 1, 3, 12, true, "", {"3"}},
        {false, 3, 15, 3, 15, false, "", {"8", "7", "6", "5", "4", "3", "2", "1"}},
        {false, 3, 15, 3, 15, true, "1001 ", {}},          // as typed, not trimmed
    };
    SaleListFrm& f = Open("");
    for (const auto& c : cases) {
        f.chkDate->SetValue(c.byDate);
        f.chkMember->SetValue(c.byMember);
        f.txtCustomBarCode->SetText(c.member);
        Range(f, c.m0, c.d0, c.m1, c.d1);
        f.Command1->click();
        EXPECT_EQ(Column(f.ctList1, 9), c.ids) << c.m0 << "-" << c.d0 << " " << c.m1 << "-" << c.d1 << " '"
                                               << c.member << "'";
    }
}

TEST_F(SalesRecordsTest, DoubleClickOpensTheSaleDetail)
{
    SaleListFrm& f = Open("");
    // A double-click with no row selected opens nothing. Row 1 is sale 7, and its ID is handed to
    // the detail window as text.
    f.ctList1->OnDblClick();
    EXPECT_TRUE(script.ModalShows().empty());
    f.ctList1->SetListIndex(1);
    script.OnModal<SaleFrm>([](SaleFrm& s) { EXPECT_EQ(s.g_SaleId, "7"); });
    f.ctList1->OnDblClick();
    ASSERT_EQ(script.ModalShows().size(), 1u);
    EXPECT_EQ(ui::Instance<SaleFrm>().g_SaleId, "7");
}

TEST_F(SalesRecordsTest, AddFollowsTheCheckoutRightAndOnlyWarns)
{
    // The first right governs Add and the second governs Edit. Each window is unloaded before the
    // rights change so that it reads them again on opening.
    gSaleRights = {0, 1, 1};
    SaleListFrm& f = Open("");
    EXPECT_FALSE(f.cmdAdd->isEnabled());
    EXPECT_TRUE(f.cmdEdit->isEnabled());
    f.Unload();
    gSaleRights = {1, 0, 0};
    SaleListFrm& g = Open("");
    EXPECT_TRUE(g.cmdAdd->isEnabled());
    EXPECT_FALSE(g.cmdDel->isEnabled());
    // Add only raises an iconless warning. The sale count stays at the 8 seeded sales.
    g.cmdAdd->click();
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "请从主界面窗口左侧执行销售操作!");
    EXPECT_EQ(script.Messages()[0].title, "警告");
    EXPECT_EQ(script.Messages()[0].icon, ui::MsgIcon::None);
    EXPECT_EQ(Scalar("select count(*) from tSale"), "8");
}

// ---- the monthly figures

class MonthFiguresTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // There is one figures row per day across four months of 2024, plus a 2023 day. Only
        // 2024-3-5 gets non-zero figures.
        for (const char* day : {"2024-1-31", "2024-2-1", "2024-2-29", "2024-3-1", "2024-3-5", "2024-3-12",
                                "2024-3-31", "2024-4-1", "2024-4-30", "2024-5-1", "2023-3-6"})
            gDB.Execute("insert into tTongJi (Date1) values (?)", {day});
        gDB.Execute("update tTongJi set nCount=3, nCommCount=1, nMemberCount=2, nInCome=250.5, nMemberInCome=180, "
                    "nCommInCome=70.5, nMembers=1, nMemberCost=99.5, nReturn=1, nReturnMoney=30, nCash=320 "
                    "where Date1='2024-3-5'");
    }

    // Column 2 holds the day of each figures row.
    static QStringList Days(TongJiFrm& f) { return Column(f.ctList1, 2); }
};

TEST_F(MonthFiguresTest, OpensOnTheCurrentMonthWithEveryFigure)
{
    TongJiFrm& f = ui::Use<TongJiFrm>();
    EXPECT_EQ(f.Caption(), "统计信息");
    EXPECT_EQ(f.comMonth->Text(), "3");
    EXPECT_EQ(f.comMonth->ListCount(), 12);
    // The current month is shown in date order, so 3-5 comes before 3-12. The 2023 March day is
    // left out. Row 0 is a default row, and its cash column reads 0.
    EXPECT_EQ(Days(f), (QStringList{"2024-3-1", "2024-3-5", "2024-3-12", "2024-3-31"}));
    const QStringList row = {"2", "2024-3-5", "3", "1", "2", "250.5", "180", "70.5", "1", "99.5", "1", "30", "320"};
    for (int col = 1; col <= 13; ++col)
        EXPECT_EQ(f.ctList1->CellText(1, col), row[col - 1]) << col;
    EXPECT_EQ(f.ctList1->CellText(0, 13), "0");
}

TEST_F(MonthFiguresTest, MonthBoundsHoldFor30DayMonthsAndFebruary)
{
    TongJiFrm& f = ui::Use<TongJiFrm>();
    const struct {
        int month;
        QStringList days;
    } cases[] = {
        {4, {"2024-4-1", "2024-4-30"}},
        {2, {"2024-2-1", "2024-2-29"}},
        {1, {"2024-1-31"}},
        {7, {}},
    };
    for (const auto& c : cases) {
        // Picking a month by list index reloads at once, without a button. April keeps its 30th
        // and February its 29th, and July has no rows.
        f.comMonth->SetListIndex(c.month - 1);
        EXPECT_EQ(Days(f), c.days) << c.month;
        EXPECT_EQ(Column(f.ctList1, 1).value(0, "1"), "1");
    }
    f.cmdExit->click();
    EXPECT_FALSE(f.IsLoaded());
}

}  // namespace
