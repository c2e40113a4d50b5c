/*
 * Shows the member list, either all members or only expired ones, and starts the work on a
 * selected row: add, edit, view, delete, renew and renewal history. Add, edit and view open
 * CustomFrm in editor mode, and CustomFrm calls AddNewItem or ReloadCustomItemAll after a save to
 * keep this list current. The handlers read column 8 of the selected row as the card ID and column
 * 2 as the member number.
 */
#include "pos/CustomListFrm.h"

#include "core/Convert.h"
#include "platform/ui/ListWindow.h"
#include "core/modMain.h"
#include "pos/CustomFrm.h"
#include "pos/CustomResumeFrm.h"
#include "pos/CustomResumeListFrm.h"
#include "pos/Pos.h"
#include "platform/ui/Interaction.h"
#include "pos/MemberRules.h"

namespace {

using ui::Ask;
using ui::Say;

}  // namespace

void CustomListFrm::Build()
{
    SetCaption(QStringLiteral("会员管理列表"));
    SetBorder(ui::Border::Sizable);
    SetClientSizeTwips(10245, 6645);
    SetStartPos(ui::StartPos::CenterScreen);
    QWidget* c = Client();

    cmdCostList = new ui::Button(c, "cmdCostList", QStringLiteral("续费记录"), 3480, 6120, 855, 375);
    cmdCost = new ui::Button(c, "cmdCost", QStringLiteral("续费"), 2640, 6120, 735, 375);
    cmdEdit = new ui::Button(c, "cmdEdit", QStringLiteral("修改"), 960, 6120, 735, 375);
    Check1 = new ui::CheckBox(c, "Check1", QStringLiteral("仅列示已过期会员"), 4680, 6120, 1815, 375);
    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 9120, 6120, 975, 375);
    cmdDel = new ui::Button(c, "cmdDel", QStringLiteral("删除"), 1800, 6120, 735, 375);
    cmdAdd = new ui::Button(c, "cmdAdd", QStringLiteral("新增"), 120, 6120, 735, 375);
    ctList1 = new ui::ListControl(c, "ctList1", 120, 600, 9975, 5415);
    ctList1->SetColumns({{QStringLiteral("No"), 35},
                         {QStringLiteral("会员号"), 70},
                         {QStringLiteral("姓名"), 75},
                         {QStringLiteral("性别"), 40},
                         {QStringLiteral("年龄"), 40},
                         {QStringLiteral("有效期"), 75},
                         {QStringLiteral("会员费"), 75},
                         {QStringLiteral("ID"), 40}});
    lblTitle = new ui::Label(c, "lblTitle", QStringLiteral("会员管理列表"), 4200, 120, 1710, 285);
    lblTitle->setFont(ui::DesignFont(14.25, false, true));
    lblTitle->SetAutoSize(true);

    ui::SetTabOrder({ctList1, cmdAdd, cmdDel, cmdExit, Check1, cmdEdit, cmdCost, cmdCostList});
    // Escape closes the list through the Exit button.
    SetCancelButton(cmdExit);

    Check1->OnClick = [this] { Check1_Click(); };
    cmdAdd->OnClick = [this] { cmdAdd_Click(); };
    cmdEdit->OnClick = [this] { cmdEdit_Click(); };
    cmdDel->OnClick = [this] { cmdDel_Click(); };
    cmdCost->OnClick = [this] { cmdCost_Click(); };
    cmdCostList->OnClick = [this] { cmdCostList_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
    ctList1->OnDblClick = [this] { ctList1_DblClick(); };
}

void CustomListFrm::Form_Load()
{
    pos::ApplyRights(RightsKind::Custom);
    // Opens on all members; Check1 switches between the full list and the expired-only list.
    LoadCustomList();
}

void CustomListFrm::LoadCustomList()
{
    ctList1->Clear();
    ctList1->AddRows(MemberListRows());
}

void CustomListFrm::LoadExpiredCustomList()
{
    ctList1->Clear();
    ctList1->AddRows(ExpiredMemberRows());
}

void CustomListFrm::AddNewItem(const QString& barCode)
{
    // Each update entry point calls Load first, as CustomFrm may call it when this window is not
    // showing.
    Load();
    // The row number passed is one past the current row count, matching the numbering of the other
    // rows.
    if (const std::optional<MemberRowCells> cells = MemberRowByNumber(barCode, ctList1->ListCount() + 1))
        ctList1->AddRow(*cells);
}

