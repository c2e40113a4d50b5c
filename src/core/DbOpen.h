// Opening the program's database file: the password from the settings file, the files
// kept private to their owner, one program per database, and a hot journal kept in a
// safety folder before the engine rolls it back.
#pragma once

#include "platform/db/Database.h"

#include <QString>

enum class OpenFault {
    Settings,  // the settings file gives no password
    InUse,     // another copy of the program has the database open
    Key,       // wrong password, or the file is not the program's database
    Journal,   // a hot journal that cannot be resolved safely
    Engine,    // any other failure, with the engine's text
};

class OpenDbError : public db::Error {
public:
    OpenDbError(OpenFault fault, const QString& message)
        : db::Error(message.toStdString()), fault_(fault) {}
    OpenFault Fault() const { return fault_; }

private:
    OpenFault fault_;
};

// Opens `c` on the database file with the password of the settings file. Returns a
// notice for the user (empty when there is none); throws OpenDbError.
QString OpenProgramDatabase(db::Connection& c, const QString& dbFile, const QString& settingsFile);

// A folder becomes 0700, a file 0600, when it is ours and not a link.
void KeepPrivate(const QString& path);

// The lock file that marks the database as in use for the whole run.
QString RunLockFile(const QString& dbFile);
// Drops the lock (tests; the program holds it until it ends).
void ReleaseRunLock();
