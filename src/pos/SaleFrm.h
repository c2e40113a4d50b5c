// The detail of one sale, with returns.
#pragma once

#include "platform/ui/Ui.h"

class SaleFrm : public ui::Form {
    Q_OBJECT
public:
    QString g_SaleId;  // tSale ID as text

    // Opens the window modally on this sale.
    static void Open(const QString& saleId, ui::Form* owner);

    ui::Button* cmdReturn = nullptr;
    ui::TextBox* txtReturn = nullptr;
    ui::CheckBox* chkReturn = nullptr;
    ui::TextBox* txtNo = nullptr;
    ui::ListControl* ctList1 = nullptr;  // the sale's lines
    ui::ListControl* ctList2 = nullptr;  // the pending returns
    ui::Label* Label3 = nullptr;
    ui::Label* Label1 = nullptr;

    void chkReturn_Click();
    void ctList1_DblClick();
    void ctList2_DblClick();
    void cmdReturn_Click();

protected:
    void Build() override;
    void Form_Load() override;

private:
    void LoadSaleGoodsList();
    void ShowReturnTotal();

    QString mCustomBarCode;
    qint64 mSaleId = 0;  // the sale's ID as its lines store it
    double mReturnTotal = 0;
};
