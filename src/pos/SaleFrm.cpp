/*
 * Shows one sale's lines in ctList1 and lets the operator collect returns in ctList2 before
 * writing them together. Open resets the form and shows it modally; Form_Load fills the lines
 * through SaleLinesOf, which also gives the member number and stored sale ID used when committing.
 * Double-clicking a line asks for a refund and adds or updates a pending return, double-clicking a
 * pending return removes it, and every change recomputes the total. cmdReturn hands the pending
 * rows to CommitReturn and, on success, reloads and closes.
 */
#include "pos/SaleFrm.h"

#include "core/Convert.h"
#include "core/modMain.h"
#include "platform/ui/Interaction.h"
#include "pos/PosData.h"

namespace {

using ui::Ask;
using ui::Say;

// Client heights with the return area hidden and shown.
constexpr int kClientWidth = 8235;
// ctList2 ends at 3600 + 2655 = 6255 and cmdReturn at 6480 + 375 = 6855, so only 6960 shows the
// return area; 3570 stops just above ctList2.
constexpr int kClientHeightLines = 3570;
constexpr int kClientHeightReturns = 6960;

}  // namespace

void SaleFrm::Open(const QString& saleId, ui::Form* owner)
{
    SaleFrm& f = ui::Instance<SaleFrm>();
    f.Unload();  // every opening starts from the design state
    // Set after Unload and before ShowModal, because Form_Load reads it into txtNo and
    // SaleLinesOf.
    f.g_SaleId = saleId;
    f.ShowModal(owner);
}

void SaleFrm::Build()
{
    SetCaption(QStringLiteral("商品销售"));
    SetBorder(ui::Border::FixedToolWindow);
    SetClientSizeTwips(kClientWidth, kClientHeightLines);
    SetStartPos(ui::StartPos::CenterScreen);
    SetCloseBoxOnly();
    QWidget* c = Client();

    cmdReturn = new ui::Button(c, "cmdReturn", QStringLiteral("执行退货"), 3240, 6480, 1215, 375);
    txtReturn = new ui::TextBox(c, "txtReturn", QStringLiteral("0"), 6720, 3240, 1335, 270);
    txtReturn->setEnabled(false);
    txtReturn->setAlignment(Qt::AlignRight);
    chkReturn = new ui::CheckBox(c, "chkReturn", QStringLiteral("退货"), 120, 3240, 735, 255);
    txtNo = new ui::TextBox(c, "txtNo", {}, 960, 120, 735, 270);
    txtNo->setEnabled(false);
    ctList1 = new ui::ListControl(c, "ctList1", 120, 480, 7935, 2655);
    ctList1->SetColumns({{QStringLiteral("NO"), 30},
                         {QStringLiteral("商品名称"), 75},
                         {QStringLiteral("规格型号"), 75},
                         {QStringLiteral("售价"), 75},
                         {QStringLiteral("销售时间"), 120},
                         {QStringLiteral("ID"), 30},
                         {QStringLiteral("类型"), 40},
                         {QStringLiteral("已退"), 40},
                         {QStringLiteral("GoodsID"), 50}});
    ctList2 = new ui::ListControl(c, "ctList2", 120, 3600, 7935, 2655);
    ctList2->SetColumns({{QStringLiteral("NO"), 30},
                         {QStringLiteral("商品名称"), 75},
                         {QStringLiteral("规格型号"), 75},
                         {QStringLiteral("售价"), 75},
                         {QStringLiteral("销售时间"), 120},
                         {QStringLiteral("ID"), 75},
                         {QStringLiteral("退款"), 75},
                         {QStringLiteral("GoodsId"), 50}});
    Label3 = new ui::Label(c, "Label3", QStringLiteral("应退金额合计:"), 5400, 3360, 1170, 180);
    Label3->SetAutoSize(true);
    Label1 = new ui::Label(c, "Label1", QStringLiteral("订单号:"), 240, 195, 630, 180);
    Label1->SetAutoSize(true);

    ui::SetTabOrder({ctList1, txtNo, ctList2, chkReturn, txtReturn, cmdReturn});

    chkReturn->OnClick = [this] { chkReturn_Click(); };
    ctList1->OnDblClick = [this] { ctList1_DblClick(); };
    ctList2->OnDblClick = [this] { ctList2_DblClick(); };
    cmdReturn->OnClick = [this] { cmdReturn_Click(); };
}

void SaleFrm::Form_Load()
{
    txtNo->SetText(g_SaleId);
    LoadSaleGoodsList();
}

void SaleFrm::LoadSaleGoodsList()
{
    ctList1->Clear();
    ctList2->Clear();
    // Called after both clears, so any pending returns are dropped and the shown total falls to 0.
    ShowReturnTotal();
    const SaleLines lines = SaleLinesOf(g_SaleId);
    ctList1->AddRows(lines.rows);
    mCustomBarCode = lines.customBarCode;
    // The stored sale ID, kept apart from g_SaleId's text, is what CommitReturn receives.
    mSaleId = lines.saleId;
}

