/*
 * Drives the sale window CustomFrm the way a cashier would: it opens a walk-in or member sale,
 * scans codes, deletes lines and pays. It then checks the messages shown, the list and totals on
 * screen, and the rows written to tSale, tSaleGoods, tGoods and tTongJi. Every confirmation box is
 * answered from the script's queue, so an answer must be queued before the click that raises it.
 * Each test adds the goods and members it needs through the fixture before opening the window.
 */
#include "PosFixture.h"

#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/SaleListFrm.h"

namespace {

// Helpers for a cashier's actions on a CustomFrm. The form is taken from ui::Instance rather than
// built here, and OpenSale sets its globals before it is shown.
class SaleTest : public PosTest {
protected:
    // Type 1 with a customer ID opens a sale, and an empty ID means a walk-in at retail prices. A
    // completed checkout sets g_CustomType back to 0, so every new sale must come through here.
    CustomFrm& OpenSale(const QString& customId)
    {
        CustomFrm& f = ui::Instance<CustomFrm>();
        f.g_CustomType = 1;
        f.g_CustomID = customId;
        f.Show();
        return f;
    }

    // SetText replaces the box's text, so each call looks up exactly the given code and no earlier
    // text is appended.
    static void Scan(CustomFrm& f, const QString& code)
    {
        f.txtBarCode->SetText(code);
        f.cmdBarCode->click();
    }

    // Enters cash and clicks, but answers no confirmation. Use it alone only for input the window
    // refuses before asking about change.
    static void Pay(CustomFrm& f, const QString& cash)
    {
        f.txtCash->SetText(cash);
        f.cmdCash->click();
    }

    // The change question appears during the click, so OK is queued first; a Cancel answer would
    // leave the sale unsaved.
    void Checkout(CustomFrm& f, const QString& cash)
    {
        script.QueueAnswer(ui::Answer::OK);
        Pay(f, cash);
    }

