/*
 * Tests the goods editor and the goods list window on a fresh database. GoodsEditorTest opens the
 * editor from a list button with a handler registered through script.OnModal. The handler fills
 * the editor's fields and presses save while the window is shown, and checks of the outcome follow
 * the opening click. List rows are found by the item ID in column 11. State gathers every goods
 * row, both dictionaries and the receipt bar codes into one text, so a refused save can be shown
 * to have written nothing. GoodsListTest covers the list's order, rights, deletion and layout.
 */
#include "GoodsFixture.h"

#include "goods/GoodsFrm.h"
#include "goods/GoodsListFrm.h"
#include "goods/Stock.h"

namespace {

// The five texts typed into the editor, in the order the handler sets them.
struct Typed {
    QString code, brand, size, price, memberPrice;
};

class GoodsEditorTest : public GoodsTest {
protected:
    // Opens the editor from the list's button and presses 保存 with these inputs.
    void Save(ui::Button* open, const Typed& t)
    {
        // The handler runs when the editor is shown modally, so it has to be registered before the
        // click that opens it.
        script.OnModal<GoodsFrm>([&](GoodsFrm& f) {
            f.txtNo->SetText(t.code);
            f.comName->SetText(t.brand);
            f.comNormal->SetText(t.size);
            f.txtPrice->SetText(t.price);
            f.txtCustomPrice->SetText(t.memberPrice);
            f.cmdSave->click();
        });
        open->click();
    }

    void Add(const Typed& t) { Save(List().cmdAdd, t); }

    // Selects the list row of the item with this ID and edits it.
    void Edit(qint64 id, const Typed& t)
    {
        Select(List().ctList1, 11, QString::number(id));
        Save(List().cmdEdit, t);
    }

    GoodsListFrm& List() { return ui::Use<GoodsListFrm>(); }

    // Everything an edit or add could write.
    QString State()
    {
        // Rows are joined with ';' and fields with '|', and the dictionaries and receipt codes are
        // appended, so any write changes the text.
        return Scalar("select group_concat(ID||'|'||BarCode||'|'||GoodsName||'|'||GoodsSize||'|'||Price||'|'||"
                      "MemberPrice, ';') from tGoods") +
               Dict("shoepinpai") + Dict("shoesize") + Scalar("select group_concat(BarCode) from tInGoods");
    }
};

TEST_F(GoodsEditorTest, InputChecksStopAtTheFirstFailure)
{
    const struct {
        Typed typed;
        const char* message;
    } cases[] = {
        {{"", "", "", "", ""}, "条码号不能为空!"},
        {{"  ", "耐克", "40", "1", "1"}, "条码号不能为空!"},
        {{"1", " ", "40", "1", "1"}, "商品名不能为空!"},
        {{"1", "耐克", "", "1", "1"}, "型号不能为空!"},
        {{"1", "耐克", "40", "x", "y"}, "单价必须是数字!"},
        {{"1", "耐克", "40", "", "1"}, "单价必须是数字!"},
        {{"1", "耐克", "40", " 12 ", "1,5"}, "会员单价必须是数字!"},
    };
    // Each case shows exactly one error message, as the size check after the loop confirms. No
    // later check runs after a failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Add(c.typed);
        EXPECT_EQ(Texts().last(), c.message);
        EXPECT_EQ(LastTitle(), "错误");
    }
    EXPECT_EQ(Texts().size(), std::size(cases));
    EXPECT_EQ(Scalar("select count(*) from tGoods"), "0");
}

TEST_F(GoodsEditorTest, NewItemNeedsTheStockInAddRight)
{
    // The goods add right alone is not enough. The rights message is the only one shown, before
    // any input check, until the receipt add right is also set.
    SetAllRights(0);
    gGoodsRights = {1, 0, 0};
    Add({"", "", "", "", ""});
    EXPECT_EQ(Texts(), QStringList({"您无此项权限!"}));
    gInGoodsRights = {1, 0, 0};
    Add({"1", "耐克", "40", "1", "1"});
    EXPECT_EQ(LastText(), "成功保存!");
}

