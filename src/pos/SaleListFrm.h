// The sales records.
#pragma once

#include "core/modMain.h"
#include "platform/ui/Ui.h"

// A declaration is enough here: Filter only names the type as its return, and the .cpp includes
// the full definition.
struct FilterRow;

class SaleListFrm : public ui::Form {
    Q_OBJECT
public:
    // Read only in Form_Load, so it must be set before the form loads to take effect.
    QString g_SaleListCustomBarCode;  // a member's sales of every date; empty: today's sales

    ui::CheckBox* chkDate = nullptr;
    ui::CheckBox* chkMember = nullptr;
    ui::ComboBox* comDay1 = nullptr;
    ui::ComboBox* comMonth1 = nullptr;
    ui::ComboBox* comDay0 = nullptr;
    ui::ComboBox* comMonth0 = nullptr;
    ui::Button* cmdAdd = nullptr;
    ui::Button* cmdDel = nullptr;
    ui::Button* cmdExit = nullptr;
    ui::Button* cmdEdit = nullptr;
    ui::Button* Command1 = nullptr;  // 查
    ui::TextBox* txtCustomBarCode = nullptr;
    ui::ListControl* ctList1 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* lblTitle = nullptr;

    void Command1_Click();
    void cmdAdd_Click();
    void cmdExit_Click();
    void ctList1_DblClick();

protected:
    void Build() override;
    void Form_Load() override;
    void Form_Resize() override;

private:
    // This form's filter widgets bundled for FillDateCombo and ReadFilter; built anew on each
    // call.
    FilterRow Filter() const;
    void LoadSaleList();
};
