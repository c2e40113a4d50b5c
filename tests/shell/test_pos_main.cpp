/*
 * Drives the main window's sale workflow through PosTest. A member number opens the sale window,
 * and a paid sale reaches the sale list and the member's totals. The sale list's pop-up actions
 * open the sale detail or the member's card, or show a message. Each modal window is handled by a
 * script.OnModal callback set before the click that opens it, and Last() gives the latest message
 * checked.
 */
#include "pos/PosFixture.h"

#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/SaleFrm.h"
#include "shell/MainFrm.h"

namespace {

class MainPosTest : public PosTest {
protected:
    MainFrm& Main() { return ui::Use<MainFrm>(); }
};

TEST_F(MainPosTest, MemberBoxOpensTheSaleWindowAndTheSaleReachesTheList)
{
    AddGoods("6901", 120, 100);
    const QString id = AddMember("0012", "2025-1-1");
    MainFrm& m = Main();
    // The first right is 0, so the sale is refused with a message and no window opens.
    gSaleRights = {0, 1, 1};
    m.cmdSale->click();
    EXPECT_EQ(Last().text, "您无此项权限!");
    EXPECT_TRUE(script.ModalShows().empty());

    gSaleRights = {1, 0, 0};
    // The leading space makes the number miss, so the window opens for a walk-in sale: type 1 with
    // no member ID.
    m.txtNo->SetText(" 0012");  // looked up as typed: a walk-in sale
    script.OnModal<CustomFrm>([](CustomFrm& f) {
        EXPECT_EQ(f.g_CustomType, 1);
        EXPECT_TRUE(f.g_CustomID.isEmpty());
        EXPECT_FALSE(f.IsMember());
    });
    m.cmdSale->click();

    m.txtNo->SetText("0012");
    // With a number typed, cmdSale is the default button, so the Return key below starts the sale.
    EXPECT_EQ(m.DefaultButton(), m.cmdSale);
    script.OnModal<CustomFrm>([&](CustomFrm& f) {
        EXPECT_EQ(f.g_CustomID, id);
        EXPECT_TRUE(f.IsMember());
        f.txtBarCode->SetText("6901");
        f.cmdBarCode->click();
        f.txtCash->SetText("100");
        // The next question shown during checkout is answered OK.
        script.QueueAnswer(ui::Answer::OK);
        f.cmdCash->click();
    });
    Key(m.txtNo, Qt::Key_Return);
    EXPECT_EQ(Last().text, "结账成功！");
    // The member number stays in the box after the sale.
    EXPECT_EQ(m.txtNo->Text(), "0012");
    ASSERT_EQ(m.ctList1->ListCount(), 1);
    EXPECT_EQ(m.ctList1->ListIndex(), 0);
    EXPECT_EQ(m.ctList1->CellText(0, 3), "张三");
    // Column 9 holds the sale's ID.
    EXPECT_EQ(m.ctList1->CellText(0, 9), Scalar("select ID from tSale"));
    EXPECT_EQ(m.lblMemberSellCount->Caption(), "1");
    EXPECT_EQ(m.lblMemberInCome->Caption(), "100");
    EXPECT_EQ(m.lblCash->Caption(), "100");
}

TEST_F(MainPosTest, SaleListOpensTheSaleDetailAndTheMembersCard)
{
    const QString member = AddMember("0012", "2025-1-1");
    gDB.Execute("insert into tSale (CustomerBarCode, CustomName, nCount, Date1) values ('0012', '张三', 1, ?)", {today});
    gDB.Execute("insert into tSale (CustomerBarCode, CustomName, nCount, Date1) values ('', '', 1, ?)", {today});
    gDB.Execute("insert into tSale (CustomerBarCode, CustomName, nCount, Date1) values ('0099', '李四', 1, ?)", {today});
    // Listed newest first, so the rows run in reverse order of insertion.
    MainFrm& m = Main();  // newest first: 0099, walk-in, 0012
    ASSERT_EQ(m.ctList1->ListCount(), 3);

    // With nothing selected, the two actions show two different messages.
    m.ctList1->SetListIndex(-1);
    m.ctList1_DblClick();
    EXPECT_EQ(Last().text, "未选定任何记录");
    m.PopupMemberMenu_Click();
    EXPECT_EQ(Last().text, "未选定需要操作的记录.");

    m.ctList1->SetListIndex(1);
    script.OnModal<SaleFrm>([&](SaleFrm& f) { EXPECT_EQ(f.g_SaleId, m.ctList1->CellText(1, 9)); });
    // Row 1 is the walk-in sale: its detail opens, but its member card gives the error message.
    m.PopupDetailMenu_Click();
    m.PopupMemberMenu_Click();
    EXPECT_EQ(Last().text, "意外错误");
    m.ctList1->SetListIndex(0);
    m.PopupMemberMenu_Click();
    EXPECT_EQ(Last().text, "不存在此会员的信息");
    // An ID cell that is not a sale ID also ends in the error message.
    m.ctList1->SetCellText(0, 9, "x");
    m.PopupMemberMenu_Click();
    EXPECT_EQ(Last().text, "意外错误");

    m.ctList1->SetListIndex(2);
    // Row 2 is the real member, whose card opens in Look mode with type 0.
    script.OnModal<CustomFrm>([&](CustomFrm& f) {
        EXPECT_EQ(f.g_CustomType, 0);
        EXPECT_EQ(f.g_CustomOperate, CustomOperate::Look);
        EXPECT_EQ(f.g_CustomID, member);
        EXPECT_EQ(f.txtName->Text(), "张三");
    });
    m.PopupMemberMenu_Click();

    m.CustomMenu_Click();
    EXPECT_EQ(script.ModalShows().back(), &ui::Instance<CustomListFrm>());
    // No scripted answer is left pending.
    EXPECT_EQ(script.Pending(), 0);
}

}  // namespace
