/*
 * Runs one modal window in two roles: a sale counter when g_CustomType is not 0, and a member card
 * editor in Add, Edit or Look mode when it is 0. Open unloads any earlier instance, sets the role
 * fields and shows the window; Form_Load then clears the per-opening state and lets LoadSaleRole
 * or LoadEditorRole set the controls. In the sale role each scanned bar code adds one SaleLine to
 * lines_ and one list row, so index i of both always names the same item; totals and checkout are
 * priced by mIsMember. In the editor role CheckInput validates the boxes, ReadCard turns them into
 * a MemberCard, and SaveAdd or SaveEdit store the card and photo and then update the member list
 * window.
 */
#include "pos/CustomFrm.h"

#include "core/Clock.h"
#include "core/Convert.h"
#include "core/GoodsCatalog.h"
#include "core/modMain.h"
#include "pos/CustomListFrm.h"
#include "pos/Pos.h"
#include "platform/ui/Interaction.h"
#include "pos/MemberRules.h"
#include "pos/PosData.h"
#include "pos/SaleListFrm.h"
#include "pos/ShootFrm.h"

#include <QFileInfo>
#include <optional>

namespace {

using ui::Ask;
using ui::Say;

// The background a box shows while disabled: the button face, or its normal one.
void DisabledBackground(QWidget* w, bool buttonFace)
{
    // Only the disabled Base colour changes: it takes the active Button colour, or the active Base
    // colour, so a disabled box is painted in that colour.
    QPalette p = w->palette();
    p.setColor(QPalette::Disabled, QPalette::Base,
               p.color(QPalette::Active, buttonFace ? QPalette::Button : QPalette::Base));
    w->setPalette(p);
}

ui::Label* InfoLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width)
{
    // The labels are 180 twips high; auto-size then fits them to their captions.
    auto* l = new ui::Label(parent, name, caption, left, top, width, 180);
    l->SetAutoSize(true);
    l->SetTransparent(true);
    return l;
}

}  // namespace

void CustomFrm::Open(quint8 type, CustomOperate operate, const QString& id, ui::Form* owner)
{
    CustomFrm& f = ui::Instance<CustomFrm>();
    f.Unload();  // a copy left loaded would keep the role it was loaded in
    f.g_CustomType = type;
    // The editor mode is taken only for type 0; in the sale role the field is left as it is.
    if (type == 0)
        f.g_CustomOperate = operate;
    f.g_CustomID = id;
    f.ShowModal(owner);
}

