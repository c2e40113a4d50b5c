/*
 * Lists the stock-in receipts and opens InGoodsFrm on them. Add, edit and delete need
 * gInGoodsRights flags 0, 1 and 2; a double-click view needs none. Rows come from ReceiptListRows
 * on load. After a save the editor calls AddNewItem or ReloadItem here, and a delete removes the
 * selected row after DeleteReceipt. Every selected-row action reads the receipt ID from the row's
 * ID cell.
 */
#include "goods/InGoodsListFrm.h"

#include "core/Convert.h"
#include "platform/ui/ListWindow.h"
#include "core/modMain.h"
#include "platform/ui/Interaction.h"
#include "goods/Goods.h"
#include "goods/InGoodsFrm.h"
#include "goods/Stock.h"

namespace {

// Column numbers count from 1, with No as column 1, so 9 is the ID column.
constexpr int kIdCol = 9;

}  // namespace

void InGoodsListFrm::Build()
{
    SetCaption(QStringLiteral("进货单列表"));
    SetBorder(ui::Border::Sizable);
    SetClientSizeTwips(10245, 6660);
    SetStartPos(ui::StartPos::CenterScreen);
    QWidget* c = Client();

    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 9000, 6000, 975, 375);
    cmdDel = new ui::Button(c, "cmdDel", QStringLiteral("删除"), 1080, 6000, 735, 375);
    cmdAdd = new ui::Button(c, "cmdAdd", QStringLiteral("新增"), 120, 6000, 735, 375);
    cmdEdit = new ui::Button(c, "cmdEdit", QStringLiteral("修改"), 2040, 6000, 735, 375);
    ctList1 = new ui::ListControl(c, "ctList1", 120, 600, 9975, 5295);
    ctList1->SetColumns({{QStringLiteral("No"), 35},
                         {QStringLiteral("条形号码"), 100},
                         {QStringLiteral("品牌名称"), 90},
                         {QStringLiteral("规格"), 75},
                         {QStringLiteral("进货数量"), 60},
                         {QStringLiteral("进货成本"), 60},
                         {QStringLiteral("操作员"), 75},
                         {QStringLiteral("进货日期"), 75},
                         {QStringLiteral("ID"), 30}});
    lblTitle = new ui::Label(c, "lblTitle", QStringLiteral("进货记录"), 4320, 120, 1140, 285);
    lblTitle->setFont(ui::DesignFont(14.25, false, true));
    lblTitle->SetAutoSize(true);

    ui::SetTabOrder({cmdEdit, cmdAdd, cmdDel, cmdExit, ctList1});
    SetCancelButton(cmdExit);
    cmdAdd->OnClick = [this] { cmdAdd_Click(); };
    cmdEdit->OnClick = [this] { cmdEdit_Click(); };
    cmdDel->OnClick = [this] { cmdDel_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
    ctList1->OnDblClick = [this] { ctList1_DblClick(); };
}

void InGoodsListFrm::Form_Load()
{
    LoadInGoodsList();
    // Rights are applied after the rows are listed.
    goods::ApplyRights(RightsKind::InGoods);
}

void InGoodsListFrm::LoadInGoodsList()
{
    ctList1->Clear();
    ctList1->AddRows(ReceiptListRows());
}

void InGoodsListFrm::AddNewItem(const QString& sBarCode)
{
    // An empty bar code, or one with no receipt, adds nothing.
    if (sBarCode.isEmpty())
        return;
    const std::optional<Receipt> r = NewestReceipt(sBarCode);
    if (!r)
        return;
    // Loading runs Form_Load, which already lists the new receipt, so appending as well would list
    // it twice.
    if (!IsLoaded()) {
        Load();
        return;
    }
    // The row goes at the end, numbered one past the current count, not at its day-sorted place.
    ctList1->AddRow(ReceiptRowCells(*r, ctList1->ListCount() + 1));
}

void InGoodsListFrm::ReloadItem()
{
    Load();
    const int row = ctList1->ListIndex();
    if (row < 0)
        return;
    const std::optional<Receipt> r = ReceiptById(ctList1->CellText(row, kIdCol));
    if (!r)
        return;
    // The number 0 is unused: columns 2 to 8 take cells[col - 1], so col 2 gets cells[1], the bar
    // code, and the No and ID cells keep their values.
    const QStringList cells = ReceiptRowCells(*r, 0);
    for (int col = 2; col <= 8; ++col)
        ctList1->SetCellText(row, col, cells[col - 1]);
}

bool InGoodsListFrm::HasRight(int flag)
{
    // flag indexes gInGoodsRights, and only a value of 1 grants the right.
    if (gInGoodsRights[std::size_t(flag)] == 1)
        return true;
    ui::Say(QStringLiteral("您无此项权限!"));
    return false;
}

std::optional<QString> InGoodsListFrm::SelectedId()
{
    const int row = ctList1->ListIndex();
    if (row < 0) {
        ui::Say(QStringLiteral("不能执行操作,因为未选定需要操作的记录!"));
        return std::nullopt;
    }
    return ctList1->CellText(row, kIdCol);
}

void InGoodsListFrm::cmdAdd_Click()
{
    if (!HasRight(0))
        return;
    InGoodsFrm& editor = ui::Instance<InGoodsFrm>();
    editor.g_InGoodsType = EditorMode::Add;
    editor.ShowModal(this);
}

void InGoodsListFrm::cmdEdit_Click()
{
    if (!HasRight(1))
        return;
    OpenSelected(EditorMode::Edit);
}

// Viewing is open to every user: no rights check here.
void InGoodsListFrm::ctList1_DblClick()
{
    OpenSelected(EditorMode::View);
}

void InGoodsListFrm::OpenSelected(EditorMode type)
{
    const std::optional<QString> id = SelectedId();
    if (!id)
        return;
    InGoodsFrm& editor = ui::Instance<InGoodsFrm>();
    editor.g_InGoodsId = *id;
    editor.g_InGoodsType = type;
    editor.ShowModal(this);
}

void InGoodsListFrm::cmdDel_Click()
{
    if (!HasRight(2))
        return;
    const std::optional<QString> id = SelectedId();
    if (!id)
        return;
    if (!IsNumeric(*id)) {
        ui::Say(QStringLiteral("意外错误!"));
        return;
    }
    if (!ui::Ask(QStringLiteral("是否确定删除已选定记录?"), QStringLiteral("提示")))
        return;
    // OutOfRange means taking the receipt's quantity off its item's InCount would leave the
    // counter's range; the row then stays.
    if (DeleteReceipt(*id) == ReceiptSave::OutOfRange) {
        ui::Say(QStringLiteral("该商品的总进货量将超出范围!"));
        return;
    }
    ctList1->RemoveItem(ctList1->ListIndex());
    // The completed deletion keeps its "错误" title.
    ui::Say(QStringLiteral("已成功删除!"));
}

void InGoodsListFrm::cmdExit_Click()
{
    Unload();
}

void InGoodsListFrm::Form_Resize()
{
    ui::LayoutListWindow(*this, ctList1, lblTitle, cmdAdd, {cmdEdit, cmdDel, cmdExit}, cmdExit, gTwipsPerPixelX, gTwipsPerPixelY);
}
