// The member list.
#pragma once

#include "platform/ui/Ui.h"

// The member list window. Pos::ApplyRights enables cmdAdd, cmdEdit and cmdDel from the operator's
// rights, and CustomResumeFrm calls ReloadCustomItem after a renewal.
class CustomListFrm : public ui::Form {
    Q_OBJECT
public:
    void AddNewItem(const QString& barCode);   // appends that member's row
    // CustomResumeFrm passes the renewal's new validity text as sDate.
    void ReloadCustomItem(const QString& sDate); // the selected row's validity
    void ReloadCustomItemAll();                // rereads the selected row's card

    ui::Button* cmdCostList = nullptr;
    ui::Button* cmdCost = nullptr;
    ui::Button* cmdEdit = nullptr;
    ui::CheckBox* Check1 = nullptr;  // 仅列示已过期会员
    ui::Button* cmdExit = nullptr;
    ui::Button* cmdDel = nullptr;
    ui::Button* cmdAdd = nullptr;
    // The member rows, whose cells MemberRules builds through its shared row layout.
    ui::ListControl* ctList1 = nullptr;
    ui::Label* lblTitle = nullptr;

    void Check1_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDel_Click();
    void cmdCost_Click();
    void cmdCostList_Click();
    void cmdExit_Click();
    void ctList1_DblClick();

protected:
    void Build() override;
    void Form_Load() override;
    void Form_Resize() override;

private:
    void LoadCustomList();
    void LoadExpiredCustomList();
    void RefreshCustomRow(const QString& id, int row);
};
