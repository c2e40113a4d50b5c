// The stock-in receipt editor: records one delivery of a goods item, named by its bar code.
#pragma once

#include "core/EditorMode.h"
#include "platform/ui/Ui.h"

#include <array>

class InGoodsFrm : public ui::Form {
    Q_OBJECT
public:
    EditorMode g_InGoodsType = EditorMode::Add;
    QString g_InGoodsId;  // tInGoods ID as text; not read for a new receipt

    ui::Timer* Timer1 = nullptr;        // one look-up, 500 ms after a load for a new receipt
    ui::TextBox* comNormal = nullptr;   // size (display only)
    ui::TextBox* comName = nullptr;     // brand (display only)
    ui::TextBox* txtCount = nullptr;    // stock on hand (display only)
    ui::Button* cmdBarCode = nullptr;   // "...": look the bar code up
    ui::Button* cmdExit = nullptr;
    ui::Button* cmdSave = nullptr;
    ui::TextBox* txtDate = nullptr;
    ui::TextBox* txtUser = nullptr;
    ui::TextBox* txtCost = nullptr;     // total cost of the delivery
    ui::TextBox* txtInCount = nullptr;  // quantity
    ui::TextBox* txtNo = nullptr;       // bar code
    ui::Label* Label3 = nullptr;
    ui::Label* Label2 = nullptr;
    std::array<ui::Label*, 8> Label1{};
    ui::Label* lblType = nullptr;

    void Timer1_Timer();
    void txtNo_GotFocus();
    void cmdBarCode_Click();
    void cmdSave_Click();
    void cmdExit_Click();

protected:
    void Build() override;
    void Form_Load() override;

private:
    bool CheckInput();
    void LoadInGoods();
    void SetInputEnabled(bool on);
};
