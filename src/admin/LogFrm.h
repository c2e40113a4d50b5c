// The login log: logins newest first, in full, by month or by day of the current year.
#pragma once

#include "admin/LogRules.h"
#include "platform/ui/Ui.h"

class LogFrm : public ui::Form {
    Q_OBJECT
public:
    ui::ComboBox* comDay = nullptr;
    ui::ComboBox* comMonth = nullptr;
    ui::ComboBox* comType = nullptr;
    ui::Button* cmdAdd = nullptr;
    ui::Button* cmdExit = nullptr;
    ui::ListControl* ctList1 = nullptr;
    ui::Label* lblTip = nullptr;
    ui::Label* lblTitle = nullptr;

    void comType_Click();
    void comMonth_Click();
    void comDay_Click();
    void cmdExit_Click();

protected:
    void Build() override;
    void Form_Load() override;
    void Form_Resize() override;

private:
    void FillDateCombo();
    void SelectToday();
    void LoadLogList(const LogFilter& filter);
};
