// Main window commands: the goods catalogue, stock-in receipts and the dictionary.
#include "shell/MainFrm.h"

#include "goods/GoodsListFrm.h"
#include "goods/InGoodsListFrm.h"
#include "goods/SettingFrm.h"

// The stock catalogue and the stock list both open the same goods list window.
void MainFrm::GoodsMsMenu_Click()
{
    ui::Use<GoodsListFrm>().ShowModal(this);
}

void MainFrm::WareHouseMenu_Click()
{
    ui::Use<GoodsListFrm>().ShowModal(this);
}

void MainFrm::InGoodsMenu_Click()
{
    ui::Use<InGoodsListFrm>().ShowModal(this);
}

void MainFrm::DictMenu_Click()
{
    // Only administrators may edit the dictionary; others get a no-permission message.
    if (!IsAdmin()) {
        ui::Say(QStringLiteral("你无权限!"), QStringLiteral("错误"));
        return;
    }
    ui::Use<SettingFrm>().ShowModal(this);
}
