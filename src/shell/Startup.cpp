#include "shell/Startup.h"

#include "admin/Admin.h"
#include "core/modMain.h"
#include "goods/Goods.h"
#include "pos/Pos.h"
#include "shell/LoginFrm.h"
#include "platform/ui/Form.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>

namespace {

// Relative to gAppPath; room for eleven, one in use.
const char* const kRequiredFiles[11] = {"db\\DB.qmd"};

std::function<void(const QString&)>& FatalHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

}  // namespace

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
    try {
        OpenDB();
    } catch (const db::Error& e) {
        FatalError(QString::fromUtf8(e.what()));
    }
    RegisterRightsTargets();
    ui::Use<LoginFrm>().Show();
    return true;
}

void RegisterRightsTargets()
{
    RegisterPosWindows();
    RegisterGoodsWindows();
    RegisterAdminWindows();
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
        ui::UI().MsgBox(QStringLiteral("程序加载失败, 缺少以下文件: ") + QStringLiteral("\r\n") + missing,
                        QStringLiteral("错误"), ui::MsgButtons::OK, ui::MsgIcon::None);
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
    ui::UI().MsgBox(message, QStringLiteral("错误"), ui::MsgButtons::OK, ui::MsgIcon::Critical);
    std::_Exit(1);
}
