// Main window commands: the sale window, members, returns, renewals, sales records and monthly figures.
#include "shell/MainFrm.h"

void MainFrm::txtNo_Change()
{
    SetDefaultButton(cmdSale);
}

void MainFrm::cmdSale_Click()
{
}

void MainFrm::ctList1_DblClick()
{
}

void MainFrm::PopupDetailMenu_Click()
{
}

void MainFrm::PopupMemberMenu_Click()
{
}

void MainFrm::SaleGoodsMenu_Click()
{
}

void MainFrm::PopupListMenu_Click()
{
}

void MainFrm::PopupMemberHisMenu_Click()
{
}

void MainFrm::CustomMenu_Click()
{
}

void MainFrm::TongJiMenu_Click()
{
}

void MainFrm::Label1_Click()
{
}
