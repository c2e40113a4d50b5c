// The renewal records.
#pragma once

#include "platform/ui/Ui.h"

// Only declared because Filter returns it by value; the source file includes the full definition.
struct FilterRow;

// Opened with a member number pre-filled in g_CustomResumeListBarCode; Command1 re-queries with
// the current filter.
class CustomResumeListFrm : public ui::Form {
    Q_OBJECT
public:
    QString g_CustomResumeListBarCode;  // pre-fills the member number box

    ui::TextBox* txtCustomBarCode = nullptr;
    ui::Button* Command1 = nullptr;  // 查
    // comMonth0/comDay0 are the range's start, comMonth1/comDay1 its end, with Label2 between
    // them.
    ui::ComboBox* comMonth0 = nullptr;
    ui::ComboBox* comDay0 = nullptr;
    ui::ComboBox* comMonth1 = nullptr;
    ui::ComboBox* comDay1 = nullptr;
    ui::CheckBox* chkMember = nullptr;
    ui::CheckBox* chkDate = nullptr;
    ui::Button* cmdExit = nullptr;
    ui::ListControl* ctList1 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* lblTitle = nullptr;

    void Command1_Click();
    void cmdExit_Click();

protected:
    void Build() override;
    void Form_Load() override;
    void Form_Resize() override;

private:
    FilterRow Filter() const;
    void LoadResumeList();
};
