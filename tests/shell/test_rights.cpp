/*
 * Checks that each permission flag gates exactly the actions tied to it. For every case the test
 * resets all forms and sets all four rights groups to all-zero or all-one. It then flips only the
 * case's own flag to the opposite value, runs the case's action under a fresh scripted
 * interaction, and compares the outcome with whether that flag is granted. The fixture seeds one
 * goods row, one stock-in row and one member. Its helpers pick list rows and menu items by their
 * text, count table rows, and open the member editor in a chosen mode.
 */
#include "support/AppFixture.h"

#include "goods/GoodsFrm.h"
#include "goods/GoodsListFrm.h"
#include "goods/InGoodsFrm.h"
#include "goods/InGoodsListFrm.h"
#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/SaleListFrm.h"
#include "shell/MainFrm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

// Each right alone against each action it guards: granted alone, the action goes
// through; with every other right, it is refused.
class RightsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The user is the administrator name for every run; what each run may do is set by
        // overwriting the rights groups in the loop below, not by this name.
        gUserName = kAdminName;
        // Goods bar code 111 gives the goods list a row 0 to select, and the checkout case scans
        // the same code.
        gDB.Execute("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                    "ReturnCount) values ('111', '耐克', '40', 100, 90, 50, 0, 0)");
        // A stock-in row, so the stock-in list has a row 0 when its edit handler runs.
        gDB.Execute("insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1) "
                    "values ('111', '耐克', '40', 50, 500, 'op', '2024-3-1')");
        gDB.Execute("insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                    "values ('0012', '张三', '男', 1980, '2025-1-1', '2024-1-5', 100)");
        // With a single tCustomer row, the unfiltered select returns that member's ID; the
        // edit-save case opens it.
        memberId = Scalar("select ID from tCustomer");
    }

    bool Shown(const ui::ScriptedInteraction& s, const ui::Form& form)
    {
        // An empty modal history counts as not shown, so a refused action that opens nothing
        // yields false; otherwise only the most recent modal show is compared.
        return !s.ModalShows().empty() && s.ModalShows().back() == &form;
    }

    // Selects the list row whose cell col holds the text.
    static void Select(ui::ListControl* list, int col, const QString& text)
    {
        // Scans every row and selects the first match. When nothing matches, the test is marked
        // failed but keeps running, and the selection stays as it was.
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->CellText(r, col) == text)
                return list->SetListIndex(r);
        ADD_FAILURE() << "no row " << text.toStdString();
    }

    static void Choose(QMenu* menu, const QString& caption)
    {
        // Triggers the first action whose text equals the caption exactly. A missing caption
        // records a failure instead of aborting, so the case's own check then reports the action
        // as not done.
        for (QAction* item : menu->actions())
            if (item->text() == caption)
                return item->trigger();
        ADD_FAILURE() << "no menu item " << caption.toStdString();
    }

    // The table name is concatenated into the SQL text, so only fixed table names are passed here.
    int Count(const char* table) { return Scalar(QString("select count(*) from ") + table).toInt(); }

    CustomFrm& OpenCustomFrm(quint8 type, CustomOperate operate, const QString& id)
    {
        // Type, operate mode and ID are set on the single instance before Show, so the editor
        // opens in that mode for that record.
        CustomFrm& f = ui::Instance<CustomFrm>();
        f.g_CustomType = type;
        f.g_CustomOperate = operate;
        f.g_CustomID = id;
        f.Show();
        return f;
    }

    QString memberId;
    int run = 0;  // numbers what each run writes
};

// One guarded action: the rights group and the index inside it that guard the action, the probe
// that runs it, and whether a refusal is announced by a message.
struct Case {
    const char* action;
    RightsGroup* group;
    int flag;  // 0 add, 1 edit, 2 delete
    // Whether the action went through (for a button: whether it is enabled).
    std::function<bool(ui::ScriptedInteraction&)> act;
    bool says = true;  // a refusal shows "您无此项权限!"; else it is silent (a disabled button)
};

