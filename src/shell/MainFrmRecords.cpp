// Main window commands: sales records and monthly figures.
#include "shell/MainFrm.h"

void MainFrm::SaleGoodsMenu_Click()
{
}

void MainFrm::PopupListMenu_Click()
{
}

void MainFrm::PopupMemberHisMenu_Click()
{
}

void MainFrm::TongJiMenu_Click()
{
}

void MainFrm::Label1_Click()
{
}
