/*
 * Holds the state every window shares (program folder, database connection, user, four rights
 * groups, today's figures) and runs start-up. Main records the screen scale and the program
 * folder, checks the required files, opens the database and shows the login window. Rights arrive
 * as text, are parsed into the four groups, and ApplyRights passes a group to whatever callback a
 * window registered for that kind. SaveTongJi copies chosen DayTotals fields into today's tTongJi
 * row, creating the row first. Database failures go to FatalError, which rolls back, lets a test
 * hook intercept, then ends the process.
 */
#include "app/modMain.h"

#include "app/Convert.h"
#include "app/LoginFrm.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "platform/ui/Form.h"
#include "platform/ui/Interaction.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Empty until Main fills it; AppFile resolves against it, so every path helper needs Main to have
// run first.
QString gAppPath;
std::unique_ptr<db::Connection> gDB;
QString gUserName;
QString gUserDisplayName;
RightsGroup gCustomRights{}, gGoodsRights{}, gSaleRights{}, gInGoodsRights{};
// Placeholder scale used until Main reads the real values from the UI layer.
int gTwipsPerPixelX = 15, gTwipsPerPixelY = 15;
QString gBackupPath;
bool gShootOK = false;
DayTotalsData DayTotals;

namespace {

// Relative to gAppPath; room for eleven, one in use.
const char* const kRequiredFiles[11] = {"db\\DB.qmd"};

// A function-local static, built on first call, so a window can register before or after any other
// global is initialized.
std::map<QString, RightsTarget>& RightsTargets()
{
    static std::map<QString, RightsTarget> targets;
    return targets;
}

std::function<void(const QString&)>& FatalHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

}  // namespace

QString AppFile(const QString& rel)
{
    return ResolvePath(gAppPath, rel);
}

QString DatabaseFile()
{
    return AppFile(QStringLiteral("db\\DB.qmd"));
}

QString SettingsFile()
{
    return AppFile(QString::fromLatin1(kSettingsFileName));
}

// Reads the file anew on each call; nothing is cached.
AppSettings ReadAppSettings()
{
    AppSettings s;
    LoadSettings(SettingsFile(), s);
    return s;
}

// The folder must be set before CheckFiles, which builds its paths through AppFile. A failed check
// drops any connection and returns false; a failed open never returns here, because OpenDB hands
// the error to FatalError.
bool Main()
{
    gTwipsPerPixelX = ui::TwipsPerPixelX();
    gTwipsPerPixelY = ui::TwipsPerPixelY();
    gAppPath = QCoreApplication::applicationDirPath();
    // Example: "/opt/pos" becomes "/opt/pos/", so relative names can be appended directly.
    if (!gAppPath.endsWith(u'/'))
        gAppPath += u'/';
    if (!CheckFiles()) {
        gDB.reset();
        return false;
    }
    OpenDB();
    ui::Use<LoginFrm>().Show();
    return true;
}

