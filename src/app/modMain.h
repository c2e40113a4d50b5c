// Start-up and the state every window shares.
#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

using RightsGroup = std::array<quint8, 3>;  // 0 add, 1 edit, 2 delete; 1 = granted

extern QString gAppPath;                 // program folder, ending in the separator
extern std::unique_ptr<db::Connection> gDB;
extern QString gUserName;                // "管理员" for the administrator
extern QString gUserDisplayName;
extern RightsGroup gCustomRights, gGoodsRights, gSaleRights, gInGoodsRights;
extern int gTwipsPerPixelX, gTwipsPerPixelY;
extern QString gBackupPath;
extern bool gShootOK;

inline const QString kAdminName = QStringLiteral("管理员");

// Today's figures, named after the tTongJi columns.
struct DayTotalsData {
    int nCount = 0, nMemberCount = 0, nCommCount = 0, nMembers = 0, nReturn = 0;
    double nInCome = 0, nMemberInCome = 0, nCommInCome = 0, nMemberCost = 0, nReturnMoney = 0, nCash = 0;
};
extern DayTotalsData DayTotals;

// Start procedure; returns false when the program is to end at once.
bool Main();
bool CheckFiles();
void OpenDB();
void ApplyRights(const QString& kind);
QString FormatDate(const QString& dateText);
void ParseRights(const QString& qx);
void SetAllRights(quint8 flag);

// A file or folder of the program, relative to gAppPath, in any letter case.
QString AppFile(const QString& rel);
QString DatabaseFile();                  // gAppPath & "db\DB.qmd"
QString SettingsFile();
// The settings file's values (read once per call; empty when missing).
struct AppSettings;
AppSettings ReadAppSettings();

// The window buttons each ApplyRights kind sets; windows register themselves.
using RightsTarget = std::function<void(const RightsGroup&)>;
void RegisterRightsTarget(const QString& kind, RightsTarget target);

// Daily statistics (today's tTongJi row).
void AddTodayTongJi();
void SaveTongJi(const QString& kind);

// A database call failed: roll back what is open, show the engine's text, end.
[[noreturn]] void FatalError(const QString& message);
// Used by tests instead of ending the process.
void SetFatalErrorHook(std::function<void(const QString&)> hook);