    // The query helper returns text, so counts are compared with strings such as "1".
    QString SellCount(qint64 goodsId) { return Scalar("select SellCount from tGoods where ID=?", {goodsId}); }
};

// Two pairs at retail prices come to 120 + 80.5 = 200.5, and paying 300 leaves 99.5 in change.
TEST_F(SaleTest, WalkInSaleAtRetailPricesWritesEveryTableAfterTheCommit)
{
    const qint64 a = AddGoods("6901", 120, 100, 10, 0, 0, "耐克", "42");
    const qint64 b = AddGoods("6902", 80.5, 70, 10, 0, 0, "李宁", "39");
    qint64 published = 0;
    // Keeps the ID the window announces, to compare with the tSale row.
    SetNewSaleListener([&](qint64 id) { published = id; });

    CustomFrm& f = OpenSale("");
    EXPECT_EQ(f.Caption(), "会员及非会员销售");
    EXPECT_EQ(f.lblTip->Caption(), "非会员或无效会员,按零售价结算");
    EXPECT_TRUE(f.txtNo->Text().isEmpty());
    EXPECT_FALSE(f.txtNo->isEnabled());
    // Save is hidden during a sale, and the scan button is the default, so Enter scans.
    EXPECT_FALSE(f.cmdSave->isVisibleTo(f.Window()));
    EXPECT_EQ(f.DefaultButton(), f.cmdBarCode);
    Scan(f, "6901");
    Scan(f, "6902");
    EXPECT_EQ(f.txtBarCode->Text(), "6902");  // kept after the scan
    EXPECT_EQ(f.txtCount->Text(), "2");
    EXPECT_EQ(f.txtMoney->Text(), "200.5");
    // Column 1 numbers the lines, so the second scan is 2; columns 4 to 6 hold the retail price,
    // the member price and the goods ID.
    EXPECT_EQ(f.ctList1->CellText(1, 1), "2");
    EXPECT_EQ(f.ctList1->CellText(1, 4), "80.5");
    EXPECT_EQ(f.ctList1->CellText(1, 5), "70");
    EXPECT_EQ(f.ctList1->CellText(1, 6), QString::number(b));

    Checkout(f, "300");
    // Exactly two messages appear: the change question, whose parts are joined by an ideographic
    // space, and the success notice.
    ASSERT_EQ(Texts(), (QStringList{"应找零:99.5,\u3000确定结账?", "结账成功！"}));
    EXPECT_EQ(script.Messages()[0].title, "确定结账?");
    EXPECT_EQ(script.Messages()[0].buttons, ui::MsgButtons::OKCancel);
    EXPECT_EQ(Last().title, "提示");
    // A completed sale unloads the window and resets the sale type.
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(f.g_CustomType, 0);

    const QString saleId = Scalar("select ID from tSale");
    EXPECT_EQ(QString::number(published), saleId);
    db::Recordset rs(gDB);
    rs.Open("select * from tSale");
    EXPECT_EQ(rs["CustomerBarCode"].Text(), "");
    EXPECT_EQ(rs["CustomName"].Text(), "");
    EXPECT_EQ(rs["nCount"].Int(), 2);
    // tSale holds one row per sale with the total count and value; its GoodsName and GoodsSize
    // come from the first scanned line.
    EXPECT_EQ(rs["GoodsName"].Text(), "耐克");
    EXPECT_EQ(rs["GoodsSize"].Text(), "42");
    EXPECT_EQ(rs["nValue"].Double(), 200.5);
    EXPECT_EQ(rs["Operator"].Text(), "管理员");
    EXPECT_EQ(rs["Date1"].Text(), today);
    EXPECT_EQ(rs["Time1"].Text(), "10:30:00");
    // Each tSaleGoods row, in scan order, carries the price charged, 0 for type and return, an
    // empty card for a walk-in, and the sale's own date and time.
    EXPECT_EQ(Scalar("select group_concat(Price || '/' || GoodsID || '/' || nType || '/' || nReturn || '/' || "
                     "CustomBarCode || '/' || GoodsName || '/' || GoodsSize || '/' || Date1 || '/' || Time1, ' ') "
                     "from (select * from tSaleGoods where SaleID=? order by ID)",
                     {saleId}),
              QString("120.0/%1/0/0//耐克/42/%3/10:30:00 80.5/%2/0/0//李宁/39/%3/10:30:00").arg(a).arg(b).arg(today));
    EXPECT_EQ(SellCount(a), "1");
    EXPECT_EQ(SellCount(b), "1");
    // A walk-in's figures go to the common counters: 2 pieces and 200.5 of income, all of it cash.
    EXPECT_EQ(Scalar("select nCount || '/' || nCommCount || '/' || nMemberCount || '/' || nCommInCome || '/' || "
                     "nInCome || '/' || nCash from tTongJi where Date1=?",
                     {today}),
              "2/2/0/200.5/200.5/200.5");
    // The in-memory day totals must match the stored row.
    EXPECT_EQ(DayTotals().nCommCount, 2);
    EXPECT_EQ(DayTotals().nCash, 200.5);
}

// Validity includes its last day. Because 2024-3-15 passes and 2024-3-14 fails, the fixture's date
// is 2024-3-15; an unreadable date such as 无限期 means retail prices.
TEST_F(SaleTest, MemberPricesFromTheLastDayOfValidity)
{
    AddGoods("6901", 120, 100);
    struct Case {
        const char* validate;
        bool member;
    };
    const Case cases[] = {{"2024-3-15", true}, {"2024/3/20", true}, {"2024-3-14", false}, {"无限期", false}};
    for (const Case& c : cases) {
        const QString id = AddMember("0012", QString::fromUtf8(c.validate));
        CustomFrm& f = OpenSale(id);
        EXPECT_EQ(f.txtNo->Text(), "0012") << c.validate;  // the card shows either way
        EXPECT_EQ(f.txtName->Text(), "张三");
        EXPECT_EQ(f.comValidate->Text(), QString::fromUtf8(c.validate));
        EXPECT_EQ(f.lblTip->Caption(),
                  c.member ? "有效会员，按会员价结算" : "非会员或无效会员,按零售价结算");
        Scan(f, "6901");
        EXPECT_EQ(f.txtMoney->Text(), c.member ? "100" : "120") << c.validate;
        Checkout(f, "200");
        // A valid member's sale stores the card number and name, charged 100; an invalid one
        // leaves both empty and is charged 120.
        EXPECT_EQ(Scalar("select top 1 CustomerBarCode || '/' || CustomName || '/' || nValue from tSale order by ID desc"),
                  c.member ? "0012/张三/100.0" : "//120.0")
            << c.validate;
        EXPECT_EQ(Scalar("select top 1 CustomBarCode from tSaleGoods order by ID desc"), c.member ? "0012" : "");
        // Clearing the members lets the next case add card 0012 again.
        gDB.Execute("delete from tCustomer");
    }
}

// Member prices give 100 + 80 + 50 = 230, paid exactly, so the change shown is 0.
TEST_F(SaleTest, MemberCheckoutOfThreeLinesBooksTheMemberFigures)
{
    const qint64 a = AddGoods("1", 150, 100, 5, 0, 0, "耐克", "42");
    const qint64 b = AddGoods("2", 90, 80, 5, 0, 0, "李宁", "40");
    const qint64 c = AddGoods("3", 60, 50, 5, 0, 0, "安踏", "38");
    CustomFrm& f = OpenSale(AddMember("88", "2025-1-1"));
    for (const char* code : {"1", "2", "3"})
        Scan(f, code);
    EXPECT_EQ(f.txtMoney->Text(), "230");
    Checkout(f, "230");
    EXPECT_EQ(script.Messages()[0].text, "应找零:0,\u3000确定结账?");
    EXPECT_EQ(Scalar("select nCount || '/' || nValue || '/' || GoodsName || '/' || GoodsSize from tSale"),
              "3/230.0/耐克/42");
    EXPECT_EQ(Scalar("select group_concat(Price, ' ') from (select Price from tSaleGoods order by ID)"),
              "100.0 80.0 50.0");
    for (qint64 id : {a, b, c})
        EXPECT_EQ(SellCount(id), "1");
    // Member sales raise only the member counters, with nCommCount at 0, while nCount, nInCome and
    // nCash include them.
    const DayFigures& d = DayTotals();
    EXPECT_EQ(d.nCount, 3);
    EXPECT_EQ(d.nMemberCount, 3);
    EXPECT_EQ(d.nCommCount, 0);
    EXPECT_EQ(d.nMemberInCome, 230);
    EXPECT_EQ(d.nInCome, 230);
    EXPECT_EQ(d.nCash, 230);
    EXPECT_EQ(Scalar("select nMemberCount || '/' || nMemberInCome || '/' || nCash from tTongJi"), "3/230.0/230.0");
}

TEST_F(SaleTest, ScanRefusalsAndTheStockTest)
{
    AddGoods("A", 10, 9, 1, 2, 1);  // nothing in stock
    const qint64 last = AddGoods("L", 10, 9, 1);  // the last piece
    CustomFrm& f = OpenSale("");
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "请输入商品条形码号!", "错误"},
        {"nope", "该条形码的商品不存在!", "错误"},
        {" L", "该条形码的商品不存在!", "错误"},  // not trimmed
        {"A", "该商品存货量为0,不能销售,请进货!", "警告"},
    };
    // Each refused scan shows its message and adds no line.
    for (const auto& [code, text, title] : cases) {
        Scan(f, QString::fromUtf8(code));
        EXPECT_EQ(Last().text, text) << code;
        EXPECT_EQ(Last().title, title) << code;
    }
    EXPECT_EQ(f.ctList1->ListCount(), 0);

    // Lines in the list are not counted against the stock: the last piece sells twice.
    Scan(f, "L");
    Scan(f, "L");
    EXPECT_EQ(f.ctList1->ListCount(), 2);
    // A second code typed after the first looks the two up together.
    f.txtBarCode->setText(f.txtBarCode->Text() + "A");
    f.cmdBarCode->click();
    EXPECT_EQ(Last().text, "该条形码的商品不存在!");
    // Two pieces at 10 are paid with 20; SellCount reaches 2 even though the stock held one piece.
    Checkout(f, "20");
    EXPECT_EQ(SellCount(last), "2");
}

