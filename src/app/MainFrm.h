// The main window: menus, toolbar, today's figures, member entry, today's sales, status line.
#pragma once

#include "app/modMain.h"
#include "platform/ui/Ui.h"

#include <array>
#include <functional>
#include <map>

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
    // Rewrites the eleven value labels from DayTotals.
    void ShowDayTotals();
    // Runs a menu command by its item name ("CustomMenu"); false for an unknown name.
    bool RunMenuCommand(const QString& name);
    // The menu item of that name (nullptr when none).
    QAction* MenuItem(const QString& name) const;

    void ExitMenu_Click();
    void Toolbar1_ButtonClick(const QString& key);
    void ctList1_MouseUp(int button, int shift, int x, int y);
    void Timer1_Timer();
    void HelpMenu_Click();
    void AboutMeMenu_Click();

    // Commands of windows that live in other libraries register here; the menu item,
    // toolbar button or pop-up item of that name then runs it.
    static void RegisterCommand(const QString& menuName, std::function<void()> command);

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
    void ResetDayTotals();
    void LoadTodaySaleList();
    void CalcDayTotals();
    std::map<QString, QAction*> menuItems_;
};

// The cells of one today's-sales row for the current tSale row of rs.
QStringList SaleRowCells(db::Recordset& rs, int number);

// Sets today's figures to `updated` and saves the kind into today's row; when the save
// fails the figures are put back before the error goes on. The main window's labels
// follow when it is loaded.
void CommitDayTotals(const DayTotalsData& updated, const QString& kind);
