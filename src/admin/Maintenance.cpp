/*
 * Runs the file commands of the main window. Backup checks the chosen folder, stores it in
 * gBackupPath and shows the backup window modally. Restore shows any error, and only after a full
 * success does it unload the other windows and recount today's figures. Compact gives the same
 * message whatever the engine does.
 */
#include "admin/Maintenance.h"

#include "admin/BackUpFrm.h"
#include "admin/Backup.h"
#include "admin/modFile.h"
#include "admin/modPath.h"
#include "core/DayTotals.h"
#include "core/modMain.h"
#include "platform/ui/Form.h"
#include "platform/ui/Interaction.h"

QString BackUpCommand(ui::Form* owner)
{
    const QString folder = BrowseForFolder(owner, QStringLiteral("请选择需要备份到的文件夹:"));
    if (folder.isEmpty())
        return {};
    const QString refusal = BackupFolderRefusal(folder);
    if (!refusal.isEmpty()) {
        ui::Say(refusal);
        return {};
    }
    // The folder is stored before the backup window opens.
    gBackupPath = folder;
    BackUpFrm& window = ui::Instance<BackUpFrm>();
    window.ShowModal(owner);
    // Result is read after the modal window has closed.
    return window.Result.reopenError;
}

QString RecoverCommand(ui::Form* owner)
{
    const QString file = ShowOpenFile(owner);
    if (!IsRestoreCandidate(file))
        return {};
    const FileJobResult r = RestoreFrom(file);
    if (!r.error.isEmpty())
        ui::Say(r.error);
    // After a failed restore the other windows stay loaded. The reopen text is returned, and it
    // may be "".
    if (!r.error.isEmpty() || !r.reopenError.isEmpty())
        return r.reopenError;
    // Loaded windows hold rows of the replaced file; the figures are counted afresh.
    ui::UnloadOthers(owner);
    RecountToday();
    ui::Say(QStringLiteral("从指定的备份恢复到当前成功!"), QStringLiteral("成功"));
    return {};
}

void CompactCommand()
{
    gDB.Compact();
    ui::Say(QStringLiteral("压缩完成!"), QStringLiteral("提示"));
}