TEST_F(RightsTest, EachRightAloneOpensItsActionsAndOnlyIt)
{
    using S = ui::ScriptedInteraction;
    // Loads the goods list and selects its first row, which is the seeded goods, so edit and
    // stock-in actions have a target.
    auto goodsList = [] {
        GoodsListFrm& f = ui::Use<GoodsListFrm>();
        f.ctList1->SetListIndex(0);
        return &f;
    };
    auto receiptList = [] {
        InGoodsListFrm& f = ui::Use<InGoodsListFrm>();
        f.ctList1->SetListIndex(0);
        return &f;
    };
    auto saleList = [] {
        SaleListFrm& f = ui::Instance<SaleListFrm>();
        // The member bar-code filter is cleared on the instance before Use loads it, so the sales
        // records list opens without a member filter.
        f.g_SaleListCustomBarCode.clear();
        return &ui::Use<SaleListFrm>();
    };
    const Case cases[] = {
        // goods list: buttons, pop-up menu, and the goods editor's save of a new item
        {"商品 新增", &gGoodsRights, 0, [&](S&) { return ui::Use<GoodsListFrm>().cmdAdd->isEnabled(); },
         false},
        {"商品 修改", &gGoodsRights, 1, [&](S&) { return ui::Use<GoodsListFrm>().cmdEdit->isEnabled(); },
         false},
        {"商品 删除", &gGoodsRights, 2, [&](S&) { return ui::Use<GoodsListFrm>().cmdDel->isEnabled(); },
         false},
        {"新增商品", &gGoodsRights, 0,
         [&](S& s) {
             Choose(goodsList()->FileMenu, "新增商品");
             return Shown(s, ui::Instance<GoodsFrm>());
         }},
        {"修改商品", &gGoodsRights, 1,
         [&](S& s) {
             Choose(goodsList()->FileMenu, "修改商品");
             return Shown(s, ui::Instance<GoodsFrm>());
         }},
        {"删除商品", &gGoodsRights, 2,
         [&](S& s) {
             // A fresh row for each run, so the permitted run and the refused run each try to
             // delete a row of their own. The code fills both BarCode and GoodsSize, and list
             // column 2 is matched against it.
             const QString code = QString("gone%1").arg(++run);
             gDB.Execute("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                         "ReturnCount) values (?, 'x', ?, 1, 1, 0, 0, 0)",
                         {code, code});
             GoodsListFrm& f = ui::Use<GoodsListFrm>();
             Select(f.ctList1, 2, code);
             // The OK is queued before the menu is chosen because the delete confirmation comes up
             // while the choice is being handled.
             s.QueueAnswer(ui::Answer::OK);
             Choose(f.FileMenu, "删除商品");
             // The action counts as done only if that row has left tGoods.
             return Scalar("select count(*) from tGoods where BarCode=?", {code}) == "0";
         }},
        {"进货选定商品", &gInGoodsRights, 0,
         [&](S& s) {
             Choose(goodsList()->FileMenu, "进货选定商品");
             return Shown(s, ui::Instance<InGoodsFrm>());
         }},
        {"商品 保存 (新增)", &gInGoodsRights, 0,
         [&](S&) {
             // Although this is the goods editor, the case is guarded by the stock-in group's add
             // flag. The proof of a save is a one-row rise in tGoods.
             GoodsFrm& f = ui::Instance<GoodsFrm>();
             f.g_GoodsType = EditorMode::Add;
             f.g_GoodsID.clear();
             f.Show();
             // Bar code and size are built from run so that each save writes a distinct item.
             f.txtNo->SetText(QString("new%1").arg(++run));
             f.comName->SetText("李宁");
             f.comNormal->SetText(QString::number(run));
             f.txtPrice->SetText("1");
             f.txtCustomPrice->SetText("1");
             const int before = Count("tGoods");
             f.cmdSave->click();
             return Count("tGoods") == before + 1;
         }},
        // stock-in list
        {"进货 新增", &gInGoodsRights, 0,
         [&](S&) { return receiptList()->cmdAdd->isEnabled(); }, false},
        {"进货 修改", &gInGoodsRights, 1,
         [&](S&) { return receiptList()->cmdEdit->isEnabled(); }, false},
        {"进货 删除", &gInGoodsRights, 2,
         [&](S&) { return receiptList()->cmdDel->isEnabled(); }, false},
        {"进货 新增 handler", &gInGoodsRights, 0,
         [&](S& s) {
             receiptList()->cmdAdd_Click();
             return Shown(s, ui::Instance<InGoodsFrm>());
         }},
        {"进货 修改 handler", &gInGoodsRights, 1,
         [&](S& s) {
             receiptList()->cmdEdit_Click();
             return Shown(s, ui::Instance<InGoodsFrm>());
         }},
        {"进货 删除 handler", &gInGoodsRights, 2,
         [&](S& s) {
             gDB.Execute("insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1) "
                         "values ('111', '耐克', '40', 0, 0, 'op', '2024-3-2')");
             // The ID of the row just inserted; list column 9 is matched against it to select the
             // row for deletion.
             const QString id = QString::number(gDB.LastInsertId());
             InGoodsListFrm& f = ui::Use<InGoodsListFrm>();
             Select(f.ctList1, 9, id);
             s.QueueAnswer(ui::Answer::OK);
             f.cmdDel_Click();
             return Scalar("select count(*) from tInGoods where ID=?", {id}) == "0";
         }},
        // members: the list's buttons and the card editor's saves
        {"会员 新增", &gCustomRights, 0, [&](S&) { return ui::Use<CustomListFrm>().cmdAdd->isEnabled(); },
         false},
        {"会员 修改", &gCustomRights, 1, [&](S&) { return ui::Use<CustomListFrm>().cmdEdit->isEnabled(); },
         false},
        {"会员 删除", &gCustomRights, 2, [&](S&) { return ui::Use<CustomListFrm>().cmdDel->isEnabled(); },
         false},
        {"会员 保存 (add)", &gCustomRights, 0,
         [&](S&) {
             CustomFrm& f = OpenCustomFrm(0, CustomOperate::Add, {});
             f.txtNo->SetText(QString("9%1").arg(++run));
             f.txtName->SetText("李四");
             f.comYear->SetText("1985");
             f.comValidate->SetText("2025-3-15");
             f.txtCost->SetText("100");
             const int before = Count("tCustomer");
             f.cmdSave->click();
             return Count("tCustomer") == before + 1;
         }},
        {"会员 保存 (edit)", &gCustomRights, 1,
         [&](S&) {
             // Opens the seeded member for editing. Success means the stored name now equals this
             // run's unique name, so a refused save leaves the earlier value and the comparison
             // fails.
             CustomFrm& f = OpenCustomFrm(0, CustomOperate::Edit, memberId);
             const QString name = QString("王%1").arg(++run);
             f.txtName->SetText(name);
             f.cmdSave->click();
             return Scalar("select Name1 from tCustomer where ID=?", {memberId}) == name;
         }},
        // sales: the member entry, checkout, the sales records' buttons
        {"销售 (会员号 ..)", &gSaleRights, 0,
         [&](S& s) {
             // The sales entry on the main window; when permitted, it shows the member editor
             // modally.
             ui::Use<MainFrm>().cmdSale_Click();
             return Shown(s, ui::Instance<CustomFrm>());
         }},
        {"结账", &gSaleRights, 0, [&](S&) { return OpenCustomFrm(1, CustomOperate::None, {}).cmdCash->isEnabled(); },
         false},
        {"结账 (Enter)", &gSaleRights, 0,
         [&](S& s) {
             // Opens the editor in checkout mode and scans goods 111 into it. It then types 100 as
             // cash and presses Return in the cash box. A sale counts as done when tSale gains a
             // row; a refusal here shows no message.
             CustomFrm& f = OpenCustomFrm(1, CustomOperate::None, {});
             f.txtBarCode->SetText("111");
             f.cmdBarCode_Click();
             // Focus goes to the cash box before the Return press is delivered straight to it.
             Focus(f.txtCash);
             f.txtCash->SetText("100");
             s.QueueAnswer(ui::Answer::OK);
             const int before = Count("tSale");
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(f.txtCash, &enter);
             return Count("tSale") == before + 1;
         },
         false},
        {"销售记录 新增", &gSaleRights, 0, [&](S&) { return saleList()->cmdAdd->isEnabled(); }, false},
        {"销售记录 修改", &gSaleRights, 1, [&](S&) { return saleList()->cmdEdit->isEnabled(); }, false},
        {"销售记录 删除", &gSaleRights, 2, [&](S&) { return saleList()->cmdDel->isEnabled(); }, false},
    };
    // All four global groups. Each is overwritten before every run, so no rights carry over from
    // an earlier case.
    RightsGroup* const groups[] = {&gCustomRights, &gGoodsRights, &gSaleRights, &gInGoodsRights};
    for (const Case& c : cases) {
        for (const bool alone : {true, false}) {
            SCOPED_TRACE(std::string(c.action) + (alone ? ": that right alone" : ": every other right"));
            // Forms are reset so each run loads its windows afresh under the rights set just
            // below.
            ui::ResetForms();
            for (RightsGroup* g : groups)
                g->fill(alone ? 0 : 1);
            (*c.group)[std::size_t(c.flag)] = alone ? 1 : 0;
            // A fresh interaction for each run, so messages and modal shows from earlier runs are
            // not counted.
            ui::ScriptedInteraction s;
            EXPECT_EQ(c.act(s), alone);
            QStringList refusals;
            for (const ui::ShownMessage& m : s.Messages())
                if (m.text == "您无此项权限!") {
                    refusals << m.text;
                    EXPECT_EQ(m.title, "错误");
                }
            // Exactly one refusal in the refused run of a case that announces refusals, and none
            // otherwise, including every permitted run; each refusal must also carry the 错误 title.
            EXPECT_EQ(refusals.size(), !alone && c.says ? 1 : 0);
        }
    }
}

}  // namespace