// Collects every missing entry into one message instead of stopping at the first; a hidden file
// counts as missing.
bool CheckFiles()
{
    bool ok = true;
    QString missing;
    for (const char* entry : kRequiredFiles) {
        // The unused slots of kRequiredFiles are null pointers and are skipped.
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

void OpenDB()
{
    // The old connection is destroyed before the new one is made, so two never exist at once.
    gDB.reset();
    gDB = std::make_unique<db::Connection>();
    try {
        // The password comes from the settings file; a db::Error ends the program through
        // FatalError.
        gDB->Open(DatabaseFile(), ReadAppSettings().dbPassword);
    } catch (const db::Error& e) {
        FatalError(QString::fromUtf8(e.what()));
    }
}

void RegisterRightsTarget(const QString& kind, RightsTarget target)
{
    RightsTargets()[kind] = std::move(target);
}

// Example: "tosale" shares gSaleRights with "sale". An unknown kind, or a kind with no registered
// or an empty callback, does nothing.
void ApplyRights(const QString& kind)
{
    const RightsGroup* group = nullptr;
    if (kind == u"custom")
        group = &gCustomRights;
    else if (kind == u"goods")
        group = &gGoodsRights;
    else if (kind == u"sale" || kind == u"tosale")
        group = &gSaleRights;
    else if (kind == u"ingoods")
        group = &gInGoodsRights;
    if (!group)
        return;
    const auto it = RightsTargets().find(kind);
    if (it != RightsTargets().end() && it->second)
        it->second(*group);
}

// Example: "2024/03/05" gives "2024-3-5", the form stored in Date1; text that does not parse gives
// an empty string.
QString FormatDate(const QString& dateText)
{
    const auto d = ParseDate(dateText);
    if (!d)
        return {};
    return QStringLiteral("%1-%2-%3").arg(d->year()).arg(d->month()).arg(d->day());
}

// The same flag goes into all twelve slots.
void SetAllRights(quint8 flag)
{
    for (RightsGroup* g : {&gCustomRights, &gGoodsRights, &gSaleRights, &gInGoodsRights})
        g->fill(flag);
}

// Expects four comma-separated groups of three slash-separated pieces, in the order custom, goods,
// sale, ingoods. Example: "1/0/1,..." sets gCustomRights to {1,0,1}. A wrong group count leaves
// every right unchanged; a group with the wrong piece count keeps its old values.
void ParseRights(const QString& qx)
{
    if (qx.isEmpty())
        return;
    const QStringList groups = qx.split(u',');
    if (groups.size() != 4)
        return;
    RightsGroup* targets[4] = {&gCustomRights, &gGoodsRights, &gSaleRights, &gInGoodsRights};
    for (int i = 0; i < 4; ++i) {
        const QStringList flags = groups[i].split(u'/');
        if (flags.size() != 3)
            continue;
        // A piece that is not a whole number from 0 to 255 grants nothing; any other
        // number than 0 counts as granted.
        for (int k = 0; k < 3; ++k) {
            const QString& piece = flags[k];
            bool digits = !piece.isEmpty() && piece.size() <= 3;
            for (QChar c : piece)
                digits = digits && c >= u'0' && c <= u'9';
            const int v = digits ? piece.toInt() : 0;
            (*targets[i])[std::size_t(k)] = (v > 0 && v <= 255) ? 1 : 0;
        }
    }
}

// Inserts only when today has no row yet, keying it with the same FormatDate text the lookup uses.
void AddTodayTongJi()
{
    db::Recordset rs(*gDB);
    rs.Open(QStringLiteral("select * from tTongJi where Date1=?"), {FormatDate(TodayText())});
    if (rs.Eof()) {
        rs.AddNew();
        rs["Date1"] = FormatDate(TodayText());
        rs.Update();
    }
}

void SaveTongJi(const QString& kind)
{
    const QString today = FormatDate(TodayText());
    db::Recordset rs(*gDB);
    rs.Open(QStringLiteral("select * from tTongJi where Date1=?"), {today});
    // AddTodayTongJi uses its own recordset, so this one is reopened to see the new row.
    if (rs.Eof()) {
        AddTodayTongJi();
        rs.Open(QStringLiteral("select * from tTongJi where Date1=?"), {today});
    }
    // If the row still cannot be found, nothing is saved.
    if (rs.Eof())
        return;
    // nCash appears in every kind; a kind not listed here writes nothing.
    static const std::map<QString, std::vector<const char*>> kinds = {
        {QStringLiteral("sale"),
         {"nCount", "nMemberCount", "nCommCount", "nMemberInCome", "nCommInCome", "nInCome", "nCash"}},
        {QStringLiteral("member"), {"nMembers", "nMemberCost", "nCash"}},
        {QStringLiteral("return"), {"nReturn", "nReturnMoney", "nCash"}},
        {QStringLiteral("all"),
         {"nCount", "nMemberCount", "nCommCount", "nInCome", "nMemberInCome", "nCommInCome", "nMembers",
          "nMemberCost", "nReturn", "nReturnMoney", "nCash"}},
    };
    const auto columns = kinds.find(kind);
    if (columns == kinds.end())
        return;
    const DayTotalsData& t = DayTotals;
    const std::map<std::string, db::Value> figures = {
        {"nCount", t.nCount},           {"nMemberCount", t.nMemberCount}, {"nCommCount", t.nCommCount},
        {"nInCome", t.nInCome},         {"nMemberInCome", t.nMemberInCome}, {"nCommInCome", t.nCommInCome},
        {"nMembers", t.nMembers},       {"nMemberCost", t.nMemberCost},   {"nReturn", t.nReturn},
        {"nReturnMoney", t.nReturnMoney}, {"nCash", t.nCash},
    };
    // Every listed column has an entry in figures, so at() finds each one.
    for (const char* column : columns->second)
        rs[QString::fromLatin1(column)] = figures.at(column);
    rs.Update();
}

void SetFatalErrorHook(std::function<void(const QString&)> hook)
{
    FatalHook() = std::move(hook);
}

// Rollback errors are swallowed so that the message is still shown. A hook may throw to hand
// control back to a test. Otherwise std::_Exit ends the process without running destructors or
// exit handlers.
void FatalError(const QString& message)
{
    if (gDB && gDB->IsOpen() && gDB->InTransaction()) {
        try {
            gDB->RollbackTrans();
        } catch (const db::Error&) {
        }
    }
    if (FatalHook())
        FatalHook()(message);  // tests throw from here
    ui::UI().MsgBox(message, QStringLiteral("错误"), ui::MsgButtons::OK, ui::MsgIcon::Critical);
    std::_Exit(1);
}