void CustomFrm::Build()
{
    SetCaption(QStringLiteral("会员"));
    SetBorder(ui::Border::FixedSingle);
    // This size fits both frames; LoadEditorRole shrinks it when only the card frame shows.
    SetClientSizeTwips(8055, 7755);
    SetStartPos(ui::StartPos::CenterScreen);
    QWidget* c = Client();
    const QFont frameFont = ui::DesignFont(10.5, true);

    // The button sits on the client area rather than in Frame3, so it needs the raise() further
    // down to be drawn over the frame.
    cmdBarCode = new ui::Button(c, "cmdBarCode", QStringLiteral("OK"), 6360, 3720, 615, 350);

    Frame4 = new ui::Frame(c, "Frame4", QStringLiteral("操作"), 240, 6960, 7695, 735);
    Frame4->setFont(frameFont);
    cmdExitMe = new ui::Button(Frame4, "cmdExitMe", QStringLiteral("退出"), 6720, 240, 735, 375);
    cmdHis = new ui::Button(Frame4, "cmdHis", QStringLiteral("历史购买"), 240, 240, 855, 375);
    cmdCash = new ui::Button(Frame4, "cmdCash", QStringLiteral("结账"), 2760, 240, 1815, 375);

    Frame3 = new ui::Frame(c, "Frame3", {}, 240, 3480, 7695, 3375);
    Frame3->setFont(frameFont);
    txtCash = new ui::TextBox(Frame3, "txtCash", {}, 1080, 3000, 1455, 270);
    txtMoney = new ui::TextBox(Frame3, "txtMoney", QStringLiteral("0"), 3720, 2640, 1335, 270);
    txtMoney->setEnabled(false);
    txtCount = new ui::TextBox(Frame3, "txtCount", QStringLiteral("0"), 1080, 2640, 1455, 270);
    txtCount->setEnabled(false);
    cmdDel = new ui::Button(Frame3, "cmdDel", QStringLiteral("删"), 6840, 240, 615, 350);
    txtBarCode = new ui::TextBox(Frame3, "txtBarCode", {}, 1200, 240, 4815, 350);
    txtBarCode->setFont(ui::DesignFont(14.25, true));
    ctList1 = new ui::ListControl(Frame3, "ctList1", 120, 720, 7455, 1815);
    // The first column holds the row number and the last the goods ID (see cmdBarCode_Click).
    ctList1->SetColumns({{QStringLiteral("ID"), 30},
                         {QStringLiteral("品牌名称"), 75},
                         {QStringLiteral("规格型号"), 75},
                         {QStringLiteral("零售价"), 75},
                         {QStringLiteral("会员价"), 75},
                         {QStringLiteral("ID"), 30}});
    lblTip = new ui::Label(Frame3, "lblTip", QStringLiteral("提示:"), 2640, 3000, 450, 180);
    lblTip->SetForeColor(ui::VbColor(0x0000FF));
    lblTip->SetAutoSize(true);
    Label8 = new ui::Label(Frame3, "Label8", QStringLiteral("交付现金："), 120, 3000, 900, 180);
    Label8->SetAutoSize(true);
    Label5 = new ui::Label(Frame3, "Label5", QStringLiteral("购买金额："), 2640, 2685, 900, 180);
    Label5->SetAutoSize(true);
    Label3 = new ui::Label(Frame3, "Label3", QStringLiteral("购买数量："), 120, 2685, 900, 180);
    Label3->SetAutoSize(true);
    Label1 = new ui::Label(Frame3, "Label1", QStringLiteral("商品条码"), 120, 280, 1020, 240);
    Label1->setFont(ui::DesignFont(12, true));
    Label1->SetAutoSize(true);

    Frame1 = new ui::Frame(c, "Frame1", QStringLiteral("会员信息"), 240, 120, 7695, 3135);
    Frame1->setFont(frameFont);
    comValidate = new ui::TextBox(Frame1, "comValidate", {}, 1200, 2160, 1335, 270);
    cmdExit = new ui::Button(Frame1, "cmdExit", QStringLiteral("退出"), 6720, 2640, 735, 375);
    cmdSave = new ui::Button(Frame1, "cmdSave", QStringLiteral("保存"), 240, 2640, 735, 375);
    txtName = new ui::TextBox(Frame1, "txtName", {}, 1200, 720, 1335, 270);
    Gendar[0] = new ui::OptionButton(Frame1, "Gendar(0)", QStringLiteral("男"), 1200, 1080, 495, 255);
    Gendar[1] = new ui::OptionButton(Frame1, "Gendar(1)", QStringLiteral("女"), 1800, 1080, 495, 255);
    // A new card starts as male until the user picks otherwise.
    Gendar[0]->SetValue(true);
    comYear = new ui::ComboBox(Frame1, "comYear", ui::ComboStyle::DropDownCombo, 1200, 1365, 1095, 300);
    txtCost = new ui::TextBox(Frame1, "txtCost", {}, 1200, 1800, 1335, 270);
    txtNo = new ui::TextBox(Frame1, "txtNo", {}, 1200, 360, 1335, 270);
    Image2 = new ui::PictureBox(Frame1, "Image2", 3360, 720, 615, 615);
    Image2->setVisible(false);
    InfoLabel(Frame1, "Info(0)", QStringLiteral("姓名："), 480, 720, 540);
    InfoLabel(Frame1, "Info(1)", QStringLiteral("性别："), 480, 1080, 540);
    InfoLabel(Frame1, "Info(2)", QStringLiteral("出生："), 480, 1440, 540);
    InfoLabel(Frame1, "Info(3)", QStringLiteral("会员年费："), 120, 1800, 900);
    Label2 = new ui::Label(Frame1, "Label2", QStringLiteral("年"), 2400, 1440, 180, 180);
    Label2->SetAutoSize(true);
    InfoLabel(Frame1, "Info(6)", QStringLiteral("有效期限："), 120, 2160, 900);
    InfoLabel(Frame1, "Info(7)", QStringLiteral("会员编号："), 120, 360, 900);
    Image1 = new ui::PictureBox(Frame1, "Image1", 4920, 360, 1935, 2055);
    Image1->SetStretch(true);
    Image1->SetBorder(true);

    cmdBarCode->raise();  // lies over Frame3, level with the bar-code box
    ui::SetTabOrder({txtNo, txtName, Gendar[0], Gendar[1], comYear, txtCost, comValidate, cmdSave, cmdExit,
                     txtBarCode, cmdBarCode, cmdDel, cmdCash, cmdHis, cmdExitMe, ctList1, txtCount, txtMoney,
                     txtCash});

    // Each button forwards to its named handler; clicks on Image1 open the camera window.
    cmdBarCode->OnClick = [this] { cmdBarCode_Click(); };
    cmdDel->OnClick = [this] { cmdDel_Click(); };
    cmdCash->OnClick = [this] { cmdCash_Click(); };
    cmdHis->OnClick = [this] { cmdHis_Click(); };
    cmdExitMe->OnClick = [this] { cmdExitMe_Click(); };
    cmdSave->OnClick = [this] { cmdSave_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
    Image1->OnClick = [this] { Image1_Click(); };
    // The default button follows the focus, so a scanner's Enter runs the box's action.
    txtBarCode->OnGotFocus = [this] { SetDefaultButton(cmdBarCode); };
    // With the focus in the cash box, Enter runs checkout; in the member number box, it runs Save.
    txtCash->OnGotFocus = [this] { SetDefaultButton(cmdCash); };
    txtNo->OnGotFocus = [this] { SetDefaultButton(cmdSave); };
}

void CustomFrm::Form_Load()
{
    // Both rights kinds are applied because the window holds both the card fields and the sale
    // controls.
    pos::ApplyRights(RightsKind::Custom);
    pos::ApplyRights(RightsKind::Sale);
    // This runs before the role is loaded, so a new opening starts with no lines, no photo and no
    // member status from an earlier one.
    ClearState();
    if (g_CustomType == 0)
        LoadEditorRole();
    else
        LoadSaleRole();
    // In the editor role mIsMember is still false from ClearState, so the non-member text is set,
    // but Frame3 is hidden there.
    lblTip->SetCaption(mIsMember ? QStringLiteral("有效会员，按会员价结算")
                                 : QStringLiteral("非会员或无效会员,按零售价结算"));
}

void CustomFrm::ClearState()
{
    Image2->ClearPicture();
    photo_ = QImage();
    photoTaken_ = false;
    mOldCost = 0;
    lines_.clear();
    mBarCode.clear();
    mCustomName.clear();
    mIsMember = false;
}

void CustomFrm::LoadSaleRole()
{
    SetCaption(QStringLiteral("会员及非会员销售"));
    // Save and Exit belong to the card editor; this role closes through cmdExitMe.
    cmdSave->setVisible(false);
    cmdExit->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{txtNo, txtName, comYear, txtCost, comValidate}) {
        DisabledBackground(w, true);
        w->setEnabled(false);
    }
    Gendar[0]->setEnabled(false);
    Gendar[1]->setEnabled(false);

    // When there is no card, or its validity fails, mBarCode and mCustomName stay empty and the
    // sale is priced at retail.
    if (const std::optional<StoredCard> card = MemberCardById(g_CustomID)) {
        ShowCard(*card);
        // A member whose validity has passed (or cannot be read) buys as a walk-in customer.
        if (IsMemberValid(card->validate, Today())) {
            mIsMember = true;
            mCustomName = card->name;
            mBarCode = card->barCode;
        }
    }
    SetDefaultButton(cmdBarCode);
    txtBarCode->setFocus();
}