void CustomListFrm::ReloadCustomItem(const QString& sDate)
{
    Load();
    const int row = ctList1->ListIndex();
    // Writes the given text into column 6 of the selected row.
    if (row >= 0)
        ctList1->SetCellText(row, 6, sDate);
}

void CustomListFrm::ReloadCustomItemAll()
{
    Load();
    const int row = ctList1->ListIndex();
    if (row < 0)
        return;
    const QString id = ctList1->CellText(row, 8);
    if (id.isEmpty())
        return;
    const std::optional<MemberRowCells> cells = MemberRowById(id);
    if (!cells)
        return;
    // Columns 3 to 7 take cells 2 to 6; the member number in column 2 is not rewritten, since Edit
    // cannot change it.
    for (int col = 3; col <= 7; ++col)
        ctList1->SetCellText(row, col, (*cells)[col - 1]);
}

void CustomListFrm::RefreshCustomRow(const QString& id, int row)
{
    const std::optional<MemberRowCells> cells = MemberRowById(id);
    if (!cells)
        return;
    // Column col takes cell col - 1, so column 2 gets cell 1 and column 7 gets cell 6.
    for (int col = 2; col <= 7; ++col)
        ctList1->SetCellText(row, col, (*cells)[col - 1]);
}

void CustomListFrm::Check1_Click()
{
    // Reloads the whole list each time the check box changes.
    if (Check1->Value() == 1)
        LoadExpiredCustomList();
    else
        LoadCustomList();
}

void CustomListFrm::cmdAdd_Click()
{
    CustomFrm::Open(0, CustomOperate::Add, QString(), this);
}

void CustomListFrm::cmdEdit_Click()
{
    const int row = ctList1->ListIndex();
    if (row < 0) {
        Say(QStringLiteral("未选定记录!"));
        return;
    }
    const QString id = ctList1->CellText(row, 8);
    CustomFrm::Open(0, CustomOperate::Edit, id, this);
    // The row index was read before the editor opened; the row is refreshed only if this window is
    // still loaded once the modal editor returns.
    if (IsLoaded())
        RefreshCustomRow(id, row);
}

void CustomListFrm::ctList1_DblClick()
{
    const int row = ctList1->ListIndex();
    if (row < 0)
        return;
    CustomFrm::Open(0, CustomOperate::Look, ctList1->CellText(row, 8), this);
}

void CustomListFrm::cmdDel_Click()
{
    const int row = ctList1->ListIndex();
    if (row < 0) {
        Say(QStringLiteral("未选定记录!"));
        return;
    }
    const QString number = ctList1->CellText(row, 2);
    // The member number must be numeric before it is used to check sales or to delete.
    if (!IsNumeric(number)) {
        Say(QStringLiteral("意外错误!"));
        return;
    }
    // A member with any recorded sale cannot be deleted.
    if (MemberHasSales(number)) {
        Say(QStringLiteral("已经产生消费记录,不能删除!"));
        return;
    }
    if (!Ask(QStringLiteral("是否确定删除选定的会员?"), QStringLiteral("提示")))
        return;
    DeleteMember(number);
    Say(QStringLiteral("成功删除"), QStringLiteral("成功"));
    // The row is removed only after the member has been deleted.
    ctList1->RemoveItem(row);
}

void CustomListFrm::cmdCost_Click()
{
    const int row = ctList1->ListIndex();
    if (row < 0) {
        Say(QStringLiteral("未选定需要续费的会员记录!"));
        return;
    }
    CustomResumeFrm& renew = ui::Instance<CustomResumeFrm>();
    // The renewal window is given the member number, not the ID.
    renew.g_CustomResumeBarCode = ctList1->CellText(row, 2);
    renew.ShowModal(this);
}

void CustomListFrm::cmdCostList_Click()
{
    ui::Instance<CustomResumeListFrm>().ShowModal(this);
}

void CustomListFrm::cmdExit_Click()
{
    Unload();
}

void CustomListFrm::Form_Resize()
{
    // Lays out the list, title and buttons for the new size, with Exit passed on its own and
    // listRight set to 20.
    ui::LayoutListWindow(*this, ctList1, lblTitle, cmdAdd, {cmdEdit, cmdDel, cmdExit, cmdCost, cmdCostList, Check1},
                         cmdExit, gTwipsPerPixelX, gTwipsPerPixelY, {.listRight = 20});
}
