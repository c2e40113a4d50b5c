/*
 * Builds the login window and handles its two buttons. Form_Load waits for the database, then
 * fills the name list with the last login name selected. The first focus on that list is passed on
 * to the password box. Logging in shows the main window before this one unloads; quitting closes
 * the database first.
 */
#include "shell/LoginFrm.h"

#include "core/Login.h"
#include "core/modMain.h"
#include "shell/MainFrm.h"
#include "shell/Pictures.h"

namespace {
const QString kWrongPassword = QStringLiteral("登录口令输入不正确!");
const QString kErrorTitle = QStringLiteral("错误");
}  // namespace

void LoginFrm::Build()
{
    SetCaption(QStringLiteral("登录"));
    SetBorder(ui::Border::FixedSingle);
    SetClientSizeTwips(5355, 2715);
    SetStartPos(ui::StartPos::CenterScreen);
    SetIcon(AppIcon());
    QWidget* c = Client();

    UserName = new ui::ComboBox(c, "UserName", ui::ComboStyle::DropDownList, 2040, 840, 1815, 300);
    Password = new ui::TextBox(c, "Password", {}, 2040, 1320, 1815, 305);
    Password->SetPassword(true);
    Command2 = new ui::Button(c, "Command2", QStringLiteral("退出"), 1440, 1920, 975, 495);
    Command1 = new ui::Button(c, "Command1", QStringLiteral("登录"), 3000, 1920, 975, 495);

    Label6 = new ui::Label(c, "Label6", QStringLiteral("管理员初始口令:888888"), 2040, 1680, 1620, 180);
    Label6->SetForeColor(ui::VbColor(0x0000FF));
    Label6->SetTransparent(true);
    Label6->SetAutoSize(true);
    Label5 = new ui::Label(c, "Label5", QStringLiteral("TM"), 2280, 120, 180, 180);
    Label5->SetForeColor(ui::VbColor(0xFF0000));
    Label5->SetAutoSize(true);
    Label4 = new ui::Label(c, "Label4", QStringLiteral("单机版2012"), 3960, 600, 1050, 210);
    Label4->setFont(ui::DesignFont(10.5));
    Label4->SetForeColor(ui::VbColor(0x0000FF));
    Label4->SetAutoSize(true);
    Image1 = new ui::PictureBox(c, "Image1", 240, 240, 720, 720);
    Image1->SetPicture(AppIconImage(48));
    Label3 = new ui::Label(c, "Label3", QStringLiteral("Kelvaro POS系统登录"), 1320, 240, 2865, 315);
    Label3->setFont(ui::DesignFont(15.75, false, true));
    Label3->SetForeColor(ui::VbColor(0x000000));
    Label3->SetAutoSize(true);
    Label2 = new ui::Label(c, "Label2", QStringLiteral("  口令："), 1080, 1320, 720, 180);
    Label2->SetAutoSize(true);
    Label1 = new ui::Label(c, "Label1", QStringLiteral("用户名："), 1080, 840, 720, 180);
    Label1->SetAutoSize(true);

    ui::SetTabOrder({UserName, Password, Command1, Command2});
    SetDefaultButton(Command1);
    SetCancelButton(Command2);

    UserName->OnGotFocus = [this] { UserName_GotFocus(); };
    Command1->OnClick = [this] { Command1_Click(); };
    Command2->OnClick = [this] { Command2_Click(); };
}

void LoginFrm::Form_Load()
{
    WaitForDB();  // start-up opens the database while this window is built
    // Cleared on each load so that the next first focus on the name list again moves on to the
    // password box.
    bFirstFocus = false;
    LoadUsers();
}

void LoginFrm::LoadUsers()
{
    const LoginChoices choices = ReadLoginChoices();
    UserName->Clear();
    for (const QString& name : choices.names)
        UserName->AddItem(name);

    // Picks the last index whose name equals the last login name, or 0 when none does. With names
    // {a, b, c}, last name b selects 1 and last name d selects 0.
    int selected = 0;
    for (int i = 0; i < UserName->ListCount(); ++i)
        if (UserName->List(i) == choices.lastName)
            selected = i;
    UserName->SetListIndex(selected);
}

void LoginFrm::UserName_GotFocus()
{
    // Only the first focus after loading jumps to the password box; later focus stays on the name
    // list so another name can be picked.
    if (!bFirstFocus) {
        bFirstFocus = true;
        Password->setFocus();
    }
}

void LoginFrm::Command1_Click()
{
    // Only LoggedIn falls through to open the main window; every other result shows a message and
    // leaves this window open.
    switch (TryLogIn(UserName->Text(), Password->Text())) {
    case LoginResult::LoggedIn:
        break;
    case LoginResult::NoSuchUser:
        ui::Say(QStringLiteral("无此用户!"), kErrorTitle);
        return;
    // Shows the same message as a wrong password, but keeps the typed password.
    case LoginResult::NoPasswordRow:
        ui::Say(kWrongPassword, kErrorTitle);
        return;
    case LoginResult::WrongPassword:
        ui::Say(kWrongPassword, kErrorTitle);
        Password->SetText(QString());
        // The password box gets focus back only when the typed login name is not the
        // administrator's.
        if (LoginNameOf(UserName->Text()) != kAdminName)
            Password->setFocus();
        return;
    }

    // The main window opens before this one goes: when it cannot open (its figures not
    // saved), the login window stays as it was.
    ui::Use<MainFrm>().Show();
    Unload();
}

void LoginFrm::Command2_Click()
{
    // Quitting from the login window closes the database that Form_Load waited for, then unloads.
    CloseDB();
    Unload();
}
