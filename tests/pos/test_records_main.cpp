// The main window's commands that open the records, and its labels after a renewal.
#include "test_records_fixture.h"

#include "pos/CustomResumeFrm.h"
#include "pos/SaleListFrm.h"
#include "pos/TongJiFrm.h"
#include "shell/MainFrm.h"

namespace {

// Each command of the main window is checked for which records window it opens and with what
// number or rights.
class MainRecordsTest : public RecordsTest {
protected:
    MainFrm& Main() { return ui::Use<MainFrm>(); }

    // Runs the command and returns the member number the sales records opened with.
    QString SalesListOpenedWith(const std::function<void()>& command)
    {
        // This value is kept if no sales records window opens, which tells that case apart from
        // one opened with an empty number.
        QString opened = "(not opened)";
        script.OnModal<SaleListFrm>([&](SaleListFrm& f) { opened = f.txtCustomBarCode->Text(); });
        command();
        return opened;
    }
};

TEST_F(MainRecordsTest, SalesListOpensOnAllCustomersFromMenuToolbarAndPopup)
{
    MainFrm& m = Main();
    // The number is preset to 1001 before each command, so an empty result shows that menu,
    // toolbar and popup all clear it.
    ui::Instance<SaleListFrm>().g_SaleListCustomBarCode = "1001";
    EXPECT_EQ(SalesListOpenedWith([&] { m.MenuItem("SaleGoodsMenu")->trigger(); }), "");
    ui::Instance<SaleListFrm>().g_SaleListCustomBarCode = "1001";
    EXPECT_EQ(SalesListOpenedWith([&] { m.Toolbar1_ButtonClick("SaleGoodsMenu"); }), "");
    ui::Instance<SaleListFrm>().g_SaleListCustomBarCode = "1001";
    EXPECT_EQ(SalesListOpenedWith([&] { m.MenuItem("PopupListMenu")->trigger(); }), "");
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(MainRecordsTest, MemberHistoryOfTheSelectedSale)
{
    AddSale("", TodayKey());
    // The member sale is added last, so it lands at row 0 of the main list, which is sorted newest
    // first.
    AddSale("1001", TodayKey());
    MainFrm& m = Main();
    ASSERT_EQ(m.ctList1->ListCount(), 2);
    m.ctList1->SetListIndex(0);
    EXPECT_EQ(SalesListOpenedWith([&] { m.MenuItem("PopupMemberHisMenu")->trigger(); }), "1001");
    EXPECT_TRUE(script.Messages().empty());

    const struct {
        int row;
        const char* id;  // written into cell 9 first when set
        const char* message;
    } refusals[] = {
        {-1, nullptr, "未选定需要操作的记录."},
        {1, nullptr, "意外错误"},      // a walk-in sale
        {0, "abc", "意外错误"},
        {0, "99", "意外错误"},         // no such sale
        {0, "2 or 1=1", "意外错误"},
    };
    for (const auto& r : refusals) {
        m.ctList1->SetListIndex(r.row);
        if (r.id)
            m.ctList1->SetCellText(r.row, 9, r.id);
        m.PopupMemberHisMenu_Click();
        ASSERT_FALSE(script.Messages().empty());
        EXPECT_EQ(script.Messages().back().text, r.message) << r.row << (r.id ? r.id : "");
        EXPECT_EQ(script.Messages().back().title, "错误");
    }
    EXPECT_EQ(script.Messages().size(), std::size(refusals));
    EXPECT_EQ(script.ModalShows().size(), 1u);
}

TEST_F(MainRecordsTest, MonthlyFiguresAreForTheAdministratorOnly)
{
    MainFrm& m = Main();
    gUserName = "op1";
    // A user other than the administrator is refused three times, once each from the menu, the
    // toolbar and the label, with no window shown.
    m.MenuItem("TongJiMenu")->trigger();
    m.Toolbar1_ButtonClick("TongJiMenu");
    m.Label1->OnClick();
    ASSERT_EQ(script.Messages().size(), 3u);
    for (const auto& msg : script.Messages()) {
        EXPECT_EQ(msg.text, "除管理员外,无权查看!");
        EXPECT_EQ(msg.title, "提示");
    }
    EXPECT_TRUE(script.ModalShows().empty());

    gUserName = kAdminName;
    // One callback is queued per opening. The administrator's three openings all show the current
    // month and add no new message.
    for (int i = 0; i < 3; ++i)
        script.OnModal<TongJiFrm>([](TongJiFrm& f) { EXPECT_EQ(f.comMonth->Text(), "3"); });
    m.MenuItem("TongJiMenu")->trigger();
    m.Toolbar1_ButtonClick("TongJiMenu");
    m.Label1->OnClick();
    EXPECT_EQ(script.ModalShows().size(), 3u);
    EXPECT_EQ(script.Messages().size(), 3u);
}

TEST_F(MainRecordsTest, RenewalRewritesTheMemberFigureLabels)
{
    // Before the renewal the day has one new member at 50 and one 100 sale, so cash reads 150.
    AddMember("1001", "张三", "2024-1-1", "2024-3-15", 50);
    AddSale("", TodayKey(), "9:00:00", 100);
    gDB.Execute("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, nType, Date1) "
                "values (1, 1, 100, '', 0, ?)",
                {TodayKey()});
    MainFrm& m = Main();
    EXPECT_EQ(m.lblMemberCount->Caption(), "1");
    EXPECT_EQ(m.lblCash->Caption(), "150");
    CustomResumeFrm& r = ui::Instance<CustomResumeFrm>();
    r.g_CustomResumeBarCode = "1001";
    script.OnModal<CustomResumeFrm>([&](CustomResumeFrm& f) {
        f.txtCost->SetText("99.5");
        f.cmdOk->click();
    });
    // The main window is the owner here, which lets the renewal rewrite its labels. A fee of 99.5
    // makes member cost 149.5 and cash 249.5, while income stays at 100.
    r.ShowModal(&m);
    EXPECT_EQ(m.lblMemberCount->Caption(), "2");
    EXPECT_EQ(m.lblMemberCost->Caption(), "149.5");
    EXPECT_EQ(m.lblCash->Caption(), "249.5");
    EXPECT_EQ(m.lblIncome->Caption(), "100");
    EXPECT_EQ(Scalar("select nCash from tTongJi where Date1=?", {TodayKey()}), "249.5");
}

}  // namespace
