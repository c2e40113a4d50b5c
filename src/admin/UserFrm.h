// The operator editor: adds or changes an operator, or shows one read-only.
#pragma once

#include "admin/UserRules.h"
#include "core/EditorMode.h"
#include "platform/ui/Ui.h"

#include <array>

class UserFrm : public ui::Form {
    Q_OBJECT
public:
    // Set by the opener before showing; they keep their values between openings.
    EditorMode g_UserType = EditorMode::Add;
    QString g_UserNameA;  // the operator to edit or view

    std::array<ui::CheckBox*, 3> chkMember{};
    std::array<ui::CheckBox*, 3> chkGoods{};
    std::array<ui::CheckBox*, 3> chkSale{};
    std::array<ui::CheckBox*, 3> chkInGoods{};
    ui::TextBox* txtNote = nullptr;
    ui::TextBox* txtPass = nullptr;
    ui::TextBox* txtUser = nullptr;
    ui::TextBox* txtName = nullptr;
    ui::Button* cmdExit = nullptr;
    ui::Button* cmdSave = nullptr;
    ui::Label* Label9 = nullptr;
    ui::Label* Label8 = nullptr;
    ui::Label* Label7 = nullptr;
    ui::Label* Label4 = nullptr;
    ui::Label* Label6 = nullptr;
    ui::Label* lblType = nullptr;
    ui::Label* Label3 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* Label1 = nullptr;

    void cmdSave_Click();
    void cmdExit_Click();

protected:
    void Build() override;
    void Form_Load() override;

private:
    void LoadUser();
    bool CheckInput();
    QString GetRightsText() const;
    void SetInputEnabled(bool on);
    std::array<std::array<ui::CheckBox*, 3>*, 4> RightsArrays();
};
