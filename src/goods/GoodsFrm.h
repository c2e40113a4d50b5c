// The goods editor: add, edit or view one goods item.
#pragma once

#include "core/EditorMode.h"
#include "platform/ui/Ui.h"

#include <array>

class GoodsFrm : public ui::Form {
    Q_OBJECT
public:
    EditorMode g_GoodsType = EditorMode::Add;
    QString g_GoodsID;  // tGoods ID as text; not read for an add

    ui::Button* cmdSave = nullptr;
    ui::Button* cmdExit = nullptr;
    ui::TextBox* txtCustomPrice = nullptr;
    ui::TextBox* txtPrice = nullptr;
    ui::ComboBox* comNormal = nullptr;  // size
    ui::ComboBox* comName = nullptr;    // brand
    ui::TextBox* txtNo = nullptr;       // bar code
    ui::Label* Label5 = nullptr;
    ui::Label* Label4 = nullptr;
    ui::Label* Label3 = nullptr;
    ui::Label* Label1 = nullptr;
    std::array<ui::Label*, 5> Info{};
    ui::Label* lblType = nullptr;

    void cmdSave_Click();
    void cmdExit_Click();

protected:
    void Build() override;
    void Form_Load() override;

private:
    void FillCombo(ui::ComboBox* combo, bool brands);
    void LoadGoods();
    void SetInputEnabled(bool on);
};