void CustomFrm::LoadEditorRole()
{
    SetCaption(QStringLiteral("会员管理"));
    // Shrinks the height by 280 pixels' worth of twips: at 15 twips per pixel that is 7755 - 4200
    // = 3555, still below Frame1's bottom edge at 120 + 3135 = 3255.
    SetClientSizeTwips(8055, 7755 - 280 * gTwipsPerPixelY);  // only the card frame shows
    // The sale part is cut off; hidden, its boxes take no focus.
    Frame3->setVisible(false);
    Frame4->setVisible(false);
    cmdBarCode->setVisible(false);
    // Clears the default button left over from the build so that Enter does nothing unless a mode
    // sets one.
    SetDefaultButton(nullptr);

    if (g_CustomOperate == CustomOperate::Add) {
        Frame1->SetCaption(QStringLiteral("新增会员"));
        comValidate->SetText(DefaultValidity(Today()));
        cmdSave->setEnabled(true);
        Image1->setEnabled(true);
        // The year list is filled only in Add mode; in Edit and Look the box shows the stored year
        // as text.
        FillYears();
        SetDefaultButton(cmdSave);
        txtNo->setFocus();
    } else if (g_CustomOperate == CustomOperate::Edit) {
        Frame1->SetCaption(QStringLiteral("修改会员"));
        cmdSave->setEnabled(true);
        Image1->setEnabled(true);
        // The member number is the stored key and the photo's file name, so it cannot be changed
        // while editing.
        txtNo->setEnabled(false);
        LoadCustomInfo();
        txtName->setFocus();
    } else if (g_CustomOperate == CustomOperate::Look) {
        Frame1->SetCaption(QStringLiteral("会员查看"));
        for (QWidget* w : std::initializer_list<QWidget*>{txtNo, txtName, comYear, txtCost}) {
            // Passing false keeps the normal box background, so in view-only mode the fields read
            // as plain text.
            DisabledBackground(w, false);
            w->setEnabled(false);
        }
        Gendar[0]->setEnabled(false);
        Gendar[1]->setEnabled(false);
        cmdSave->setEnabled(false);
        LoadCustomInfo();
        // comValidate stays enabled in this mode and takes the focus; Save stays disabled, so
        // nothing can be stored.
        comValidate->setFocus();
    }
}

