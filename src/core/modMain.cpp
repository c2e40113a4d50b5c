/*
 * Holds the program-wide globals and the helpers around them: paths under gAppPath, opening gDB
 * directly or on a worker thread, and the four rights groups that ParseRights fills and RightsOf
 * and RightsButtons read. A background open leaves its notice or exception in one static
 * PendingOpen. WaitForDB joins the worker and hands that result back. Any new open first joins and
 * clears whatever an earlier one left.
 */
#include "core/modMain.h"

#include "core/Convert.h"
#include "core/DbOpen.h"
#include "core/Paths.h"
#include "core/Settings.h"

#include <exception>
#include <thread>
#include <utility>

QString gAppPath;
db::Connection gDB;
QString gUserName;
QString gUserDisplayName;
RightsGroup gCustomRights{}, gGoodsRights{}, gSaleRights{}, gInGoodsRights{};
int gTwipsPerPixelX = 15, gTwipsPerPixelY = 15;
QString gBackupPath;
bool gShootOK = false;

QString AppFile(const QString& rel)
{
    return ResolvePath(gAppPath, rel);
}

QString DatabaseFile()
{
    return AppFile(QStringLiteral("db\\DB.qmd"));
}

QString PictureFolder()
{
    return AppFile(QStringLiteral("DB\\Pic\\"));
}

QString SettingsFile()
{
    return AppFile(QString::fromLatin1(kSettingsFileName));
}

AppSettings ReadAppSettings()
{
    AppSettings s;
    LoadSettings(SettingsFile(), s);
    return s;
}

namespace {

struct PendingOpen {
    std::jthread worker;
    std::exception_ptr error;
    QString notice;
};

PendingOpen& Pending()
{
    // A function-local static, so the pending state is built on first use and shared by every
    // caller.
    static PendingOpen pending;
    return pending;
}

// A new open replaces whatever an earlier background open left.
void ForgetPendingOpen()
{
    PendingOpen& p = Pending();
    if (p.worker.joinable())
        p.worker.join();
    p.error = nullptr;
    p.notice.clear();
}

}  // namespace

QString OpenDB()
{
    ForgetPendingOpen();
    return OpenProgramDatabase(gDB, DatabaseFile(), SettingsFile());
}

void OpenDBInBackground()
{
    ForgetPendingOpen();
    gDB.Close();
    // The paths are resolved here: the worker reads no shared state but gDB.
    Pending().worker = std::jthread([db = DatabaseFile(), ini = SettingsFile()] {
        try {
            // The exception is caught and stored because an exception escaping a std::jthread's
            // function would call std::terminate.
            Pending().notice = OpenProgramDatabase(gDB, db, ini);
        } catch (...) {
            Pending().error = std::current_exception();
        }
    });
}

QString WaitForDB()
{
    PendingOpen& p = Pending();
    if (p.worker.joinable())
        p.worker.join();
    if (p.error)
        std::rethrow_exception(std::exchange(p.error, nullptr));
    return p.notice;
}

void CloseDB()
{
    gDB.Close();
}

const RightsGroup& RightsOf(RightsKind kind)
{
    switch (kind) {
    case RightsKind::Custom: return gCustomRights;
    case RightsKind::Goods: return gGoodsRights;
    // Sale and ToSale share gSaleRights; InGoods leaves the switch and gets gInGoodsRights below.
    case RightsKind::Sale:
    case RightsKind::ToSale: return gSaleRights;
    case RightsKind::InGoods: break;
    }
    return gInGoodsRights;
}

std::vector<bool> RightsButtons(RightsKind kind)
{
    const RightsGroup& g = RightsOf(kind);
    // Sale has a single button, so only its add flag is read.
    if (kind == RightsKind::Sale)
        return {g[0] == 1};
    return {g[0] == 1, g[1] == 1, g[2] == 1};
}

QString FormatDate(const QString& dateText)
{
    const auto d = ParseDate(dateText);
    return d ? DateKey(*d) : QString();
}

void SetAllRights(quint8 flag)
{
    for (RightsGroup* g : {&gCustomRights, &gGoodsRights, &gSaleRights, &gInGoodsRights})
        g->fill(flag);
}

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
            // Worked through: "1/0/300" grants 1, 0, 0 because 300 is over 255; "01" grants 1;
            // "-1" and "" fail the digit test and grant 0. A group without exactly three pieces is
            // skipped and keeps its earlier flags, and text without four groups changes nothing.
            bool digits = !piece.isEmpty() && piece.size() <= 3;
            for (QChar c : piece)
                digits = digits && c >= u'0' && c <= u'9';
            const int v = digits ? piece.toInt() : 0;
            (*targets[i])[std::size_t(k)] = (v > 0 && v <= 255) ? 1 : 0;
        }
    }
}