// Binary floating point does not add 0.1, 0.2 and 0.7 exactly; the amounts are expected to the
// cent, 1 for all three and 0.9 once the first line is gone.
TEST_F(SaleTest, RemovingLinesRecomputesTheAmountToTheCent)
{
    AddGoods("a", 0.1, 0.1);
    AddGoods("b", 0.2, 0.2);
    AddGoods("c", 0.7, 0.7);
    CustomFrm& f = OpenSale("");
    // Delete refuses on an empty list and again when no line is selected.
    f.cmdDel->click();
    EXPECT_EQ(Last().text, "没有商品!");
    for (const char* code : {"a", "b", "c"})
        Scan(f, code);
    EXPECT_EQ(f.txtMoney->Text(), "1");
    f.cmdDel->click();
    EXPECT_EQ(Last().text, "未选定需删除的商品!");

    // Selection indexes start at 0, while the numbering column starts at 1.
    f.ctList1->SetListIndex(0);
    f.cmdDel->click();
    EXPECT_EQ(Last().text, "成功删除!");
    EXPECT_EQ(Last().title, "成功");
    EXPECT_EQ(f.txtCount->Text(), "2");
    EXPECT_EQ(f.txtMoney->Text(), "0.9");
    EXPECT_EQ(f.ctList1->CellText(0, 1), "2");  // the others keep their numbers
    Scan(f, "a");
    EXPECT_EQ(f.ctList1->CellText(2, 1), "3");  // count plus one: a number may repeat
    // Deleting every line brings both totals back to 0 and empties the lines behind the list.
    while (f.ctList1->ListCount() > 0) {
        f.ctList1->SetListIndex(0);
        f.cmdDel->click();
    }
    EXPECT_EQ(f.txtCount->Text(), "0");
    EXPECT_EQ(f.txtMoney->Text(), "0");
    EXPECT_TRUE(f.Lines().empty());
}

