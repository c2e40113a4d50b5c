// The daily figures of a month.
#pragma once

#include "platform/ui/Ui.h"

// Dialog listing the per-day figures of one month; Build creates the controls and comMonth_Click
// reloads the list.
class TongJiFrm : public ui::Form {
    Q_OBJECT
public:
    ui::Button* cmdExit = nullptr;
    ui::ComboBox* comMonth = nullptr;
    ui::ListControl* ctList1 = nullptr;
    ui::Label* Label4 = nullptr;
    ui::Label* lblTitle = nullptr;

    void comMonth_Click();
    void cmdExit_Click();

protected:
    void Build() override;
    void Form_Load() override;
    void Form_Resize() override;

private:
    // month is 1 to 12, as taken from comMonth's item text.
    void LoadTongJiList(int month);
};