void CustomFrm::FillYears()
{
    // Adds 51 entries, from 1950 up to and including 2000.
    for (int year = 1950; year <= 2000; ++year)
        comYear->AddItem(QString::number(year));
}

void CustomFrm::LoadCustomInfo()
{
    const std::optional<StoredCard> card = MemberCardById(g_CustomID);
    if (!card)
        return;
    ShowCard(*card);
    // The stored fee is kept so that SaveEdit can tell whether the fee changed and can pass the
    // old value to UpdateMemberCard.
    mOldCost = card->costValue;
}

void CustomFrm::ShowCard(const StoredCard& card)
{
    txtNo->SetText(card.barCode);
    txtName->SetText(card.name);
    // A stored gender that is neither value leaves both options unchecked.
    Gendar[0]->SetValue(card.gendar == QStringLiteral("男"));
    Gendar[1]->SetValue(card.gendar == QStringLiteral("女"));
    txtCost->SetText(card.cost);
    comValidate->SetText(card.validate);
    comYear->SetText(card.birth);
    const QImage photo = LoadPhoto(card.barCode);
    // A missing or unreadable photo leaves the image ClearState emptied.
    if (!photo.isNull())
        SetPhoto(photo);
}

void CustomFrm::SetPhoto(const QImage& picture)
{
    photo_ = picture;
    Image2->SetPicture(picture);
    FitPhoto();
}