// The two lines come to 99.6 + 0.3 = 99.9. Cash must parse as a number and cover the total to the
// cent.
TEST_F(SaleTest, CashChecksAndCancelWriteNothing)
{
    AddGoods("a", 99.6, 90);
    AddGoods("b", 0.3, 0.3);
    CustomFrm& f = OpenSale("");
    f.txtCash->SetText("100");
    f.cmdCash->click();
    EXPECT_EQ(Last().text, "购买商品为空!");
    Scan(f, "a");
    Scan(f, "b");
    EXPECT_EQ(f.txtMoney->Text(), "99.9");
    // A comma inside the number is refused, and both 99.89 and 99.899 fall short of 99.9.
    const std::pair<const char*, const char*> refusals[] = {
        {"", "交付现金只能是数字!"},
        {"abc", "交付现金只能是数字!"},
        {"1,00", "交付现金只能是数字!"},
        {"99.89", "交付现金小于应付金额!"},
        {"99.899", "交付现金小于应付金额!"},
    };
    for (const auto& [cash, text] : refusals) {
        Pay(f, QString::fromUtf8(cash));
        EXPECT_EQ(Last().text, text) << cash;
        EXPECT_EQ(Last().title, "错误");
    }
    // Cancelling the change question keeps the window, its lines and the typed cash, and writes
    // nothing.
    script.QueueAnswer(ui::Answer::Cancel);
    Pay(f, "100");
    EXPECT_EQ(Last().text, "应找零:0.1,\u3000确定结账?");
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_EQ(f.ctList1->ListCount(), 2);
    EXPECT_EQ(f.txtCash->Text(), "100");
    EXPECT_EQ(Scalar("select count(*) from tSale"), "0");
    EXPECT_EQ(Scalar("select count(*) from tSaleGoods"), "0");
    EXPECT_EQ(DayTotals().nCount, 0);

    // Spaces around the cash are accepted. The change question is second to last because the
    // success notice follows it.
    Checkout(f, " 99.9 ");
    EXPECT_EQ(script.Messages()[script.Messages().size() - 2].text, "应找零:0,\u3000确定结账?");
    EXPECT_EQ(Scalar("select nValue from tSale"), "99.9");
}

