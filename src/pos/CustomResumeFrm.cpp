/*
 * Renews the membership of the card whose number the caller puts in g_CustomResumeBarCode before
 * loading. Form_Load shows the renewed validity computed from today and the operator, then looks
 * up the name and closes at once with a message when no card has that number. cmdOk_Click checks
 * the fee with CheckFee and builds a Renewal from the number, name, fee, shown validity and
 * operator. It writes the Renewal with RenewMember, then updates the member list's selected row
 * with the new validity and closes. Any failed check keeps the dialog open so the fee can be
 * corrected.
 */
#include "pos/CustomResumeFrm.h"

#include "core/Clock.h"
#include "core/Convert.h"
#include "core/modMain.h"
#include "pos/CustomListFrm.h"
#include "pos/MemberRules.h"
#include "pos/RecordsRules.h"

#include <QCoreApplication>

namespace {

const QString kErrorTitle = QStringLiteral("错误");

// A display field: the button-face colour behind the text.
void ButtonFace(QWidget* w)
{
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, p.color(group, QPalette::Button));
    w->setPalette(p);
}

}  // namespace

void CustomResumeFrm::Build()
{
    SetCaption(QStringLiteral("会员续费"));
    SetBorder(ui::Border::FixedSingle);
    SetStartPos(ui::StartPos::CenterOwner);
    SetClientSizeTwips(4800, 2700);
    QWidget* c = Client();

    txtCustomName = new ui::TextBox(c, "txtCustomName", {}, 2040, 600, 1215, 270);
    txtCustomNo = new ui::TextBox(c, "txtCustomNo", {}, 2040, 240, 1215, 270);
    txtOperator = new ui::TextBox(c, "txtOperator", {}, 2040, 1680, 1215, 270);
    txtDate = new ui::TextBox(c, "txtDate", {}, 2040, 1320, 1215, 270);
    txtCost = new ui::TextBox(c, "txtCost", {}, 2040, 960, 1215, 270);
    // The operator box gets the face colour but stays enabled; only the three boxes below are
    // disabled.
    for (ui::TextBox* box : {txtCustomName, txtCustomNo, txtOperator, txtDate})
        ButtonFace(box);
    // txtCost is left untouched and enabled, so it is the one input the dialog reads.
    for (ui::TextBox* box : {txtCustomName, txtCustomNo, txtDate})
        box->setEnabled(false);
    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 2760, 2160, 975, 375);
    cmdOk = new ui::Button(c, "cmdOk", QStringLiteral("确定"), 1320, 2160, 975, 375);

    // Every label starts 180 twips high; SetAutoSize then resizes it to its caption.
    auto label = [c](ui::Label*& l, const char* name, const char* caption, int left, int top, int width) {
        l = new ui::Label(c, QString::fromLatin1(name), QString::fromUtf8(caption), left, top, width, 180);
        l->SetAutoSize(true);
    };
    label(Label6, "Label6", "会员姓名：", 1080, 600, 900);
    label(Label5, "Label5", "会员编号：", 1080, 240, 900);
    label(Label4, "Label4", "元", 3360, 960, 180);
    Label4->SetTransparent(true);
    label(Label3, "Label3", "操作员：", 1200, 1680, 720);
    label(Label2, "Label2", "有效期限：", 1080, 1320, 900);
    label(Label1, "Label1", "续费金额：", 1080, 960, 900);
    Label1->SetTransparent(true);

    ui::SetTabOrder({cmdOk, cmdExit, txtCost, txtDate, txtOperator, txtCustomNo, txtCustomName});
    SetDefaultButton(cmdOk);
    SetCancelButton(cmdExit);
    cmdOk->OnClick = [this] { cmdOk_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
}

void CustomResumeFrm::Form_Load()
{
    // The validity is computed once, at load; a click later uses this shown text, not a fresh
    // date.
    txtDate->SetText(RenewedValidity(Today()));
    txtOperator->SetText(gUserName);
    // Unloading inside Form_Load closes the dialog before it is used, so a bad number never
    // reaches cmdOk_Click.
    if (!LoadCustomInfo()) {
        NoSuchMember();
        Unload();
        return;
    }
    cmdOk->setFocus();
}

bool CustomResumeFrm::LoadCustomInfo()
{
    const std::optional<QString> name = MemberNameByNumber(g_CustomResumeBarCode);
    if (!name)
        return false;
    txtCustomNo->SetText(g_CustomResumeBarCode);
    txtCustomName->SetText(*name);
    return true;
}

void CustomResumeFrm::NoSuchMember()
{
    ui::Say(QStringLiteral("不存在此编号的会员：") + g_CustomResumeBarCode,
                    QCoreApplication::applicationName());
}

void CustomResumeFrm::cmdOk_Click()
{
    const QString feeText = txtCost->Text();
    // Each error case returns before anything is written; only FeeProblem::None goes on.
    switch (CheckFee(feeText)) {
    case FeeProblem::NotNumeric:
        ui::Say(QStringLiteral("续费金额只能是数字!"), kErrorTitle);
        return;
    case FeeProblem::OutOfRange:
        // The message inserts kMinCardFee as %1 and kMaxCardFee as %2.
        ui::Say(QStringLiteral("续费金额只能在%1到%2之间!").arg(kMinCardFee).arg(kMaxCardFee), kErrorTitle);
        return;
    case FeeProblem::None:
        break;
    }
    const Renewal r{g_CustomResumeBarCode, txtCustomName->Text(), ToDouble(feeText), txtDate->Text(), gUserName};
    if (!RenewMember(r)) {
        // The card was removed after the window opened.
        NoSuchMember();
        Unload();
        return;
    }
    // The list is updated only after RenewMember succeeded, with the same validity text that was
    // written.
    ui::Use<CustomListFrm>().ReloadCustomItem(r.newDate);
    ui::Say(QStringLiteral("充值成功!"), QStringLiteral("成功"));
    Unload();
}

void CustomResumeFrm::cmdExit_Click()
{
    Unload();
}
