// Backup and restore of the database file, without widgets. Both release gDB for their
// file work and open it again on every path; neither puts a file in place of a good one
// before the new one is complete, flushed to disk and opens with the key.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct FileJobResult {
    QString error;        // why the job failed or was refused; "" when it was done
    QString reopenError;  // the engine's text when the database could not be opened again
};

// The message that refuses a backup into this folder (the database folder, the photo
// folder or a folder inside them), or "".
QString BackupFolderRefusal(const QString& folder);
// The photos a backup copies: the ordinary files of the photo folder that are not hidden,
// by name.
QStringList PhotoFileNames();
// Backs up into folder: "DB.Qmd", the photos as "Pic" and the settings file (which holds
// the password), each written under a temporary name and put in place of an earlier
// backup only once all of them are complete. progress(i) runs after photo i.
FileJobResult BackupTo(const QString& folder, const QStringList& photos,
                       const std::function<void(int)>& progress = {});

// Removes the copies (and their journals) that restores ended midway left beside the
// database file.
void RemoveRestoreLeftovers();
// An existing ordinary file, not hidden, whose name ends in ".qmd" in any letter case.
bool IsRestoreCandidate(const QString& file);
// Puts a copy of file in place of the database file. The copy must open with the
// database password or with the one in a settings file beside it (it is then re-keyed to
// the database password). The replaced file stays beside the live one as "<date time>.zrk".
FileJobResult RestoreFrom(const QString& file);
