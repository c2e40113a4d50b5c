// The login window: pick a login name, type the password.
#pragma once

#include "platform/ui/Ui.h"

// Login form; Build creates its controls and Form_Load fills the name list.
class LoginFrm : public ui::Form {
    Q_OBJECT
public:
    ui::ComboBox* UserName = nullptr;
    ui::TextBox* Password = nullptr;
    ui::Button* Command2 = nullptr;  // 退出
    ui::Button* Command1 = nullptr;  // 登录
    ui::Label* Label6 = nullptr;
    ui::Label* Label5 = nullptr;
    ui::Label* Label4 = nullptr;
    ui::PictureBox* Image1 = nullptr;
    ui::Label* Label3 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* Label1 = nullptr;

    void Command1_Click();
    void Command2_Click();

protected:
    void Build() override;
    void Form_Load() override;

private:
    void UserName_GotFocus();
    void LoadUsers();
    // Becomes true on the first focus of UserName, so only that focus is forwarded to Password;
    // Form_Load resets it.
    bool bFirstFocus = false;
};