TEST_F(GoodsEditorTest, AddStoresTrimmedValuesAndAppendsToListAndDictionaries)
{
    AddItem("100", "李宁", "38");
    GoodsListFrm& list = List();
    ASSERT_EQ(list.ctList1->ListCount(), 1);
    gDB.Execute("update tSetting set Value='A/B' where Key='shoepinpai'");

    // Every field is trimmed. The price is stored as the real 12.0 but listed as 12.
    Add({" 200 ", " C ", " 41 ", " 12 ", "9.5"});
    EXPECT_EQ(LastText(), "成功保存!");
    EXPECT_EQ(LastTitle(), "成功");
    // A successful add closes the editor.
    EXPECT_FALSE(ui::Instance<GoodsFrm>().IsLoaded());
    EXPECT_EQ(Scalar("select BarCode||'|'||GoodsName||'|'||GoodsSize||'|'||Price||'|'||MemberPrice||'|'||InCount||"
                     "SellCount||ReturnCount from tGoods where ID=2"),
              "200|C|41|12.0|9.5|000");
    EXPECT_EQ(Dict("shoepinpai"), "A/B/C");
    // The size 41 is already in the size dictionary, so that text stays unchanged.
    EXPECT_EQ(Dict("shoesize"), "34/35/36/37/38/39/40/41/42/43/44/45");  // 41 is listed
    ASSERT_EQ(list.ctList1->ListCount(), 2);
    // The new row is appended with row number 2, its bar code in column 2 and its price in column
    // 5.
    EXPECT_EQ(list.ctList1->CellText(1, 1), "2");
    EXPECT_EQ(list.ctList1->CellText(1, 2), "200");
    EXPECT_EQ(list.ctList1->CellText(1, 5), "12");

    for (const char* brand : {"B", "b", "X/Y"})
        Add({QString("c") + brand, brand, "40", "1", "1"});
    EXPECT_EQ(Dict("shoepinpai"), "A/B/C/b/X/Y");
    EXPECT_EQ(Scalar("select GoodsName from tGoods where BarCode='cX/Y'"), "X/Y");
}

TEST_F(GoodsEditorTest, AddRefusesATakenBarCodeOrBrandAndSize)
{
    AddItem("100", "李宁", "38");
    const QString before = State();
    // A taken bar code is refused, and so is a taken brand with size under a new bar code.
    Add({"100", "新", "99", "1", "1"});
    EXPECT_EQ(LastText(), "此商品或条形码已存在!");
    Add({"101", "李宁", "38", "1", "1"});
    EXPECT_EQ(LastText(), "此商品或条形码已存在!");
    EXPECT_EQ(State(), before);
}

TEST_F(GoodsEditorTest, EditKeepsBarCodesAndBrandSizesUnique)
{
    const qint64 a = AddItem("111", "耐克", "40", 100, 90);
    AddItem("222", "李宁", "41");
    const struct {
        Typed typed;
        const char* message;
    } refused[] = {
        {{"222", "耐克", "40", "1", "1"}, "此商品或条形码已存在!"},  // another item's bar code
        {{"111", "李宁", "41", "1", "1"}, "此商品或条形码已存在!"},  // another item's brand and size
        {{"333", "新", "99", "1", "1"}, "不存在此商品或条形码!"},     // nothing of its own left
    };
    // Each refusal is compared with the state taken before, so none of them writes anything.
    const QString before = State();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        Edit(a, c.typed);
        EXPECT_EQ(LastText(), c.message);
    }
    EXPECT_EQ(State(), before);

    // Surrounding spaces on the bar code do not make it another item. The edited row stays
    // selected and shows the new prices.
    Edit(a, {" 111 ", "耐克", "40", "120", "99.5"});
    EXPECT_EQ(LastText(), "成功修改!");
    EXPECT_EQ(Scalar("select Price||'|'||MemberPrice from tGoods where ID=?", {a}), "120.0|99.5");
    const int row = List().ctList1->ListIndex();
    EXPECT_EQ(List().ctList1->CellText(row, 5), "120");
    EXPECT_EQ(List().ctList1->CellText(row, 6), "99.5");

    Edit(a, {"112", "耐克", "40", "120", "99.5"});  // a new bar code with its own brand and size
    EXPECT_EQ(LastText(), "成功修改!");
    EXPECT_EQ(List().ctList1->CellText(row, 2), "112");
}

