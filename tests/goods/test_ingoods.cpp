/*
 * Tests the receipt editor and the receipt list, and how receipts move an item's InCount. A
 * receipt is opened from the receipt list's add or edit button, or from the goods list's stock-in
 * menu with an item selected. In each case a handler registered through script.OnModal fills the
 * editor while it is shown, and checks of stored rows and list cells follow the opening click. The
 * editor takes brand, size and stock from the item whose bar code is looked up, by the look-up
 * button, by Enter after the bar code box had the focus, or by a Timer1 tick. Receipt rows are
 * found by their ID in list column 9.
 */
#include "GoodsFixture.h"

#include "goods/GoodsListFrm.h"
#include "goods/InGoodsFrm.h"
#include "goods/InGoodsListFrm.h"

namespace {

class InGoodsTest : public GoodsTest {
protected:
    InGoodsListFrm& List() { return ui::Use<InGoodsListFrm>(); }

    // A new receipt from the receipt list: bar code looked up, quantity and cost typed, 保存.
    void AddReceipt(const QString& code, const QString& quantity, const QString& cost = "100")
    {
        // The look-up runs before quantity and cost are typed, so brand and size come from the
        // item.
        script.OnModal<InGoodsFrm>([&](InGoodsFrm& f) {
            f.txtNo->SetText(code);
            f.cmdBarCode_Click();
            f.txtInCount->SetText(quantity);
            f.txtCost->SetText(cost);
            f.cmdSave->click();
        });
        List().cmdAdd->click();
    }

    // Edits the receipt with this ID from the receipt list.
    void EditReceipt(qint64 id, const QString& code, const QString& quantity)
    {
        // The receipt is selected first, because the edit click opens the selected one.
        Select(List().ctList1, 9, QString::number(id));
        script.OnModal<InGoodsFrm>([&](InGoodsFrm& f) {
            f.txtNo->SetText(code);
            f.cmdBarCode_Click();
            f.txtInCount->SetText(quantity);
            f.cmdSave->click();
        });
        List().cmdEdit->click();
    }

