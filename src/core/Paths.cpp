/*
 * Maps a relative path onto the disk without regard to letter case. It walks the path one part at
 * a time, appending each part to the result, and lists a folder only when the exact name is
 * missing.
 */
#include "core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString ResolvePath(const QString& base, const QString& rel)
{
    QString path = base;
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    QString r = rel;
    r.replace(u'\\', u'/');
    const bool trailing = r.endsWith(u'/');
    const QStringList parts = r.split(u'/', Qt::SkipEmptyParts);
    bool searching = true;
    for (int i = 0; i < parts.size(); ++i) {
        QString name = parts[i];
        if (name == u"." )
            continue;
        // ".." is kept as written. Once one part is missing, every later part is appended
        // unchanged. For example, base "/app/" with "db\DB.qmd" and a folder "DB" on disk gives
        // "/app/DB/", then "/app/DB/DB.qmd" when no entry in any case matches.
        if (searching && name != u"..") {
            if (!QFileInfo::exists(path + name)) {
                const QStringList entries =
                    QDir(path.isEmpty() ? QStringLiteral(".") : path)
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                QString found;
                for (const QString& e : entries)
                    if (e.compare(name, Qt::CaseInsensitive) == 0) {
                        found = e;
                        break;
                    }
                if (found.isEmpty())
                    searching = false;  // nothing below a missing part can exist
                else
                    name = found;
            }
        }
        path += name;
        if (i + 1 < parts.size() || trailing)
            path += u'/';
    }
    return path;
}
