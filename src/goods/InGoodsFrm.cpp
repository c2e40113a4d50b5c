/*
 * Builds and drives the stock-in receipt editor. The caller sets g_InGoodsType, and for an edit or
 * a view also g_InGoodsId, before showing the form. Form_Load then either fills in the operator
 * and date for a new receipt or loads the stored receipt, and in view mode it also disables input.
 * cmdBarCode_Click looks the bar code up, and Timer1 also runs it once for a new receipt.
 * cmdSave_Click validates through CheckReceiptInput and saves through AddReceipt or EditReceipt.
 * It then updates InGoodsListFrm's row and closes.
 */
#include "goods/InGoodsFrm.h"

#include "core/Convert.h"
#include "core/GoodsCatalog.h"
#include "core/modMain.h"
#include "platform/ui/Interaction.h"
#include "goods/InGoodsListFrm.h"
#include "goods/Stock.h"

void InGoodsFrm::Build()
{
    SetCaption(QStringLiteral("进货单"));
    SetBorder(ui::Border::FixedSingle);
    SetClientSizeTwips(4260, 4500);
    SetStartPos(ui::StartPos::CenterOwner);
    QWidget* c = Client();

    // Form_Load enables this only for a new receipt, and Timer1_Timer disables it on its tick, so
    // each such load gives at most one automatic look-up.
    Timer1 = new ui::Timer(c, "Timer1", 500, false);
    // Boxes made here start disabled: they show values from the catalogue, the session or the
    // stored receipt rather than typed ones.
    auto display = [c](const char* name, int top) {
        auto* box = new ui::TextBox(c, name, {}, 1320, top, 1215, 270);
        box->setEnabled(false);
        return box;
    };
    comNormal = display("comNormal", 1440);
    comName = display("comName", 1080);
    txtCount = display("txtCount", 1800);
    cmdBarCode = new ui::Button(c, "cmdBarCode", QStringLiteral("..."), 3480, 720, 495, 255);
    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 2280, 3720, 1095, 495);
    cmdSave = new ui::Button(c, "cmdSave", QStringLiteral("保存"), 960, 3720, 975, 495);
    txtDate = display("txtDate", 3240);
    txtUser = display("txtUser", 2880);
    txtCost = new ui::TextBox(c, "txtCost", {}, 1320, 2520, 1215, 270);
    txtInCount = new ui::TextBox(c, "txtInCount", {}, 1320, 2160, 1215, 270);
    txtNo = new ui::TextBox(c, "txtNo", {}, 1320, 720, 2055, 270);

    auto label = [c](const QString& name, const QString& caption, int left, int top, int width) {
        auto* l = new ui::Label(c, name, caption, left, top, width, 180);
        l->SetAutoSize(true);
        return l;
    };
    Label3 = label("Label3", QStringLiteral("*"), 2640, 2640, 90);
    Label2 = label("Label2", QStringLiteral("*"), 2640, 2280, 90);
    // The stars sit at the tops of the quantity (2280) and total cost (2640) captions, the two
    // typed figures.
    for (ui::Label* star : {Label3, Label2}) {
        star->SetForeColor(ui::VbColor(0x0000FF));
        star->SetTransparent(true);
    }
    struct Caption {
        const char* text;
        int top;
        int width;
    };
    // captions[i] is the text of Label1[i], so the array needs at least Label1.size() (8) entries.
    // Its order is the label index, not the order on screen.
    const Caption captions[] = {{"品牌名称：", 1200, 900}, {"进货数量：", 2280, 900}, {"条形码号：", 840, 900},
                                {"规格型号：", 1560, 900}, {"总成本：", 2640, 720},   {"操作员：", 3000, 720},
                                {"进货日期：", 3360, 900}, {"现有存货：", 1920, 900}};
    for (std::size_t i = 0; i < Label1.size(); ++i)
        Label1[i] = label(QStringLiteral("Label1(%1)").arg(i), QString::fromUtf8(captions[i].text), 360,
                          captions[i].top, captions[i].width);
    lblType = new ui::Label(c, "lblType", QStringLiteral("进货单"), 1560, 120, 855, 285);
    lblType->setFont(ui::DesignFont(14.25, false, true));
    lblType->SetAutoSize(true);

    ui::SetTabOrder({txtNo, comName, comNormal, txtCount, txtInCount, txtCost, txtUser, txtDate, cmdSave, cmdExit,
                     cmdBarCode});
    // txtNo_GotFocus later moves the default to cmdBarCode.
    SetDefaultButton(cmdSave);
    SetCancelButton(cmdExit);
    Timer1->OnTimer = [this] { Timer1_Timer(); };
    txtNo->OnGotFocus = [this] { txtNo_GotFocus(); };
    cmdBarCode->OnClick = [this] { cmdBarCode_Click(); };
    cmdSave->OnClick = [this] { cmdSave_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
}

