// The membership fee renewal.
#pragma once

#include "platform/ui/Ui.h"

// A modal renewal dialog. g_CustomResumeBarCode must hold the member number before Form_Load runs,
// because the load looks the card up by it.
class CustomResumeFrm : public ui::Form {
    Q_OBJECT
public:
    QString g_CustomResumeBarCode;  // the member number to renew

    ui::TextBox* txtCustomName = nullptr;
    ui::TextBox* txtCustomNo = nullptr;
    // Shows gUserName at load; the renewal records gUserName whatever this box holds.
    ui::TextBox* txtOperator = nullptr;
    ui::TextBox* txtDate = nullptr;
    // The fee, validated by CheckFee against kMinCardFee and kMaxCardFee.
    ui::TextBox* txtCost = nullptr;
    ui::Button* cmdExit = nullptr;
    ui::Button* cmdOk = nullptr;
    ui::Label* Label6 = nullptr;
    ui::Label* Label5 = nullptr;
    ui::Label* Label4 = nullptr;
    ui::Label* Label3 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* Label1 = nullptr;

    void cmdOk_Click();
    void cmdExit_Click();

protected:
    void Build() override;
    void Form_Load() override;

private:
    bool LoadCustomInfo();
    void NoSuchMember();
};