// A trigger aborts the second tSaleGoods insert, so the checkout fails halfway. Nothing of it may
// remain: no rows, no stock counts, no day figures and no notifications.
TEST_F(SaleTest, FailureMidCheckoutLeavesNothingWrittenAndTheWindowAsItWas)
{
    const qint64 a = AddGoods("a", 50, 40);
    AddGoods("b", 30, 20);
    {
        // Earlier business of the day, so the figures are not zero.
        CustomFrm& f = OpenSale("");
        Scan(f, "a");
        Checkout(f, "50");
    }
    const DayFigures before = DayTotals();
    const QString tongji = Scalar("select nCount || '/' || nInCome || '/' || nCash from tTongJi");
    int published = 0;
    SetNewSaleListener([&](qint64) { ++published; });
    SetDayTotalsListener([&](const DayFigures&, bool) { ++published; });
    // The trigger counts lines already stored under the newest tSale ID. It lets that sale's first
    // line in and aborts the second.
    gDB.Execute("create trigger fail_second_line before insert on tSaleGoods "
                "when (select count(*) from tSaleGoods where SaleID=(select max(ID) from tSale)) >= 1 "
                "begin select raise(abort, 'disk I/O error'); end");

    CustomFrm& f = OpenSale("");
    Scan(f, "a");
    Scan(f, "b");
    const std::size_t shown = script.Messages().size();
    Checkout(f, "100");
    // After the click, two messages appear: the change question and the error.
    ASSERT_EQ(Texts(shown).size(), 2);
    EXPECT_TRUE(Last().text.contains("disk I/O error")) << Last().text.toStdString();
    EXPECT_EQ(Last().title, "错误");
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_EQ(f.ctList1->ListCount(), 2);
    EXPECT_EQ(f.txtCash->Text(), "100");
    EXPECT_EQ(f.txtMoney->Text(), "80");
    // Only the earlier sale's rows are left, so the partial checkout was rolled back.
    EXPECT_EQ(Scalar("select count(*) from tSale"), "1");
    EXPECT_EQ(Scalar("select count(*) from tSaleGoods"), "1");
    EXPECT_EQ(SellCount(a), "1");
    EXPECT_EQ(Scalar("select nCount || '/' || nInCome || '/' || nCash from tTongJi"), tongji);
    EXPECT_EQ(DayTotals(), before);
    // Neither listener fired, so notifications go out only after a successful commit.
    EXPECT_EQ(published, 0);

    gDB.Execute("drop trigger fail_second_line");
    // Without the trigger, the same window still holds both lines and the 100 cash, and it
    // completes. That gives 1 + 2 lines in all and 50 + 80 = 130 in cash.
    Checkout(f, "100");
    EXPECT_EQ(Last().text, "结账成功！");
    EXPECT_EQ(Scalar("select count(*) from tSaleGoods"), "3");
    EXPECT_EQ(DayTotals().nCash, 130);
}

// The default button follows focus, so Return in the barcode box scans and Return in the cash box
// checks out.
TEST_F(SaleTest, EnterRunsTheActionOfTheFocusedBox)
{
    AddGoods("6901", 20, 18);
    CustomFrm& f = OpenSale("");
    Focus(f.txtCash);
    EXPECT_EQ(f.DefaultButton(), f.cmdCash);
    Focus(f.txtBarCode);
    EXPECT_EQ(f.DefaultButton(), f.cmdBarCode);
    f.txtBarCode->SetText("6901");
    Key(f.txtBarCode, Qt::Key_Return);
    EXPECT_EQ(f.ctList1->ListCount(), 1);

    Focus(f.txtCash);
    f.txtCash->SetText("20");
    script.QueueAnswer(ui::Answer::OK);
    Key(f.txtCash, Qt::Key_Return);
    EXPECT_EQ(Last().text, "结账成功！");
    EXPECT_EQ(Scalar("select count(*) from tSale"), "1");
}

// With the rights set here before opening, the pay button starts disabled.
TEST_F(SaleTest, RightsPhotoAndPurchaseHistory)
{
    gSaleRights = {0, 1, 1};
    const QString id = AddMember("0012", "2025-1-1");
    CustomFrm& f = OpenSale(id);
    EXPECT_FALSE(f.cmdCash->isEnabled());
    // Opening the sale window loads the member list, hidden and filled.
    EXPECT_TRUE(ui::Instance<CustomListFrm>().IsLoaded());
    EXPECT_FALSE(ui::Instance<CustomListFrm>().IsVisible());
    EXPECT_EQ(ui::Instance<CustomListFrm>().ctList1->ListCount(), 1);

    // The photo can't be changed during a sale, and no dialog opens.
    f.Image1_Click();
    EXPECT_EQ(Last().text, "销售状态下,不能修改照片.");
    EXPECT_TRUE(script.ModalShows().empty());

    // The history opens SaleListFrm modally with the member's card as its filter; a walk-in sale
    // passes an empty card.
    f.cmdHis->click();
    ASSERT_EQ(script.ModalShows().size(), 1u);
    EXPECT_EQ(script.ModalShows()[0], &ui::Instance<SaleListFrm>());
    EXPECT_EQ(ui::Instance<SaleListFrm>().g_SaleListCustomBarCode, "0012");
    EXPECT_TRUE(f.IsLoaded());

    f.cmdExitMe->click();
    EXPECT_FALSE(f.IsLoaded());
    CustomFrm& walkIn = OpenSale("");
    walkIn.cmdHis->click();
    EXPECT_EQ(ui::Instance<SaleListFrm>().g_SaleListCustomBarCode, "");
}

}  // namespace
