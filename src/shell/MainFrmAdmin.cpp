// Main window commands: operators, passwords, the login log, backup, restore and compaction.
#include "shell/MainFrm.h"

void MainFrm::UserMsMenu_Click()
{
}

void MainFrm::UserInfoMenu_Click()
{
}

void MainFrm::Tip_Click()
{
}

void MainFrm::AdminMenu_Click()
{
}

void MainFrm::LogMenu_Click()
{
}

void MainFrm::RecoverMenu_Click()
{
}

void MainFrm::BackUpMenu_Click()
{
}

void MainFrm::CompactMenu_Click()
{
}
