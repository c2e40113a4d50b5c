// A shop's day for the kill and fault tests: a program folder with goods, cards, an
// operator and an earlier sale, and the operations that write, each driven through its
// window with the scripted interaction. Also what is checked of a database afterwards:
// the rows of every table summed up (to compare states) and the rules between tables.
#pragma once

#include "platform/db/Database.h"
#include "support/ScriptedInteraction.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace shop {

// The day the tests run on, as the program's clock.
QDateTime TestNow();

// Makes a program folder (settings file, DB/DB.qmd, DB/Pic/) holding the shop's rows and
// a member's photo; gAppPath is set to it and gDB left closed. With a backup, an earlier
// backup of the same rows is made in `backupFolder` (DB.Qmd, the settings file, Pic).
void MakeShop(const QString& appFolder, const QString& backupFolder = {});

// One operation that writes, in its window. open() shows the window and types the
// input, submit() presses the button that saves (the answers it asks for queued), and
// afterwards done() tells whether the save went through as the shop sees it.
struct Operation {
    QString name;
    std::function<void(ui::ScriptedInteraction&)> open;
    std::function<void(ui::ScriptedInteraction&)> submit;
    // The window's texts that hold what was typed (for a failed save: kept as they were).
    std::function<QStringList()> typed;
    // Whether the window is still open.
    std::function<bool()> isOpen;
    // The save went through: its message was the last one, the window did what it does then.
    std::function<bool(const ui::ScriptedInteraction&)> done;
    // Saves twice (the login, then the main window's figures): when the second save fails,
    // the first stands.
    bool savesTwice = false;
    // Whether the operator has been told it is done otherwise than by a message (none:
    // only by a message).
    std::function<bool()> reported;
};

// The shop's day: a login, then a checkout, a new card and its edit (each with a photo
// from the webcam dialog), a return, a renewal,
// a new goods item and its edit, a stock-in with its edit and deletion, and a member's
// checkout. The amounts and items vary with `variant`; each variant runs the same way
// every time. Whole fees and edits of cards made the same day keep today's figures the
// same as a recount of the day's rows.
std::vector<Operation> ShopDay(int variant);

// Backup and restore: the administrator logs in, sells, backs up over an earlier backup,
// restores a backup of another installation (another password: the restored file is
// re-keyed), compacts, and restores the backup made that day. `folder` holds the program
// folder and the backup folders.
std::vector<Operation> AdminDay(int variant, const QString& folder);
// The backup folders of AdminDay below `folder`: the one the day backs up into, another
// installation's.
QString NewBackupFolder(const QString& folder);
QString OtherBackupFolder(const QString& folder);
// Makes the folders of AdminDay: a shop with an earlier backup in the backup folder, and
// another installation's backup of the same rows.
void MakeAdminShop(const QString& folder, const QString& appFolder);

// A new installation in the (empty) program folder gAppPath, started; then the
// administrator's first login.
std::vector<Operation> InstallDay();

// The ordinary files of a photo folder summed up, file by file ("name=hash"), by name;
// ParseState reads it.
QString PhotoState(const QString& folder);

// Every table's rows summed up, table by table ("name=hash"), in name order.
using State = std::map<QString, QString>;
State ReadState(db::Connection& c);
QString StateText(const State& s);
State ParseState(const QString& text);
// The tables in which two states differ.
QStringList Differences(const State& a, const State& b);

// The rules between tables that every committed state keeps (those the program checks
// when it opens a file beside a journal, and more), one text per broken rule (counted
// against gDB, which must be open on the file as the program opens it).
QStringList BrokenRules();

}  // namespace shop