TEST_F(GoodsEditorTest, EditOfAVanishedItemWritesNothing)
{
    const qint64 a = AddItem("111", "耐克", "40");
    AddItem("222", "李宁", "41");
    GoodsListFrm& list = List();
    Select(list.ctList1, 11, QString::number(a));
    // The item is deleted while the editor is open, so the save finds nothing. Changing the bar
    // code to another item's is then refused as taken, and neither attempt adds the new brand to
    // the dictionary.
    script.OnModal<GoodsFrm>([&](GoodsFrm& f) {
        gDB.Execute("delete from tGoods where ID=?", {a});
        f.comName->SetText("新品牌");
        f.cmdSave->click();
        EXPECT_EQ(LastText(), "不存在此商品或条形码!");
        f.txtNo->SetText("222");
        f.cmdSave->click();
        EXPECT_EQ(LastText(), "此商品或条形码已存在!");
    });
    list.cmdEdit->click();
    EXPECT_FALSE(Dict("shoepinpai").contains("新品牌"));
}

TEST_F(GoodsEditorTest, BarCodeChangeTakesTheReceiptsAlong)
{
    const qint64 a = AddItem("111", "耐克", "40", 100, 90, 5);
    AddReceiptRow("111", 5);
    Edit(a, {"999", "耐克", "40", "100", "90"});
    // Changing the bar code rewrites the receipts that carry the old one.
    EXPECT_EQ(Scalar("select BarCode from tInGoods"), "999");
    // A later deletion of the receipt still takes its quantity off the item.
    EXPECT_EQ(DeleteReceipt(Scalar("select ID from tInGoods")), ReceiptSave::Saved);
    EXPECT_EQ(InCountOf("999"), "0");
}

TEST_F(GoodsEditorTest, SaveIsOneTransactionWithTheDictionaries)
{
    // The trigger makes any tSetting update fail, and a new brand needs one. The message shows the
    // database's error text.
    gDB.Execute("create trigger fail before update on tSetting begin select raise(abort, 'disk full'); end");
    Add({"1", "新品牌", "40", "1", "1"});
    EXPECT_EQ(LastText(), "disk full");
    // The goods row inserted before the failing update is gone as well, because both writes share
    // one transaction.
    EXPECT_EQ(Scalar("select count(*) from tGoods"), "0");
    EXPECT_EQ(ui::Instance<GoodsFrm>().txtNo->Text(), "1");  // still open with what was typed
}

TEST_F(GoodsEditorTest, ViewShowsTheItemWithInputsDisabled)
{
    AddItem("111", "耐克", "40", 120, 99.5);
    // With no rights, the double-click opens the editor for viewing only.
    SetAllRights(0);
    GoodsListFrm& list = List();
    list.ctList1->SetListIndex(0);
    script.OnModal<GoodsFrm>([](GoodsFrm& f) {
        EXPECT_EQ(f.lblType->Caption(), "查看商品");
        EXPECT_EQ(f.txtNo->Text(), "111");
        EXPECT_EQ(f.comName->Text(), "耐克");
        EXPECT_EQ(f.comNormal->Text(), "40");
        EXPECT_EQ(f.txtPrice->Text(), "120");
        EXPECT_EQ(f.txtCustomPrice->Text(), "99.5");
        for (QWidget* w : std::initializer_list<QWidget*>{f.txtNo, f.comName, f.comNormal, f.txtPrice,
                                                          f.txtCustomPrice, f.cmdSave})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // The ten brands come from the default brand dictionary of the fresh database.
        EXPECT_EQ(f.comName->ListCount(), 10);  // the brand dictionary
    });
    list.ctList1_DblClick();
    // Only one modal window is shown.
    EXPECT_EQ(script.ModalShows().size(), 1u);
}

class GoodsListTest : public GoodsTest {
protected:
    GoodsListFrm& List() { return ui::Use<GoodsListFrm>(); }
};

TEST_F(GoodsListTest, ListsTheCatalogueByBrandAndSize)
{
    AddItem("3", "B", "40", 120, 99.5, 10, 4, 1);
    AddItem("1", "A", "41");
    AddItem("2", "A", "39");
    GoodsListFrm& list = List();
    ASSERT_EQ(list.ctList1->ListCount(), 3);
    QStringList codes;
    for (int r = 0; r < 3; ++r)
        codes << list.ctList1->CellText(r, 2);
    // Rows are ordered by brand and then by size: A 39, A 41, B 40.
    EXPECT_EQ(codes, QStringList({"2", "1", "3"}));
    QStringList row;
    for (int c = 1; c <= 11; ++c)
        row << list.ctList1->CellText(2, c);
    // The cells are row number, bar code, brand, size, price, member price, InCount, SellCount,
    // ReturnCount, stock 10 - 4 + 1 = 7, and the ID. B was inserted first, so its ID is 1.
    EXPECT_EQ(row, QStringList({"3", "3", "B", "40", "120", "99.5", "10", "4", "1", "7", "1"}));
}

