// Main window commands: sales records and monthly figures.
#include "shell/MainFrm.h"

#include "core/Convert.h"
#include "pos/MemberRules.h"
#include "pos/SaleListFrm.h"
#include "pos/TongJiFrm.h"

namespace {

// Reuses the one SaleListFrm instance. Its member field is set before ShowModal, so each opening
// uses the filter of the command that opened it; the plain menu command passes empty text.
void ShowSaleList(ui::Form* owner, const QString& memberNo)
{
    SaleListFrm& list = ui::Instance<SaleListFrm>();
    list.g_SaleListCustomBarCode = memberNo;
    list.ShowModal(owner);
}

}  // namespace

void MainFrm::SaleGoodsMenu_Click()
{
    ShowSaleList(this, QString());
}

void MainFrm::PopupListMenu_Click()
{
    SaleGoodsMenu_Click();
}

void MainFrm::PopupMemberHisMenu_Click()
{
    const int row = ctList1->ListIndex();
    if (row < 0) {
        ui::Say(QStringLiteral("未选定需要操作的记录."));
        return;
    }
    // Column 9 holds the member id. Text that is not numeric, or an id that SaleMemberNumber turns
    // into empty text, ends with an error message instead of an unfiltered list.
    const QString id = ctList1->CellText(row, 9);
    const QString memberNo = IsNumeric(id)
        ? SaleMemberNumber(ToDouble(id))
        : QString();
    if (memberNo.isEmpty()) {
        ui::Say(QStringLiteral("意外错误"));
        return;
    }
    ShowSaleList(this, memberNo);
}

void MainFrm::TongJiMenu_Click()
{
    if (!IsAdmin()) {
        ui::Say(QStringLiteral("除管理员外,无权查看!"), QStringLiteral("提示"));
        return;
    }
    ui::Instance<TongJiFrm>().ShowModal(this);
}

void MainFrm::Label1_Click()
{
    TongJiMenu_Click();
}