void SaleFrm::ShowReturnTotal()
{
    QStringList refunds;
    // Cell 7 holds the refund each pending row was added with.
    for (int row = 0; row < ctList2->ListCount(); ++row)
        refunds.append(ctList2->CellText(row, 7));
    // Non-numeric texts count as nothing and the sum is kept to the cent, e.g. "10.5" and "2.25"
    // give 12.75.
    mReturnTotal = SumAmounts(refunds);
    txtReturn->SetText(FormatAmount(mReturnTotal));
}

void SaleFrm::chkReturn_Click()
{
    // Value 1 grows the client to show ctList2, txtReturn and cmdReturn; any other value hides
    // them again without clearing the pending returns.
    SetClientSizeTwips(kClientWidth, chkReturn->Value() == 1 ? kClientHeightReturns : kClientHeightLines);
}

void SaleFrm::ctList1_DblClick()
{
    const int row = ctList1->ListIndex();
    if (row < 0)
        return;
    // The line's type and then its returned mark are checked: a return line, or a line already
    // returned, cannot be returned again.
    if (ctList1->CellText(row, 7) == QStringLiteral("退货")) {
        Say(QStringLiteral("这已经是[退货]记录无法再执行退货!"));
        return;
    }
    if (ctList1->CellText(row, 8) == QStringLiteral("是")) {
        Say(QStringLiteral("已[退货]无法再执行退货!"));
        return;
    }
    const QString refund = ui::UI().InputBox(QStringLiteral("请输入退货的应退款金额"), QStringLiteral("是否要退货"), {});
    // An empty answer ends without a message or any change.
    if (refund.isEmpty())
        return;
    if (!IsNumeric(refund)) {
        Say(QStringLiteral("请输入退货的数字金额!"));
        return;
    }
    // FitsAmount limits the refund before it reaches the pending list and CommitReturn.
    if (!FitsAmount(refund)) {
        Say(QStringLiteral("退款金额超出范围!"));
        return;
    }
    const QString lineId = ctList1->CellText(row, 6);
    // Pending rows are keyed by the sale line's ID in cell 6, so one line appears at most once.
    for (int pending = 0; pending < ctList2->ListCount(); ++pending)
        if (ctList2->CellText(pending, 6) == lineId) {
            ctList2->SetCellText(pending, 7, refund);  // picked again: the new refund holds
            ShowReturnTotal();
            return;
        }
    // The new row's number is the count before adding, so pending rows are numbered from 0; cells
    // 6 and 7 hold lineId and refund, where ShowReturnTotal and cmdReturn_Click read them.
    ctList2->AddRow({QString::number(ctList2->ListCount()), ctList1->CellText(row, 2), ctList1->CellText(row, 3),
                     ctList1->CellText(row, 4), ctList1->CellText(row, 5), lineId, refund,
                     ctList1->CellText(row, 9)});
    ShowReturnTotal();
}

void SaleFrm::ctList2_DblClick()
{
    if (!Ask(QStringLiteral("是否要删除该项退货?"), QStringLiteral("确认")))
        return;
    // The question comes first; with no row selected, a yes removes nothing.
    const int row = ctList2->ListIndex();
    if (row < 0)
        return;
    ctList2->RemoveItem(row);
    ShowReturnTotal();
}

void SaleFrm::cmdReturn_Click()
{
    if (ctList2->ListCount() == 0) {
        Say(QStringLiteral("没有选定退货商品!"));
        return;
    }
    if (!Ask(QStringLiteral("是否要确定执行退货?"), QStringLiteral("提示")))
        return;
    std::vector<ReturnPick> picks;
    // Each pending row becomes a ReturnPick of line ID, goods ID, name, size and refund; a cell
    // that is not a number gives 0 through toLongLong.
    for (int row = 0; row < ctList2->ListCount(); ++row)
        picks.push_back({ctList2->CellText(row, 6).toLongLong(), ctList2->CellText(row, 8).toLongLong(),
                         ctList2->CellText(row, 2), ctList2->CellText(row, 3), ToDouble(ctList2->CellText(row, 7))});
    if (!CommitReturn(mSaleId, mCustomBarCode, picks)) {
        // Taken back meanwhile: nothing was written; show the sale as it stands.
        Say(QStringLiteral("已[退货]无法再执行退货!"));
        LoadSaleGoodsList();
        return;
    }
    // Reloaded before the message so the lines show their new state; Unload then closes the
    // window.
    LoadSaleGoodsList();
    Say(QStringLiteral("退货操作完成,退货已增加到库存!"), QStringLiteral("成功"));
    Unload();
}