void CustomFrm::FitPhoto()
{
    // The box is 3600 x 2000 twips in whole pixels: at 15 twips per pixel that is 240 x 133, since
    // integer division drops the remainder.
    const QSize box(3600 / gTwipsPerPixelX, 2000 / gTwipsPerPixelY);
    const QSize size = FitPhotoSize(photo_.size(), box);
    // The fitted pixel size goes back into twips; a 240 x 133 result becomes 3600 x 1995 twips.
    Image1->SetWidth(size.width() * gTwipsPerPixelX);
    Image1->SetHeight(size.height() * gTwipsPerPixelY);
    Image1->SetPicture(photo_);
}

void CustomFrm::ShowTotals()
{
    txtCount->SetText(QString::number(lines_.size()));
    // The total uses the member or retail price of every line, as chosen by mIsMember.
    txtMoney->SetText(FormatAmount(SaleTotal(lines_, mIsMember)));
}

void CustomFrm::cmdBarCode_Click()
{
    const QString barCode = txtBarCode->Text();  // as scanned: not trimmed, kept in the box
    if (barCode.isEmpty()) {
        Say(QStringLiteral("请输入商品条形码号!"));
        return;
    }
    const std::optional<GoodsItem> goods = GoodsByBarCode(barCode);
    if (!goods) {
        Say(QStringLiteral("该条形码的商品不存在!"));
        return;
    }
    // Stock at or below 0 blocks the sale, so negative stock is refused as well.
    if (goods->StockOnHand() <= 0) {
        Say(QStringLiteral("该商品存货量为0,不能销售,请进货!"), QStringLiteral("警告"));
        return;
    }
    const SaleLine line = SaleLineOf(*goods);
    // The row number is one past the current row count (three rows give "4"). Deleting a row later
    // does not renumber the rows that follow it.
    ctList1->AddRow({QString::number(ctList1->ListCount() + 1), line.goodsName, line.goodsSize,
                     FormatAmount(line.price), FormatAmount(line.memberPrice), QString::number(line.goodsId)});
    // The line is appended at the same time as its row, keeping lines_ in step with the list.
    lines_.push_back(line);
    ShowTotals();
}

void CustomFrm::cmdDel_Click()
{
    if (ctList1->ListCount() == 0) {
        Say(QStringLiteral("没有商品!"));
        return;
    }
    const int row = ctList1->ListIndex();
    // The check against lines_.size() also rejects a selection when the list holds more rows than
    // lines.
    if (row < 0 || row >= int(lines_.size())) {
        Say(QStringLiteral("未选定需删除的商品!"));
        return;
    }
    // The same index is removed from both lines_ and the list so that they stay aligned.
    lines_.erase(lines_.begin() + row);
    ctList1->RemoveItem(row);
    ShowTotals();
    Say(QStringLiteral("成功删除!"), QStringLiteral("成功"));
}

void CustomFrm::cmdCash_Click()
{
    if (lines_.empty()) {
        Say(QStringLiteral("购买商品为空!"));
        return;
    }
    if (!IsNumeric(txtCash->Text())) {
        Say(QStringLiteral("交付现金只能是数字!"));
        return;
    }
    if (!FitsAmount(txtCash->Text())) {
        Say(QStringLiteral("交付现金超出范围!"));
        return;
    }
    const double cash = ToDouble(txtCash->Text());
    const double due = SaleTotal(lines_, mIsMember);
    if (cash < due) {
        Say(QStringLiteral("交付现金小于应付金额!"));
        return;
    }
    if (!Ask(QStringLiteral("应找零:") + FormatAmount(ChangeDue(cash, due)) + QStringLiteral(",\u3000确定结账?"),
             QStringLiteral("确定结账?")))
        return;
    // A walk-in sale is committed with an empty bar code and name and with mIsMember false.
    CommitSale({mBarCode, mCustomName, mIsMember, lines_});
    Say(QStringLiteral("结账成功！"), QStringLiteral("提示"));
    // Unloading after a sale ends it; the next sale opens the window again through Open.
    Unload();
}

