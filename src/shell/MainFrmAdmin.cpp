// Main window commands: operators, passwords, the login log, backup, restore and compaction.
#include "shell/MainFrm.h"

#include "admin/AdminFrm.h"
#include "admin/LogFrm.h"
#include "admin/Maintenance.h"
#include "admin/UserFrm.h"
#include "admin/UserListFrm.h"
#include "shell/Startup.h"

namespace {

void ShowOwnAccount(MainFrm* main)
{
    ui::Instance<UserFrm>().ShowModal(main);
}

}  // namespace

void MainFrm::UserMsMenu_Click()
{
    if (!IsAdmin()) {
        ui::Say(QStringLiteral("你无权限!"), QStringLiteral("错误"));
        return;
    }
    ui::Instance<UserListFrm>().ShowModal(this);
}

void MainFrm::UserInfoMenu_Click()
{
    if (IsAdmin()) {
        ui::Say(QStringLiteral("你是管理员,无须查看"), QStringLiteral("提示"));
        return;
    }
    UserFrm& editor = ui::Instance<UserFrm>();
    editor.g_UserType = EditorMode::View;
    editor.g_UserNameA = gUserName;
    ShowOwnAccount(this);
}

void MainFrm::Tip_Click()
{
    if (IsAdmin())
        return;
    UserFrm& editor = ui::Instance<UserFrm>();
    editor.g_UserNameA = gUserName;
    editor.g_UserType = EditorMode::View;
    ShowOwnAccount(this);
}

void MainFrm::AdminMenu_Click()
{
    ui::Instance<AdminFrm>().ShowModal(nullptr);
}

void MainFrm::LogMenu_Click()
{
    ui::Instance<LogFrm>().ShowModal(this);
}

// Backup and restore release the database: the clock, which may count a new day, stays
// off meanwhile; a database that cannot be opened again ends the program.
namespace {

void ReleasingDatabase(ui::Timer* clock, const std::function<QString()>& command)
{
    const bool running = clock->Enabled();
    clock->SetEnabled(false);
    QString reopenError;
    try {
        reopenError = command();
    } catch (...) {
        clock->SetEnabled(running);  // a command that failed afterwards leaves the database open
        throw;
    }
    if (!reopenError.isEmpty())
        FatalError(reopenError);
    clock->SetEnabled(running);
}

}  // namespace

void MainFrm::RecoverMenu_Click()
{
    ReleasingDatabase(Timer1, [this] { return RecoverCommand(this); });
}

void MainFrm::BackUpMenu_Click()
{
    ReleasingDatabase(Timer1, [this] { return BackUpCommand(this); });
}

void MainFrm::CompactMenu_Click()
{
    CompactCommand();
}
