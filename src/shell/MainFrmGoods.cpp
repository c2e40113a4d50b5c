// Main window commands: the goods catalogue, stock-in receipts and the dictionary.
#include "shell/MainFrm.h"

void MainFrm::GoodsMsMenu_Click()
{
}

void MainFrm::WareHouseMenu_Click()
{
}

void MainFrm::InGoodsMenu_Click()
{
}

void MainFrm::DictMenu_Click()
{
}