void InGoodsFrm::Form_Load()
{
    // Any mode other than Add or Edit is handled as a read-only view.
    if (g_InGoodsType == EditorMode::Add) {
        txtUser->SetText(gUserName);
        txtDate->SetText(TodayKey());
        lblType->SetCaption(QStringLiteral("新增进货单"));
        Timer1->SetEnabled(true);
    } else if (g_InGoodsType == EditorMode::Edit) {
        LoadInGoods();
        lblType->SetCaption(QStringLiteral("修改进货单"));
    } else {
        LoadInGoods();
        SetInputEnabled(false);
        lblType->SetCaption(QStringLiteral("查看进货单"));
    }
}

void InGoodsFrm::LoadInGoods()
{
    // An ID that names no receipt leaves every box empty, and the form still opens.
    const std::optional<Receipt> r = ReceiptById(g_InGoodsId);
    if (!r)
        return;
    txtNo->SetText(r->barCode);
    comName->SetText(r->name);
    comNormal->SetText(r->size);
    txtInCount->SetText(QString::number(r->quantity));
    txtCost->SetText(FormatAmount(r->cost));
    txtUser->SetText(r->userName);
    txtDate->SetText(r->date);
    // The stock on hand shows 0 when the bar code no longer names a goods item.
    const std::optional<GoodsItem> g = GoodsByBarCode(txtNo->Text());
    txtCount->SetText(QString::number(g ? g->StockOnHand() : 0));
}

void InGoodsFrm::SetInputEnabled(bool on)
{
    // cmdExit is left out, so a read-only view can still be closed.
    for (QWidget* w : std::initializer_list<QWidget*>{txtNo, comName, comNormal, txtInCount, txtCost, txtUser, txtDate,
                                                      cmdSave})
        w->setEnabled(on);
}

void InGoodsFrm::Timer1_Timer()
{
    // Disabled before the look-up, so a message shown by the look-up cannot lead to a second
    // automatic run.
    Timer1->SetEnabled(false);
    if (!txtNo->Text().isEmpty())
        cmdBarCode_Click();
}

void InGoodsFrm::txtNo_GotFocus()
{
    // A scanner's Enter looks the bar code up.
    SetDefaultButton(cmdBarCode);
}

// Fills brand, size and stock on hand from the catalogue. An empty or unknown bar code shows a
// message and leaves the boxes as they were.
void InGoodsFrm::cmdBarCode_Click()
{
    if (txtNo->Text().isEmpty()) {
        ui::Say(QStringLiteral("请扫描条形码或手动填入!\r\n若不存在条形码号,请先在[管理]菜单下的[商品管理]中维护"),
                QStringLiteral("警告"));
        return;
    }
    const std::optional<GoodsItem> g = GoodsByBarCode(txtNo->Text());
    if (!g) {
        ui::Say(QStringLiteral("该条形码的存货不存在,不可以新增,请先维护存货!"), QStringLiteral("提示"));
        return;
    }
    comName->SetText(g->name);
    comNormal->SetText(g->size);
    txtCount->SetText(QString::number(g->StockOnHand()));
}

bool InGoodsFrm::CheckInput()
{
    // CheckReceiptInput returns the first failing check's message, or an empty string when all
    // pass.
    const QString message =
        CheckReceiptInput(txtNo->Text(), comName->Text(), comNormal->Text(), txtInCount->Text(), txtCost->Text());
    if (message.isEmpty())
        return true;
    ui::Say(message);
    return false;
}

void InGoodsFrm::cmdSave_Click()
{
    const bool adding = g_InGoodsType == EditorMode::Add;
    // A view never saves, and a failed check keeps the editor open with the input as typed.
    if ((!adding && g_InGoodsType != EditorMode::Edit) || !CheckInput())
        return;
    const QString code = txtNo->Text();
    // CheckReceiptInput has already confirmed that both figures are numeric and in range.
    const int quantity = ToCount(txtInCount->Text());
    const double cost = ToDouble(txtCost->Text());
    // An edit records gUserName as the operator, not txtUser's text, and passes no date, so the
    // receipt's date stays as stored.
    switch (adding ? AddReceipt(code, quantity, cost, gUserName, txtDate->Text())
                   : EditReceipt(g_InGoodsId, code, quantity, cost, gUserName)) {
    // Each failure shows its message and keeps the editor open.
    case ReceiptSave::NoGoods:
        ui::Say(QStringLiteral("该条形码的存货不存在,请检查条形码是否正确或检查有无该条形码的存货!"));
        return;
    case ReceiptSave::OutOfRange: ui::Say(QStringLiteral("该商品的总进货量将超出范围!")); return;
    case ReceiptSave::NotFound: ui::Say(QStringLiteral("该进货单已不存在!")); return;
    case ReceiptSave::Saved: break;
    }
    // The list appends the newest receipt with this bar code. An edit rewrites the list's selected
    // row, which is the row this modal editor was opened from.
    if (adding)
        ui::Instance<InGoodsListFrm>().AddNewItem(code.trimmed());
    else
        ui::Instance<InGoodsListFrm>().ReloadItem();
    ui::Say(adding ? QStringLiteral("已成功保存!") : QStringLiteral("已成功修改!"), QStringLiteral("成功"));
    // Closes only after the success message is dismissed.
    Unload();
}

void InGoodsFrm::cmdExit_Click()
{
    Unload();
}