void CustomFrm::cmdHis_Click()
{
    SaleListFrm& list = ui::Instance<SaleListFrm>();
    // For a walk-in sale the bar code is empty.
    list.g_SaleListCustomBarCode = mBarCode;
    list.ShowModal(this);
}

void CustomFrm::cmdExitMe_Click()
{
    Unload();
}

void CustomFrm::cmdExit_Click()
{
    Unload();
}

void CustomFrm::Image1_Click()
{
    if (g_CustomType != 0) {
        Say(QStringLiteral("销售状态下,不能修改照片."));
        return;
    }
    if (g_CustomOperate == CustomOperate::Look) {
        Say(QStringLiteral("查看状态下,不能修改照片."));
        return;
    }
    // The flag is cleared before the camera window opens, so a true value left from an earlier
    // shot is not taken as this one.
    gShootOK = false;
    ui::Instance<ShootFrm>().ShowModal(nullptr);
    // The camera window is modal with no owner, so this window may have been unloaded in the
    // meantime; the photo is then dropped.
    if (!gShootOK || !IsLoaded())
        return;
    const QString shot = AppFile(QStringLiteral("shoot.jpg"));
    if (!QFileInfo(shot).isFile())
        return;
    const QImage picture = ReadPicture(shot);
    if (picture.isNull())
        return;
    SetPhoto(picture);
    // Marks the photo as new, which makes SaveEdit write the photo file.
    photoTaken_ = true;
}

bool CustomFrm::CheckInput()
{
    // Shows the message and returns false, so each failed check below is one line.
    auto refuse = [](const QString& text) {
        Say(text);
        return false;
    };
    const QString number = txtNo->Text().trimmed();
    if (number.isEmpty())
        return refuse(QStringLiteral("会员号不能为空!"));
    // The number names the photo file: it must stay one name inside the picture folder.
    if (g_CustomOperate == CustomOperate::Add) {
        // Only Add checks the number, since Edit disables the number box.
        const QString problem = MemberNumberProblem(number);
        if (!problem.isEmpty())
            return refuse(problem);
    }
    if (txtName->Text().trimmed().isEmpty())
        return refuse(QStringLiteral("姓名不能为空!"));
    if (!IsNumeric(comYear->Text()))
        return refuse(QStringLiteral("出生年只能是数字!"));
    // ToInt16 gives no value outside the 16-bit range, so "40000" is refused here even though it
    // is numeric.
    if (!ToInt16(comYear->Text()))
        return refuse(QStringLiteral("出生年超出范围(-32768~32767)!"));
    if (comValidate->Text().trimmed().isEmpty())
        return refuse(QStringLiteral("有效期不能为空!"));
    const auto validity = ValidityDate(comValidate->Text());
    if (!validity)
        return refuse(QStringLiteral("有效期只能是日期格式,类似于[2020-2-1]!"));
    // Answering No cancels the save with no further message.
    if (*validity < Today() && !Ask(QStringLiteral("会员的有效期在今天之前,是否继续?"), QStringLiteral("提示")))
        return false;
    if (txtCost->Text().trimmed().isEmpty())
        return refuse(QStringLiteral("会员费不能为空!"));
    if (!IsNumeric(txtCost->Text()))
        return refuse(QStringLiteral("会员费只能为数字!"));
    // All the checks have passed here, which ReadCard relies on when it dereferences the ToInt16
    // results.
    if (!ToInt16(txtCost->Text()))
        return refuse(QStringLiteral("会员费超出范围(-32768~32767)!"));
    return true;
}

