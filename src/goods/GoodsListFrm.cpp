/*
 * Runs the goods list window: it fills a list control from GoodsListRows and offers buttons plus a
 * right-click menu. These open GoodsFrm to add, edit or view an item, delete an unused item, or
 * open InGoodsFrm on the selected item's bar code. Each action except view first checks its rights
 * flag, then reads the ID or bar code from the selected row. After an editor closes, AddNewItem or
 * ReloadItem refresh a single row from the database instead of reloading the whole list.
 */
#include "goods/GoodsListFrm.h"

#include "core/Convert.h"
#include "platform/ui/ListWindow.h"
#include "core/GoodsCatalog.h"
#include "core/modMain.h"
#include "platform/ui/Interaction.h"
#include "goods/Goods.h"
#include "goods/GoodsFrm.h"
#include "goods/InGoodsFrm.h"
#include "goods/Stock.h"

namespace {

// Columns are counted from 1 as CellText takes them: 2 is the bar code and 11 the ID, the last of
// the eleven headers.
constexpr int kBarCodeCol = 2;
constexpr int kIdCol = 11;
const QString kNoRight = QStringLiteral("您无此项权限!");
const QString kNoRow = QStringLiteral("未选定记录!");

}  // namespace

void GoodsListFrm::Build()
{
    SetCaption(QStringLiteral("商品列表"));
    SetBorder(ui::Border::Sizable);
    SetClientSizeTwips(10245, 6645);
    SetStartPos(ui::StartPos::CenterScreen);
    QWidget* c = Client();

    cmdEdit = new ui::Button(c, "cmdEdit", QStringLiteral("修改"), 2040, 6120, 735, 375);
    cmdAdd = new ui::Button(c, "cmdAdd", QStringLiteral("新增"), 120, 6120, 735, 375);
    cmdDel = new ui::Button(c, "cmdDel", QStringLiteral("删除"), 1080, 6120, 735, 375);
    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 9000, 6120, 975, 375);
    ctList1 = new ui::ListControl(c, "ctList1", 120, 600, 9975, 5415);
    ctList1->SetColumns({{QStringLiteral("No"), 35},
                         {QStringLiteral("条形号码"), 100},
                         {QStringLiteral("品牌名称"), 90},
                         {QStringLiteral("规格"), 75},
                         {QStringLiteral("零售价"), 50},
                         {QStringLiteral("会员价"), 50},
                         {QStringLiteral("总进货量"), 60},
                         {QStringLiteral("总销售量"), 60},
                         {QStringLiteral("总退货量"), 60},
                         {QStringLiteral("存货数量"), 60},
                         {QStringLiteral("ID"), 30}});
    lblTitle = new ui::Label(c, "lblTitle", QStringLiteral("商品列表"), 4200, 120, 1140, 285);
    lblTitle->setFont(ui::DesignFont(14.25, false, true));
    lblTitle->SetAutoSize(true);

    FileMenu = AddPopupMenu(QStringLiteral("FileMenu"));
    ui::AddMenuItem(FileMenu, "AddGoodsMenu", QStringLiteral("新增商品"), [this] { cmdAdd_Click(); });
    ui::AddMenuItem(FileMenu, "DelGoodsMenu", QStringLiteral("删除商品"), [this] { cmdDel_Click(); });
    ui::AddMenuItem(FileMenu, "EditGoodsMenu", QStringLiteral("修改商品"), [this] { cmdEdit_Click(); });
    ui::AddMenuSeparator(FileMenu, "line");
    ui::AddMenuItem(FileMenu, "InGoodsmenu", QStringLiteral("进货选定商品"), [this] { InGoodsMenu_Click(); });

    ui::SetTabOrder({ctList1, cmdExit, cmdDel, cmdAdd, cmdEdit});
    SetCancelButton(cmdExit);
    cmdAdd->OnClick = [this] { cmdAdd_Click(); };
    cmdEdit->OnClick = [this] { cmdEdit_Click(); };
    cmdDel->OnClick = [this] { cmdDel_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
    ctList1->OnDblClick = [this] { ctList1_DblClick(); };
    ctList1->OnMouseUp = [this](int b, int s, int x, int y) { ctList1_MouseUp(b, s, x, y); };
}

void GoodsListFrm::Form_Load()
{
    LoadGoodsList();
    goods::ApplyRights(RightsKind::Goods);
}

void GoodsListFrm::LoadGoodsList()
{
    ctList1->Clear();
    ctList1->AddRows(GoodsListRows());
}

// An empty bar code, or one with no goods item, adds nothing. Otherwise the new row is numbered
// one past the current count, so it gets 7 after six rows.
void GoodsListFrm::AddNewItem(const QString& sBarCode)
{
    if (sBarCode.isEmpty())
        return;
    if (const std::optional<GoodsItem> g = GoodsByBarCode(sBarCode))
        ctList1->AddRow(GoodsRowCells(*g, ctList1->ListCount() + 1));
}

