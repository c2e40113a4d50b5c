#include "shell/Startup.h"

#include "admin/Backup.h"
#include "core/modMain.h"
#include "progressbar/ProgressBar.h"
#include "shell/AboutFrm.h"
#include "shell/LoginFrm.h"
#include "shell/Pictures.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Memory.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QFileInfo>

#include <sys/stat.h>
#include <cstdlib>
#include <exception>
#include <utility>

namespace {

// Relative to gAppPath; room for eleven, one in use.
const char* const kRequiredFiles[11] = {"db\\DB.qmd"};

// Handlers report their own failures (ui::Fire); this catches what escapes anywhere
// else, so one failing call never ends the program or leaves a half-done write.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ui::ReportError(QString::fromUtf8(e.what()));
        }
        return false;
    }
};

std::function<void(const QString&)>& FatalHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

bool openStarted = false;  // the database open runs since before the application object

// The folder of the running program, ending in the separator; empty when unknown.
QString ProgramFolder()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString folder = exe.exists() ? QFileInfo(exe.symLinkTarget()).absolutePath() : QString();
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

int RunProgram(int& argc, char** argv)
{
    // What the program and the engine create (journal, pictures, copies) is the owner's only.
    ::umask(077);
    ui::KeepFreedMemory();
    // The key derivation takes longer than the whole rest of the start: begin it before Qt
    // starts, when the database file is there (Main reports a missing one).
    gAppPath = ProgramFolder();
    if (!gAppPath.isEmpty() && QFileInfo(DatabaseFile()).isFile()) {
        OpenDBInBackground();
        openStarted = true;
    }
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvaro POS"));
    ui::LoadQtTranslations();
    QApplication::setWindowIcon(AppIcon());
    // The program ends when its last window is unloaded, not when one is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    pb::ProgressBar::SetAboutHandler([] { ui::Use<AboutFrm>().Show(); });  // modeless, without owner
    try {
        if (!Main())
            return 0;
    } catch (const std::exception& e) {
        FatalError(QString::fromUtf8(e.what()));
    }
    return QApplication::exec();
}

bool Main()
{
    gTwipsPerPixelX = ui::TwipsPerPixelX();
    gTwipsPerPixelY = ui::TwipsPerPixelY();
    gAppPath = QCoreApplication::applicationDirPath();
    if (!gAppPath.endsWith(u'/'))
        gAppPath += u'/';
    if (!CheckFiles()) {
        gDB.Close();
        return false;
    }
    // The key derivation runs meanwhile; the login window's load waits for it before its
    // first query.
    if (!std::exchange(openStarted, false))
        OpenDBInBackground();
    QApplication::setFont(ui::DesignFont(9));
    QString notice;
    try {
        ui::Use<LoginFrm>();
        notice = WaitForDB();
    } catch (const db::Error& e) {
        FatalError(QString::fromUtf8(e.what()));
    }
    // The run lock is ours: no restore runs, so a restore's copy beside the database is a leftover.
    RemoveRestoreLeftovers();
    if (!notice.isEmpty())
        ui::Say(notice, QStringLiteral("警告"), ui::MsgIcon::Exclamation);
    ui::Instance<LoginFrm>().Show();
    return true;
}

bool CheckFiles()
{
    bool ok = true;
    QString missing;
    for (const char* entry : kRequiredFiles) {
        if (!entry)
            continue;
        const QFileInfo fi(AppFile(QString::fromLatin1(entry)));
        if (!fi.isFile() || fi.isHidden()) {
            missing += QString::fromLatin1(entry) + QStringLiteral("\r\n");
            ok = false;
        }
    }
    if (!ok)
        ui::Say(QStringLiteral("程序加载失败, 缺少以下文件: ") + QStringLiteral("\r\n") + missing,
                        QStringLiteral("错误"));
    return ok;
}

void SetFatalErrorHook(std::function<void(const QString&)> hook)
{
    FatalHook() = std::move(hook);
}

void FatalError(const QString& message)
{
    if (FatalHook())
        FatalHook()(message);  // tests throw from here
    ui::Say(message, QStringLiteral("错误"), ui::MsgIcon::Critical);
    std::_Exit(1);
}