MemberCard CustomFrm::ReadCard() const
{
    MemberCard card;
    card.barCode = txtNo->Text().trimmed();
    card.name = txtName->Text().trimmed();
    // Gender is read from the first option alone: it is female whenever "男" is not checked.
    card.gendar = Gendar[0]->Value() ? QStringLiteral("男") : QStringLiteral("女");
    card.birth = *ToInt16(comYear->Text());
    // The validity text is stored untrimmed, unlike the number and name.
    card.validate = comValidate->Text();
    card.cost = *ToInt16(txtCost->Text());
    return card;
}

void CustomFrm::cmdSave_Click()
{
    if (g_CustomOperate == CustomOperate::Add)
        SaveAdd();
    else if (g_CustomOperate == CustomOperate::Edit)
        SaveEdit();
    else {
        // Look mode, or no mode at all, cannot save, and the window closes.
        Say(QStringLiteral("你无权保存!"));
        Unload();
    }
}

void CustomFrm::SaveAdd()
{
    // Slot 0 of gCustomRights allows adding and slot 1 allows editing; the value 1 grants the
    // right.
    if (gCustomRights[0] != 1) {
        Say(QStringLiteral("您无此项权限!"));
        return;
    }
    if (!CheckInput())
        return;
    const MemberCard card = ReadCard();
    if (MemberNumberExists(card.barCode)) {
        Say(QStringLiteral("会员号已存在!"));
        return;
    }
    // The photo is prepared before the card is stored, but Finish is called only after
    // AddMemberCard succeeds.
    PhotoSave photo(card.barCode, photo_);
    if (!AddMemberCard(card)) {
        // A failed insert is reported as a duplicate number, the same as the check just above.
        Say(QStringLiteral("会员号已存在!"));
        return;
    }
    if (!photo.Finish())
        Say(QStringLiteral("会员已保存, 但照片文件无法写入!"));
    // AddNewItem loads the list window first, then appends the new member's row.
    ui::Use<CustomListFrm>().AddNewItem(card.barCode);
    Say(QStringLiteral("成功保存!"), QStringLiteral("成功"));
    Unload();
}

void CustomFrm::SaveEdit()
{
    if (gCustomRights[1] != 1) {
        Say(QStringLiteral("您无此项权限!"));
        return;
    }
    if (!CheckInput())
        return;
    if (!MemberIdExists(g_CustomID)) {
        Say(QStringLiteral("会员号不存在!"));
        return;
    }
    const MemberCard card = ReadCard();
    // The stored fee is compared as a double, since mOldCost holds a double.
    if (double(card.cost) != mOldCost)
        Say(QStringLiteral("你修改了会费金额,将重新计算有关统计数字!"), QStringLiteral("提示"));
    // Without a new photo the file stays as it is: written again, a picture that could be
    // read only in part would change.
    std::optional<PhotoSave> photo;
    if (photoTaken_)
        photo.emplace(card.barCode, photo_);
    // mOldCost is passed along with the new card.
    if (!UpdateMemberCard(g_CustomID, card, mOldCost)) {
        Say(QStringLiteral("会员号不存在!"));
        return;
    }
    if (photo && !photo->Finish())
        Say(QStringLiteral("会员已保存, 但照片文件无法写入!"));
    // Refreshes the list row that is currently selected.
    ui::Use<CustomListFrm>().ReloadCustomItemAll();
    Say(QStringLiteral("修改成功保存!"), QStringLiteral("成功"));
    Unload();
}

void CustomFrm::Form_Unload(bool&)
{
    // Puts the role back to its defaults; the cancel flag is left alone, so the unload goes ahead.
    g_CustomType = 0;
    g_CustomOperate = CustomOperate::None;
}

void CustomFrm::Form_Unloaded()
{
    // Drops the sale lines and the photo once the window is gone, so they do not stay in memory
    // until the next opening.
    lines_.clear();
    photo_ = QImage();
    photoTaken_ = false;
}
