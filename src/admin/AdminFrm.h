// The password dialog: the logged-in operator changes the own password.
#pragma once

#include "platform/ui/Ui.h"

class AdminFrm : public ui::Form {
    Q_OBJECT
public:
    ui::Button* cmdExit = nullptr;
    ui::Button* Command1 = nullptr;  // 确定
    ui::TextBox* txtPass1 = nullptr;   // the new password again
    ui::TextBox* txtPass0 = nullptr;   // the new password
    ui::TextBox* txtOldPass = nullptr;
    ui::Label* Label5 = nullptr;
    ui::Label* Label4 = nullptr;
    ui::Label* Label3 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* Label1 = nullptr;

    void Command1_Click();
    void cmdExit_Click();

protected:
    void Build() override;
};
