#include "admin/modDelFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void DelFolder(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink() || !fi.isDir()) {
        QFile::remove(path);
        return;
    }
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries)
        DelFolder(e.filePath());
    QDir().rmdir(path);
}
