// The main window's file commands 备份, 恢复 and 压缩. Backup and restore return the
// engine's text when the database could not be opened again afterwards (the program
// cannot go on then), else "".
#pragma once

#include <QString>

namespace ui {
class Form;
}

// Chooses a folder and backs up into it in the backup window.
QString BackUpCommand(ui::Form* owner);
// Chooses a backup file and restores the database from it; afterwards every window but
// owner is unloaded and today's figures are counted from the restored file.
QString RecoverCommand(ui::Form* owner);
// Compacts the open database.
void CompactCommand();
