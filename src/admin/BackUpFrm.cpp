/*
 * Runs the backup window: a progress bar follows the photos being copied, and the window closes
 * itself afterwards. Form_Load resets the state, lists the photos and sizes the bar, then
 * schedules DoBackup for after the window appears. DoBackup runs BackupTo synchronously and keeps
 * the window painting through the progress callback. On success it shows the target folder and
 * starts a two-second timer that unloads the window. On failure it shows the error and unloads at
 * once. Form_Unload refuses to close while the copy is still running.
 */
#include "admin/BackUpFrm.h"

#include "core/modMain.h"
#include "platform/ui/Twips.h"
#include "progressbar/PropertyBag.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Repaints while the database is released; input waits until the backup is over.
void LetWindowsPaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void BackUpFrm::Build()
{
    SetCaption(QStringLiteral("备份"));
    SetBorder(ui::Border::FixedToolWindow);
    SetClientSizeTwips(4680, 1515);
    SetStartPos(ui::StartPos::CenterOwner);
    QWidget* c = Client();

    // Made disabled with a 2000 ms interval; it is enabled only after a successful backup.
    Timer1 = new ui::Timer(c, "Timer1", 2000, false);
    Timer1->OnTimer = [this] { Timer1_Timer(); };

    ProgressBar1 = new pb::ProgressBar(c);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->SetDisplayName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(ui::TwipsToPxX(1080), ui::TwipsToPxY(1080), ui::TwipsToPxX(2655),
                              ui::TwipsToPxY(255));
    pb::PropertyBag design;  // as stored: the font and the text; everything else by default
    design.Write(QStringLiteral("TextFont"), ui::DesignFont(9));
    design.Write(QStringLiteral("Text"), QStringLiteral("ProgressBar1"));
    ProgressBar1->ReadProperties(design);

    Label1 = new ui::Label(c, "Label1", QStringLiteral("正在备份..."), 840, 240, 3375, 615);
}

void BackUpFrm::Form_Load()
{
    // Reset on each load, so a reopened window runs a fresh backup.
    Result = {};
    done_ = false;
    File1 = PhotoFileNames();
    // One step for the database plus one per photo. With 3 photos the maximum is 4, the bar starts
    // at 1, and progress(0..2) sets it to 2, 3 and 4.
    ProgressBar1->SetMax(int(File1.size()) + 1);
    ProgressBar1->SetValue(1);
    // Runs once the window is up, so the bar is seen moving.
    QTimer::singleShot(0, Window(), [this] { DoBackup(); });
}

void BackUpFrm::DoBackup()
{
    // Guards against a scheduled call arriving after unload, a call made during painting, and a
    // second run.
    if (!IsLoaded() || busy_ || done_)
        return;
    busy_ = true;
    LetWindowsPaint();
    Result = BackupTo(gBackupPath, File1, [this](int i) {
        ProgressBar1->SetValue(i + 2);
        LetWindowsPaint();
    });
    busy_ = false;
    done_ = true;
    if (Result.error.isEmpty() && Result.reopenError.isEmpty()) {
        Label1->SetCaption(QStringLiteral("已成功备份到：") + gBackupPath);
        Timer1->SetEnabled(true);
        return;
    }
    Label1->SetCaption(QStringLiteral("备份失败"));
    // A reopen failure alone shows no message here; it stays in Result for the caller.
    if (!Result.error.isEmpty())
        ui::Say(Result.error, QStringLiteral("错误"));
    Unload();
}

void BackUpFrm::Timer1_Timer()
{
    // Stopped first, so the unload happens only once.
    Timer1->SetEnabled(false);
    Unload();
}

void BackUpFrm::Form_Unload(bool& cancel)
{
    // Not while the files are being copied.
    cancel = busy_;
}
