/*
 * Builds the password-change dialog and handles its two buttons. Build lays out the controls in
 * twips, masks all three password boxes, sets the tab order and default button, and binds the
 * click handlers. Confirming checks the entries first, then changes the password of the logged-in
 * operator gUserName. The window closes only on success or through the exit button; on any error
 * it stays open for another try.
 */
#include "admin/AdminFrm.h"

#include "admin/UserRules.h"
#include "core/modMain.h"

void AdminFrm::Build()
{
    SetCaption(QStringLiteral("口令修改"));
    SetBorder(ui::Border::FixedSingle);
    // Client size and all positions below are in twips, not pixels.
    SetClientSizeTwips(4920, 2745);
    SetStartPos(ui::StartPos::CenterScreen);
    QWidget* c = Client();

    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 2760, 2160, 975, 375);
    Command1 = new ui::Button(c, "Command1", QStringLiteral("确定"), 1200, 2160, 975, 375);
    txtPass1 = new ui::TextBox(c, "txtPass1", {}, 1680, 1440, 1815, 270);
    txtPass0 = new ui::TextBox(c, "txtPass0", {}, 1680, 1080, 1815, 270);
    txtOldPass = new ui::TextBox(c, "txtOldPass", {}, 1680, 720, 1815, 270);
    for (ui::TextBox* box : {txtPass1, txtPass0, txtOldPass})
        box->SetPassword(true);

    Label5 = new ui::Label(c, "Label5", QStringLiteral("请牢记修改后的口令,忘记将无法找回"), 960, 1800, 2970, 180);
    Label5->SetForeColor(ui::VbColor(0x0000FF));
    Label5->SetAutoSize(true);
    Label4 = new ui::Label(c, "Label4", QStringLiteral("重复口令："), 480, 1440, 900, 180);
    Label3 = new ui::Label(c, "Label3", QStringLiteral("新口令："), 600, 1080, 720, 180);
    Label1 = new ui::Label(c, "Label1", QStringLiteral("原口令："), 600, 720, 720, 180);
    for (ui::Label* l : {Label4, Label3, Label1}) {
        l->SetAutoSize(true);
        l->SetTransparent(true);
    }
    Label2 = new ui::Label(c, "Label2", QStringLiteral("登录口令修改"), 1560, 120, 1710, 285);
    Label2->setFont(ui::DesignFont(14.25, false, true));
    Label2->SetAutoSize(true);  // the design width cuts the last character off in this font

    ui::SetTabOrder({txtOldPass, txtPass0, txtPass1, Command1, cmdExit});
    txtOldPass->setFocus();  // the first of the tab order has the focus when the window opens
    SetDefaultButton(Command1);

    Command1->OnClick = [this] { Command1_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
}

void AdminFrm::Command1_Click()
{
    // The entries are checked before anything reaches the database; an empty string means they
    // were accepted.
    const QString refusal = CheckPasswordChange(txtOldPass->Text(), txtPass0->Text(), txtPass1->Text());
    if (!refusal.isEmpty()) {
        ui::Say(refusal, QStringLiteral("错误"));
        return;
    }
    // This path only reports a wrong old password, since the entries have already passed the check
    // above.
    if (!ChangePassword(gUserName, txtOldPass->Text(), txtPass0->Text())) {
        ui::Say(QStringLiteral("输入的原口令不正确!"), QStringLiteral("错误"));
        return;
    }
    ui::Say(QStringLiteral("口令修改成功,请牢记新口令"), QStringLiteral("成功"));
    // Reached only after both checks pass.
    Unload();
}

void AdminFrm::cmdExit_Click()
{
    Unload();
}