TEST_F(GoodsListTest, RightsDisableButtonsAndEveryActionTestsItsRight)
{
    AddItem("1", "A", "40");
    // Only the second goods flag is set, and only the edit button is enabled.
    gGoodsRights = {0, 1, 0};
    GoodsListFrm& list = List();
    EXPECT_FALSE(list.cmdAdd->isEnabled());
    EXPECT_TRUE(list.cmdEdit->isEnabled());
    EXPECT_FALSE(list.cmdDel->isEnabled());

    SetAllRights(0);
    list.ctList1->SetListIndex(0);
    // Triggering every file menu action with no rights yields four rights messages and opens no
    // window.
    for (QAction* item : list.FileMenu->actions())
        item->trigger();
    EXPECT_EQ(Texts(), QStringList(4, "您无此项权限!"));
    EXPECT_TRUE(script.ModalShows().empty());

    SetAllRights(1);
    // With every right but no selection, edit, delete and double-click report a missing record,
    // and the stock-in menu reports a missing item.
    list.ctList1->SetListIndex(-1);
    list.cmdEdit_Click();
    list.cmdDel_Click();
    list.ctList1_DblClick();
    list.InGoodsMenu_Click();
    EXPECT_EQ(Texts().mid(4), QStringList({"未选定记录!", "未选定记录!", "未选定记录!", "未选定商品!"}));
}

TEST_F(GoodsListTest, DeleteIsRefusedForGoodsThatWereSold)
{
    const qint64 sold = AddItem("1", "A", "40");
    AddItem("2", "A", "41", 100, 90, 3);
    AddItem("3", "A", "42");
    AddReceiptRow("2", 3);
    // This sale line refers to the first item, which makes that item used.
    gDB.Execute("insert into tSaleGoods (SaleID, GoodsID, Price, nType, nReturn) values (1, ?, 100, 1, 0)", {sold});
    GoodsListFrm& list = List();

    list.ctList1->SetListIndex(0);
    // Cancelling the confirmation deletes nothing.
    script.QueueAnswer(ui::Answer::Cancel);
    list.cmdDel->click();
    EXPECT_EQ(Texts(), QStringList({"是否确定删除已选定记录?"}));

    script.QueueAnswer(ui::Answer::OK);
    list.cmdDel->click();
    EXPECT_EQ(LastText(), "该记录不能删除,因为已被使用!");
    EXPECT_EQ(Scalar("select count(*) from tGoods"), "3");

    // Row 1 is the item with a receipt but no sale. It is deleted, and its receipt row stays.
    list.ctList1->SetListIndex(1);
    script.QueueAnswer(ui::Answer::OK);
    list.cmdDel->click();
    EXPECT_EQ(LastText(), "已成功删除!");
    EXPECT_EQ(LastTitle(), "错误");
    EXPECT_EQ(Scalar("select count(*) from tGoods where BarCode='2'"), "0");
    EXPECT_EQ(Scalar("select count(*) from tInGoods"), "1");  // receipts stay
    ASSERT_EQ(list.ctList1->ListCount(), 2);
    EXPECT_EQ(list.ctList1->CellText(1, 1), "3");  // numbers keep their gap

    // An ID cell that is not a number makes the delete fail with its own error message.
    list.ctList1->SetCellText(0, 11, "x");
    list.ctList1->SetListIndex(0);
    list.cmdDel->click();
    EXPECT_EQ(LastText(), "意外错误!");
}

TEST_F(GoodsListTest, LayoutFollowsTheWindowSize)
{
    GoodsListFrm& list = List();
    list.Show();
    // The outer size is given in twips. Once the resize is processed, the controls sit at fixed
    // pixel margins from the right and bottom edges, converted with gTwipsPerPixelX.
    list.SetOuterSizeTwips(12000, 9000);
    QApplication::processEvents();
    const int W = list.Width(), H = list.Height(), px = gTwipsPerPixelX;
    EXPECT_EQ(list.ctList1->Left() + list.ctList1->Width(), W - 10 * px);
    EXPECT_EQ(list.ctList1->Top() + list.ctList1->Height(), H - 80 * px);
    EXPECT_EQ(list.cmdAdd->Top() + list.cmdAdd->Height(), H - 40 * px);
    EXPECT_EQ(list.cmdDel->Top(), list.cmdAdd->Top());
    EXPECT_EQ(list.cmdExit->Left() + list.cmdExit->Width(), W - 20 * px);
}

}  // namespace
