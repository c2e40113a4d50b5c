// Main window commands: the sale window, members and returns.
#include "shell/MainFrm.h"

#include "core/Convert.h"
#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/MemberRules.h"
#include "platform/ui/Interaction.h"
#include "pos/SaleFrm.h"

using ui::Say;

void MainFrm::txtNo_Change()
{
    // Each edit of the member number makes cmdSale the default button again.
    SetDefaultButton(cmdSale);
}

void MainFrm::cmdSale_Click()
{
    // The first sale right must be exactly 1.
    if (gSaleRights[0] != 1) {
        Say(QStringLiteral("您无此项权限!"));
        return;
    }
    // The number as typed: one with spaces around it matches no card (a walk-in sale).
    CustomFrm::Open(1, CustomOperate::None, MemberIdByNumber(txtNo->Text()), this);
}

void MainFrm::ctList1_DblClick()
{
    // Opens the sale whose ID is in cell 9 of the selected row; with nothing selected, only a
    // message is shown.
    const int row = ctList1->ListIndex();
    if (row < 0) {
        Say(QStringLiteral("未选定任何记录"));
        return;
    }
    SaleFrm::Open(ctList1->CellText(row, 9), this);
}

void MainFrm::PopupDetailMenu_Click()
{
    ctList1_DblClick();
}

void MainFrm::PopupMemberMenu_Click()
{
    // Goes from the selected sale's ID to its member number, then to the member ID. A non-numeric
    // ID, a sale without a member or an unknown number each stop with a message; otherwise the
    // member opens for viewing.
    const int row = ctList1->ListIndex();
    if (row < 0) {
        Say(QStringLiteral("未选定需要操作的记录."));
        return;
    }
    const QString saleId = ctList1->CellText(row, 9);
    if (!IsNumeric(saleId)) {
        Say(QStringLiteral("意外错误"));
        return;
    }
    const QString memberNo = SaleMemberNumber(saleId);
    if (memberNo.isEmpty()) {
        Say(QStringLiteral("意外错误"));
        return;
    }
    const QString id = MemberIdByNumber(memberNo);
    if (id.isEmpty()) {
        Say(QStringLiteral("不存在此会员的信息"));
        return;
    }
    CustomFrm::Open(0, CustomOperate::Look, id, this);
}

void MainFrm::CustomMenu_Click()
{
    ui::Instance<CustomListFrm>().ShowModal(this);
}