    QStringList Row(ui::ListControl* list, int row)
    {
        QStringList cells;
        // Columns are numbered from 1 up to ColumnCount.
        for (int c = 1; c <= list->ColumnCount(); ++c)
            cells << list->CellText(row, c);
        return cells;
    }
};

TEST_F(InGoodsTest, StockInFromTheGoodsListLooksTheItemUpOnItsOwn)
{
    AddItem("111", "耐克", "40", 100, 90, 10, 4, 1);
    AddReceiptRow("111", 10);
    GoodsListFrm& goods = ui::Use<GoodsListFrm>();
    goods.ctList1->SetListIndex(0);
    script.OnModal<InGoodsFrm>([&](InGoodsFrm& f) {
        EXPECT_EQ(f.txtNo->Text(), "111");
        // Opened from the goods list, the bar code is filled in, but the item is not looked up
        // until Timer1 fires.
        EXPECT_EQ(f.comName->Text(), "");
        ASSERT_TRUE(f.Timer1->Enabled());
        EXPECT_EQ(f.Timer1->Interval(), 500);
        // A single tick disables the timer and looks the item up. Stock on hand is 10 - 4 + 1 = 7.
        f.Timer1_Timer();
        EXPECT_FALSE(f.Timer1->Enabled());
        EXPECT_EQ(f.comName->Text(), "耐克");
        EXPECT_EQ(f.comNormal->Text(), "40");
        EXPECT_EQ(f.txtCount->Text(), "7");  // stock on hand: returns count
        // The user box holds the administrator name set by the fixture.
        EXPECT_EQ(f.txtUser->Text(), "管理员");
        EXPECT_EQ(f.txtDate->Text(), "2024-3-15");
        f.txtInCount->SetText("5");
        f.txtCost->SetText("250");
        f.cmdSave->click();
    });
    goods.InGoodsMenu_Click();
    EXPECT_EQ(Texts(), QStringList({"已成功保存!"}));
    // InCount grows by the quantity, 10 + 5 = 15. The goods row shows 15 in column 7 and stock 15
    // - 4 + 1 = 12 in column 10.
    EXPECT_EQ(InCountOf("111"), "15");
    EXPECT_EQ(goods.ctList1->CellText(0, 7), "15");
    EXPECT_EQ(goods.ctList1->CellText(0, 10), "12");

    // The receipt list was loaded hidden for the call and lists the new receipt once.
    InGoodsListFrm& receipts = ui::Instance<InGoodsListFrm>();
    ASSERT_TRUE(receipts.IsLoaded());
    EXPECT_FALSE(receipts.IsVisible());
    // The receipt list holds the earlier receipt and the new one, and the new one only once.
    EXPECT_EQ(receipts.ctList1->ListCount(), 2);

    // The second stock-in uses the same hidden receipt list, and its row gets number 3.
    script.OnModal<InGoodsFrm>([](InGoodsFrm& f) {
        f.Timer1_Timer();
        f.txtInCount->SetText("1");
        f.txtCost->SetText("50");
        f.cmdSave->click();
    });
    goods.InGoodsMenu_Click();
    EXPECT_EQ(receipts.ctList1->ListCount(), 3);
    EXPECT_EQ(receipts.ctList1->CellText(2, 1), "3");
}

TEST_F(InGoodsTest, ClosingWithoutSavingStillRefreshesTheGoodsRow)
{
    AddItem("111", "耐克", "40");
    GoodsListFrm& goods = ui::Use<GoodsListFrm>();
    goods.ctList1->SetListIndex(0);
    script.OnModal<InGoodsFrm>([](InGoodsFrm& f) {
        // The counter changes behind the open editor. Closing without saving still reloads the
        // goods row, and because nothing was saved the receipt list is never loaded.
        gDB.Execute("update tGoods set SellCount=2");
        f.cmdExit->click();
    });
    goods.InGoodsMenu_Click();
    EXPECT_EQ(goods.ctList1->CellText(0, 8), "2");
    EXPECT_EQ(Scalar("select count(*) from tInGoods"), "0");
    EXPECT_FALSE(ui::Instance<InGoodsListFrm>().IsLoaded());
}

TEST_F(InGoodsTest, TimerFromTheReceiptListLooksUpOnlyATypedBarCode)
{
    AddItem("111", "耐克", "40");
    script.OnModal<InGoodsFrm>([](InGoodsFrm& f) {
        // With no bar code typed, a tick looks nothing up and shows no message.
        f.Timer1_Timer();
        EXPECT_EQ(f.comName->Text(), "");
    });
    List().cmdAdd->click();
    EXPECT_TRUE(script.Messages().empty());

    // Unloading the editor makes the next add open a fresh one.
    ui::Instance<InGoodsFrm>().Unload();
    script.OnModal<InGoodsFrm>([](InGoodsFrm& f) {
        f.txtNo->SetText("111");
        f.Timer1_Timer();
        EXPECT_EQ(f.comName->Text(), "耐克");
    });
    List().cmdAdd->click();
}

TEST_F(InGoodsTest, EnterInAnyBoxLooksUpAfterTheBarCodeHadTheFocus)
{
    AddItem("111", "耐克", "40");
    script.OnModal<InGoodsFrm>([this](InGoodsFrm& f) {
        // The default button is save until the bar code box takes the focus. After that it is the
        // look-up button, and it stays so when the focus moves on. Enter in the quantity box
        // therefore looks up instead of saving, and no receipt is stored.
        EXPECT_EQ(f.DefaultButton(), f.cmdSave);
        Focus(f.txtNo);
        EXPECT_EQ(f.DefaultButton(), f.cmdBarCode);
        f.txtNo->SetText("111");
        Focus(f.txtInCount);
        f.txtInCount->SetText("5");
        f.txtCost->SetText("5");
        Key(f.txtInCount, Qt::Key_Return);
        EXPECT_EQ(f.comName->Text(), "耐克");
    });
    List().cmdAdd->click();
    EXPECT_EQ(Scalar("select count(*) from tInGoods"), "0");
}

TEST_F(InGoodsTest, LookUpMessages)
{
    AddItem("111", "耐克", "40");
    script.OnModal<InGoodsFrm>([this](InGoodsFrm& f) {
        // With an empty bar code, the look-up shows a warning.
        f.cmdBarCode_Click();
        EXPECT_EQ(LastText(), "请扫描条形码或手动填入!\r\n若不存在条形码号,请先在[管理]菜单下的[商品管理]中维护");
        EXPECT_EQ(LastTitle(), "警告");
        f.txtNo->SetText("111");
        f.cmdBarCode_Click();
        f.txtNo->SetText("111 ");  // not trimmed
        f.cmdBarCode_Click();
        EXPECT_EQ(LastText(), "该条形码的存货不存在,不可以新增,请先维护存货!");
        EXPECT_EQ(LastTitle(), "提示");
        EXPECT_EQ(f.comName->Text(), "耐克");  // what the last look-up found stays
    });
    List().cmdAdd->click();
}

TEST_F(InGoodsTest, InputChecksStopAtTheFirstFailure)
{
    AddItem("111", "耐克", "40");
    AddItem("113", "耐克", "");  // an item without a size
    // Each case opens a fresh editor after ui::ResetForms, optionally looks a bar code up first,
    // then saves. The editor stays visible after the error, and nothing is ever stored.
    const struct {
        const char* code;
        const char* lookedUp;  // the bar code looked up before, if any
        const char* quantity;
        const char* cost;
        const char* message;
    } cases[] = {
        {"", nullptr, "", "", "条形码号不能为空!"},
        {"111", nullptr, "1", "1", "商品名称不能为空!"},  // no look-up, no brand
        {"113", "113", "1", "1", "商品规格不能为空!"},
        {"111", "111", "", "x", "进货数量只能是数字!"},
        {"111", "111", "40000", "x", "进货数量超出范围!"},
        {"111", "111", "32767.5", "1", "进货数量超出范围!"},  // rounds to 32768
        {"111", "111", "1", "", "总成本只能是数字!"},
        {"112", "111", "1", "1", "该条形码的存货不存在,请检查条形码是否正确或检查有无该条形码的存货!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ui::ResetForms();
        script.OnModal<InGoodsFrm>([&](InGoodsFrm& f) {
            if (c.lookedUp) {
                f.txtNo->SetText(c.lookedUp);
                f.cmdBarCode_Click();
            }
            f.txtNo->SetText(c.code);
            f.txtInCount->SetText(c.quantity);
            f.txtCost->SetText(c.cost);
            f.cmdSave->click();
            EXPECT_TRUE(f.IsVisible());
        });
        List().cmdAdd->click();
        EXPECT_EQ(LastText(), c.message);
        EXPECT_EQ(LastTitle(), "错误");
    }
    EXPECT_EQ(Scalar("select count(*) from tInGoods"), "0");
    EXPECT_EQ(InCountOf("111"), "0");
}

TEST_F(InGoodsTest, ReceiptsMoveInCount)
{
    AddItem("111", "耐克", "40");
    AddItem("222", "李宁", "41");
    AddReceipt("111", "5", "12.5");
    EXPECT_EQ(InCountOf("111"), "5");
    // The stored receipt copies the item's bar code, brand and size, the cost 12.5, the logged-in
    // user and the current day.
    EXPECT_EQ(Scalar("select BarCode||'|'||GoodsName||'|'||GoodsSize||'|'||InCount||'|'||incost||'|'||UserName||'|'||"
                     "Date1 from tInGoods"),
              "111|耐克|40|5|12.5|管理员|2024-3-15");
    const qint64 id = Scalar("select ID from tInGoods").toLongLong();
    EXPECT_EQ(Row(List().ctList1, 0),
              QStringList({"1", "111", "耐克", "40", "5", "12.5", "管理员", "2024-3-15", QString::number(id)}));

    gUserName = "op1";
    // The edit is made by another user a day later.
    SetNow(QDateTime(QDate(2024, 3, 16), QTime(9, 0)));
    EditReceipt(id, "111", "3");
    EXPECT_EQ(LastText(), "已成功修改!");
    // An edit replaces the old quantity rather than adding to it, so InCount goes from 5 to 3.
    EXPECT_EQ(InCountOf("111"), "3");
    EditReceipt(id, "222", "3");
    // Moving the receipt to another bar code takes its 3 off 111 and puts them on 222.
    EXPECT_EQ(InCountOf("111"), "0");
    EXPECT_EQ(InCountOf("222"), "3");
    // The row shows the receipt as now stored; its number, ID and day stay.
    const int row = List().ctList1->ListIndex();
    EXPECT_EQ(Row(List().ctList1, row),
              QStringList({"1", "222", "李宁", "41", "3", "12.5", "op1", "2024-3-15", QString::number(id)}));

    // Quantities are rounded half to even before they are stored and counted, and a negative
    // quantity is accepted. Each edit replaces the previous quantity on the item.
    for (const auto& [typed, stored] : {std::pair{"2.5", "2"}, {"3.5", "4"}, {"-3", "-3"}}) {
        EditReceipt(id, "222", typed);
        EXPECT_EQ(Scalar("select InCount from tInGoods"), stored);
        EXPECT_EQ(InCountOf("222"), stored);
    }

    Select(List().ctList1, 9, QString::number(id));
    script.QueueAnswer(ui::Answer::OK);
    List().cmdDel->click();
    // Deleting the -3 receipt takes -3 off, which brings InCount back to 0.
    EXPECT_EQ(InCountOf("222"), "0");
    EXPECT_EQ(LastText(), "已成功删除!");
    EXPECT_EQ(LastTitle(), "错误");
}

TEST_F(InGoodsTest, CountersNeverLeaveTheirRange)
{
    AddItem("111", "耐克", "40", 100, 90, 32760);
    AddItem("222", "李宁", "41", 100, 90, 32767);
    const qint64 negative = AddReceiptRow("222", -5);
    // 32760 + 10 = 32770 is above 32767, so the receipt is refused and only the negative one
    // remains.
    AddReceipt("111", "10");
    EXPECT_EQ(LastText(), "该商品的总进货量将超出范围!");
    EXPECT_EQ(Scalar("select count(*) from tInGoods"), "1");
    EXPECT_EQ(InCountOf("111"), "32760");

    Select(List().ctList1, 9, QString::number(negative));
    script.QueueAnswer(ui::Answer::OK);
    // Deleting the -5 receipt would add 5 to 32767, giving 32772, so it is refused too and the row
    // stays listed.
    List().cmdDel->click();
    EXPECT_EQ(LastText(), "该商品的总进货量将超出范围!");
    EXPECT_EQ(Scalar("select count(*) from tInGoods"), "1");
    EXPECT_EQ(List().ctList1->ListCount(), 1);
}

TEST_F(InGoodsTest, ReceiptTakesTheBrandAndSizeOfTheItemItsBarCodeNames)
{
    AddItem("111", "耐克", "40");
    AddItem("222", "李宁", "41");
    script.OnModal<InGoodsFrm>([](InGoodsFrm& f) {
        f.txtNo->SetText("111");
        f.cmdBarCode_Click();
        f.txtNo->SetText("222");  // changed after the look-up
        f.txtInCount->SetText("1");
        f.txtCost->SetText("1");
        f.cmdSave->click();
    });
    List().cmdAdd->click();
    // The stored brand and size are those of item 222, whose bar code was saved, not those of 111,
    // which was looked up.
    EXPECT_EQ(Scalar("select GoodsName||GoodsSize from tInGoods"), "李宁41");
    EXPECT_EQ(InCountOf("222"), "1");
}

TEST_F(InGoodsTest, EditOfAVanishedReceiptIsAnError)
{
    AddItem("111", "耐克", "40", 100, 90, 5);
    const qint64 id = AddReceiptRow("111", 5);
    Select(List().ctList1, 9, QString::number(id));
    script.OnModal<InGoodsFrm>([&](InGoodsFrm& f) {
        // The receipt is deleted while its editor is open. The save reports it gone, the editor
        // stays open and InCount keeps 5.
        gDB.Execute("delete from tInGoods");
        f.txtInCount->SetText("3");
        f.cmdSave->click();
        EXPECT_TRUE(f.IsVisible());
    });
    List().cmdEdit->click();
    EXPECT_EQ(LastText(), "该进货单已不存在!");
    EXPECT_EQ(LastTitle(), "错误");
    EXPECT_EQ(InCountOf("111"), "5");
}

TEST_F(InGoodsTest, ReceiptAndCounterAreOneTransaction)
{
    AddItem("111", "耐克", "40", 100, 90, 3);
    AddReceiptRow("111", 3);
    // The trigger makes any tGoods update fail. Neither the receipt insert nor the receipt delete
    // survives the failed counter change.
    gDB.Execute("create trigger fail before update on tGoods begin select raise(abort, 'disk full'); end");
    AddReceipt("111", "5");
    EXPECT_EQ(LastText(), "disk full");
    EXPECT_EQ(Scalar("select count(*) from tInGoods"), "1");

    List().ctList1->SetListIndex(0);
    script.QueueAnswer(ui::Answer::OK);
    List().cmdDel->click();
    EXPECT_EQ(LastText(), "disk full");
    EXPECT_EQ(Scalar("select count(*) from tInGoods"), "1");
    EXPECT_EQ(List().ctList1->ListCount(), 1);
}

TEST_F(InGoodsTest, ViewDisablesInputsButLooksUp)
{
    AddItem("111", "耐克", "40", 100, 90, 10, 4, 1);
    AddReceiptRow("111", 10, "2024-3-1", 99.5);
    // With no rights, the double-click opens the receipt for viewing. Its fields show the receipt
    // as stored, including the brand b that AddReceiptRow writes, while stock comes from the item.
    SetAllRights(0);
    List().ctList1->SetListIndex(0);
    script.OnModal<InGoodsFrm>([](InGoodsFrm& f) {
        EXPECT_EQ(f.lblType->Caption(), "查看进货单");
        EXPECT_EQ(f.txtInCount->Text(), "10");
        EXPECT_EQ(f.txtCost->Text(), "99.5");
        EXPECT_EQ(f.txtDate->Text(), "2024-3-1");
        EXPECT_EQ(f.comName->Text(), "b");  // as the receipt stored it
        EXPECT_EQ(f.txtCount->Text(), "7");
        for (QWidget* w : std::initializer_list<QWidget*>{f.txtNo, f.txtInCount, f.txtCost, f.txtUser, f.txtDate,
                                                          f.cmdSave})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // The look-up stays enabled and replaces the stored brand with the item's.
        EXPECT_TRUE(f.cmdBarCode->isEnabled());
        f.cmdBarCode->click();
        EXPECT_EQ(f.comName->Text(), "耐克");
    });
    List().ctList1_DblClick();
}

TEST_F(InGoodsTest, ListShowsNewestDayFirstAndFollowsTheRights)
{
    AddReceiptRow("1", 1, "2024-9-5");
    AddReceiptRow("2", 1, "2024-10-12");
    AddReceiptRow("3", 1, "2024-10-1");
    gInGoodsRights = {1, 0, 0};
    InGoodsListFrm& list = List();
    QStringList days;
    for (int r = 0; r < list.ctList1->ListCount(); ++r)
        days << list.ctList1->CellText(r, 8);
    // Days are ordered as dates, not as text. In descending text order, 2024-9-5 would come first.
    EXPECT_EQ(days, QStringList({"2024-10-12", "2024-10-1", "2024-9-5"}));
    // Only the add flag is set, so only the add button is enabled.
    EXPECT_TRUE(list.cmdAdd->isEnabled());
    EXPECT_FALSE(list.cmdEdit->isEnabled());
    EXPECT_FALSE(list.cmdDel->isEnabled());

    // Edit and delete check their rights. The double-click, with no row selected, reports the
    // missing selection instead.
    list.cmdEdit_Click();
    list.cmdDel_Click();
    list.ctList1_DblClick();
    EXPECT_EQ(Texts(), QStringList({"您无此项权限!", "您无此项权限!", "不能执行操作,因为未选定需要操作的记录!"}));
}

TEST_F(InGoodsTest, DeletingAReceiptOfAGoneItemChangesNoCounter)
{
    AddItem("111", "耐克", "40", 100, 90, 7);
    AddReceiptRow("111", 2);
    // 999 has no goods row.
    AddReceiptRow("999", 4);
    AddReceiptRow("111", 5);
    InGoodsListFrm& list = List();
    Select(list.ctList1, 2, "999");
    script.QueueAnswer(ui::Answer::Cancel);
    list.cmdDel->click();
    EXPECT_EQ(Scalar("select count(*) from tInGoods"), "3");

    script.QueueAnswer(ui::Answer::OK);
    // Deleting that receipt removes its row but changes no counter, so 111 keeps InCount 7.
    list.cmdDel->click();
    EXPECT_EQ(Scalar("select count(*) from tInGoods"), "2");
    EXPECT_EQ(InCountOf("111"), "7");
    ASSERT_EQ(list.ctList1->ListCount(), 2);
    EXPECT_EQ(list.ctList1->CellText(1, 1), "3");  // numbers keep their gap
}

}  // namespace
