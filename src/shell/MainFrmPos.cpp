// Main window commands: the sale window, members and returns.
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

void MainFrm::CustomMenu_Click()
{
}