void GoodsListFrm::ReloadItem(const QString& sBarCode)
{
    const int row = ctList1->ListIndex();
    if (sBarCode.isEmpty() || row < 0)
        return;
    const std::optional<GoodsItem> g = GoodsByBarCode(sBarCode);
    if (!g)
        return;
    const QStringList cells = GoodsRowCells(*g, 0);
    // Columns 2 to 10 are rewritten from cells[1] to cells[9]. The row's number in column 1 and
    // its ID in column 11 stay as they are, so the 0 passed as a number is never shown.
    for (int col = 2; col <= 10; ++col)
        ctList1->SetCellText(row, col, cells[col - 1]);
}

// With no row selected this shows noneMessage and returns nullopt, so each caller simply returns.
std::optional<QString> GoodsListFrm::SelectedCell(int col, const QString& noneMessage)
{
    const int row = ctList1->ListIndex();
    if (row < 0) {
        ui::Say(noneMessage);
        return std::nullopt;
    }
    return ctList1->CellText(row, col);
}

void GoodsListFrm::cmdAdd_Click()
{
    if (gGoodsRights[0] != 1) {
        ui::Say(kNoRight);
        return;
    }
    GoodsFrm& editor = ui::Instance<GoodsFrm>();
    editor.g_GoodsType = EditorMode::Add;
    editor.g_GoodsID.clear();
    editor.ShowModal(this);
}

void GoodsListFrm::cmdEdit_Click()
{
    if (gGoodsRights[1] != 1) {
        ui::Say(kNoRight);
        return;
    }
    OpenSelected(EditorMode::Edit);
}

void GoodsListFrm::ctList1_DblClick()
{
    // A double click opens the editor read-only and needs no right.
    OpenSelected(EditorMode::View);
}

void GoodsListFrm::OpenSelected(EditorMode type)
{
    const std::optional<QString> id = SelectedCell(kIdCol, kNoRow);
    if (!id)
        return;
    GoodsFrm& editor = ui::Instance<GoodsFrm>();
    editor.g_GoodsID = *id;
    editor.g_GoodsType = type;
    editor.ShowModal(this);
}

void GoodsListFrm::cmdDel_Click()
{
    if (gGoodsRights[2] != 1) {
        ui::Say(kNoRight);
        return;
    }
    const std::optional<QString> id = SelectedCell(kIdCol, kNoRow);
    if (!id)
        return;
    // A non-numeric ID stops the delete with a generic error before the user is asked anything.
    if (!IsNumeric(*id)) {
        ui::Say(QStringLiteral("意外错误!"));
        return;
    }
    if (!ui::Ask(QStringLiteral("是否确定删除已选定记录?"), QStringLiteral("提示")))
        return;
    // The in-use check runs only after the user has confirmed; an item still in use is kept and
    // its row stays.
    if (GoodsInUse(*id)) {
        ui::Say(QStringLiteral("该记录不能删除,因为已被使用!"));
        return;
    }
    DeleteGoods(*id);
    // The completed deletion keeps its "错误" title.
    ui::Say(QStringLiteral("已成功删除!"));
    // Only the selected row is removed; the rest of the list is not reloaded, so the remaining
    // rows keep their numbers.
    ctList1->RemoveItem(ctList1->ListIndex());
}

void GoodsListFrm::cmdExit_Click()
{
    Unload();
}

void GoodsListFrm::ctList1_MouseUp(int button, int, int x, int y)
{
    // Button 2 opens the menu. The click point, given relative to the list, is moved into window
    // coordinates by adding the list's left and top.
    if (button == 2)
        PopupMenu(FileMenu, ctList1->Left() + x, ctList1->Top() + y);
}

void GoodsListFrm::InGoodsMenu_Click()
{
    if (gInGoodsRights[0] != 1) {
        ui::Say(kNoRight);
        return;
    }
    // The row index is kept so the same row's bar code can be read again and the row refreshed
    // after the modal editor returns.
    const int row = ctList1->ListIndex();
    if (!SelectedCell(kBarCodeCol, QStringLiteral("未选定商品!")))
        return;
    InGoodsFrm& editor = ui::Instance<InGoodsFrm>();
    editor.g_InGoodsType = EditorMode::Add;
    editor.g_InGoodsId.clear();
    // Loads the editor (its look-up timer starts) before the bar code is in the box.
    ui::Use<InGoodsFrm>().txtNo->SetText(ctList1->CellText(row, kBarCodeCol));
    editor.ShowModal(this);
    // Saved or not, the row shows the item's counters as they now stand.
    ReloadItem(ctList1->CellText(row, kBarCodeCol));
}

void GoodsListFrm::Form_Resize()
{
    // Resizing is handed to the shared list-window layout, using modMain's twips-per-pixel
    // factors.
    ui::LayoutListWindow(*this, ctList1, lblTitle, cmdAdd, {cmdEdit, cmdDel, cmdExit}, cmdExit, gTwipsPerPixelX, gTwipsPerPixelY);
}
