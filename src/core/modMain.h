// The state every window shares: program folder, the database connection, the
// current operator and rights, and the helpers that go with them.
#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <array>
#include <vector>

using RightsGroup = std::array<quint8, 3>;  // 0 add, 1 edit, 2 delete; 1 = granted

extern QString gAppPath;                 // program folder, ending in the separator
extern db::Connection gDB;               // the one connection; closed and reopened, never replaced
extern QString gUserName;                // "管理员" for the administrator
extern QString gUserDisplayName;
extern RightsGroup gCustomRights, gGoodsRights, gSaleRights, gInGoodsRights;
extern int gTwipsPerPixelX, gTwipsPerPixelY;
extern QString gBackupPath;
extern bool gShootOK;

inline const QString kAdminName = QStringLiteral("管理员");
inline bool IsAdmin() { return gUserName == kAdminName; }

// Opens (or reopens) gDB on the program's database file with the password from the
// settings file (core/DbOpen.h). Returns a notice for the user, usually empty. Throws
// OpenDbError (a db::Error) when that fails; gDB is then closed.
QString OpenDB();
// Start-up: OpenDB on a worker thread (the key derivation takes tens of milliseconds)
// while the windows are built. Nothing may touch gDB until WaitForDB has returned.
void OpenDBInBackground();
// Waits for OpenDBInBackground (nothing to wait for: returns at once), rethrows its
// failure once, and returns its notice.
QString WaitForDB();
// Closes gDB (the program ends, or leaves without logging in).
void CloseDB();
QString FormatDate(const QString& dateText);
void ParseRights(const QString& qx);
void SetAllRights(quint8 flag);

// A file or folder of the program, relative to gAppPath, in any letter case.
QString AppFile(const QString& rel);
QString DatabaseFile();                  // gAppPath & "db\DB.qmd"
QString PictureFolder();                 // gAppPath & "DB\Pic\"
QString SettingsFile();
struct AppSettings;
AppSettings ReadAppSettings();           // empty values when the file is missing

// The windows whose buttons follow the rights, one kind each.
enum class RightsKind { Custom, Goods, Sale, ToSale, InGoods };
const RightsGroup& RightsOf(RightsKind kind);
// Whether each of the kind's buttons is enabled, in the order they are set: add, edit and
// delete of a list window; the sale window's checkout button alone for Sale. A button is
// enabled exactly when its flag is 1.
std::vector<bool> RightsButtons(RightsKind kind);
