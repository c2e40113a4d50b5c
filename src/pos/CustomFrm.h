// The sale window (g_CustomType 1) and the member card editor (0).
#pragma once

#include "pos/SaleRules.h"
#include "platform/ui/Ui.h"

#include <QImage>

#include <array>
#include <vector>

struct MemberCard;
struct StoredCard;

// The member card editor's mode; None once the window has unloaded.
enum class CustomOperate { None, Add, Edit, Look };

class CustomFrm : public ui::Form {
    Q_OBJECT
public:
    quint8 g_CustomType = 0;       // 1 sale window, 0 member card editor
    CustomOperate g_CustomOperate = CustomOperate::None;  // the editor's mode
    QString g_CustomID;            // tCustomer ID as text; empty for none

    // Opens the window modally in a role, after the opener's hand-over.
    static void Open(quint8 type, CustomOperate operate, const QString& id, ui::Form* owner);

    ui::Button* cmdBarCode = nullptr;
    ui::Frame* Frame4 = nullptr;
    ui::Button* cmdExitMe = nullptr;
    ui::Button* cmdHis = nullptr;
    ui::Button* cmdCash = nullptr;
    ui::Frame* Frame3 = nullptr;
    ui::TextBox* txtCash = nullptr;
    ui::TextBox* txtMoney = nullptr;
    ui::TextBox* txtCount = nullptr;
    ui::Button* cmdDel = nullptr;
    ui::TextBox* txtBarCode = nullptr;
    ui::ListControl* ctList1 = nullptr;
    ui::Label* lblTip = nullptr;
    ui::Label* Label8 = nullptr;
    ui::Label* Label5 = nullptr;
    ui::Label* Label3 = nullptr;
    ui::Label* Label1 = nullptr;
    ui::Frame* Frame1 = nullptr;
    ui::TextBox* comValidate = nullptr;
    ui::Button* cmdExit = nullptr;
    ui::Button* cmdSave = nullptr;
    ui::TextBox* txtName = nullptr;
    std::array<ui::OptionButton*, 2> Gendar{};
    ui::ComboBox* comYear = nullptr;
    ui::TextBox* txtCost = nullptr;
    ui::TextBox* txtNo = nullptr;
    ui::PictureBox* Image2 = nullptr;  // holds the loaded photo
    ui::Label* Label2 = nullptr;
    ui::PictureBox* Image1 = nullptr;  // the photo box

    void cmdBarCode_Click();
    void cmdDel_Click();
    void cmdCash_Click();
    void cmdHis_Click();
    void cmdExitMe_Click();
    void cmdSave_Click();
    void cmdExit_Click();
    void Image1_Click();

    // The price rule and the lines of the sale (for the headless tests and the shop's eyes).
    bool IsMember() const { return mIsMember; }
    const std::vector<SaleLine>& Lines() const { return lines_; }

protected:
    void Build() override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    void Form_Unloaded() override;

private:
    void LoadSaleRole();
    void LoadEditorRole();
    void ClearState();
    void ShowCard(const StoredCard& card);
    void SetPhoto(const QImage& picture);
    void FitPhoto();
    void FillYears();
    void LoadCustomInfo();
    bool CheckInput();
    MemberCard ReadCard() const;
    void ShowTotals();
    void SaveAdd();
    void SaveEdit();

    QString mBarCode;
    QString mCustomName;
    bool mIsMember = false;
    double mOldCost = 0;
    std::vector<SaleLine> lines_;  // one per list row, in list order
    QImage photo_;                 // the picture Image2 holds
    bool photoTaken_ = false;      // photo_ is a snapshot taken in this opening
};
