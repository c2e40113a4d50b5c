// The main window: menus, toolbar, today's figures, member entry, today's sales, status line.
#pragma once

#include "core/DayTotals.h"
#include "core/modMain.h"
#include "platform/ui/Ui.h"

#include <array>
#include <map>
#include <vector>

class MainFrm : public ui::Form {
    Q_OBJECT
public:
    ui::Toolbar* Toolbar1 = nullptr;
    ui::ListControl* ctList1 = nullptr;
    ui::Frame* FrameLeft = nullptr;
    ui::Button* cmdSale = nullptr;
    ui::TextBox* txtNo = nullptr;
    std::array<ui::PictureBox*, 6> Image1{};
    std::array<ui::Label*, 11> Label2{};
    ui::Label* Label1 = nullptr;  // 统计信息
    ui::Label* lblSellCount = nullptr;
    ui::Label* lblMemberSellCount = nullptr;
    ui::Label* lblCommSellCount = nullptr;
    ui::Label* lblIncome = nullptr;
    ui::Label* lblMemberInCome = nullptr;
    ui::Label* lblCommIncome = nullptr;
    ui::Label* lblMemberCount = nullptr;
    ui::Label* lblMemberCost = nullptr;
    ui::Label* lblReturn = nullptr;
    ui::Label* lblReturnMoney = nullptr;
    ui::Label* lblCash = nullptr;
    ui::Timer* Timer1 = nullptr;
    std::array<ui::Label*, 4> Tip{};
    QMenu* PopUpMainMenu = nullptr;

    // Appends the sale with this ID to today's list and selects it.
    void AddNewItem(qint64 sID);
    // Rewrites the eleven value labels from the figures.
    void ShowDayTotals(const DayFigures& f);

    // Commands (menu items, toolbar buttons, the member box, the list and its pop-up,
    // the statistics label, the status line).
    void ExitMenu_Click();
    void Toolbar1_ButtonClick(const QString& key);
    void ctList1_MouseUp(int button, int shift, int x, int y);
    void Timer1_Timer();
    void HelpMenu_Click();
    void AboutMeMenu_Click();
    // Sale and members (MainFrmPos.cpp)
    void cmdSale_Click();
    void txtNo_Change();
    void ctList1_DblClick();
    void PopupDetailMenu_Click();
    void PopupMemberMenu_Click();
    void CustomMenu_Click();
    // Sales records and monthly figures (MainFrmRecords.cpp)
    void SaleGoodsMenu_Click();
    void PopupListMenu_Click();
    void PopupMemberHisMenu_Click();
    void TongJiMenu_Click();
    void Label1_Click();
    // Goods (MainFrmGoods.cpp)
    void GoodsMsMenu_Click();
    void WareHouseMenu_Click();
    void InGoodsMenu_Click();
    void DictMenu_Click();
    // Administration (MainFrmAdmin.cpp)
    void UserMsMenu_Click();
    void UserInfoMenu_Click();
    void Tip_Click();
    void AdminMenu_Click();
    void LogMenu_Click();
    void RecoverMenu_Click();
    void BackUpMenu_Click();
    void CompactMenu_Click();

    // The menu item of that name (nullptr when none).
    QAction* MenuItem(const QString& name) const;

protected:
    void Build() override;
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(bool& cancel) override;
    void Form_Unloaded() override;

private:
    void BuildMenus();
    void BuildFigurePanel();
    void LayoutControls();
    void LoadTodaySaleList();
    void CalcDayTotals();
    std::map<QString, QAction*> menuItems_;
};
