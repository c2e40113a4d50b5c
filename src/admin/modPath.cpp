#include "admin/modPath.h"

#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString BrowseForFolder(ui::Form*, const QString& title)
{
    // The chooser starts at the desktop; where there is no desktop folder, at home.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString start = !desktop.isEmpty() && QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
    const QString folder = ui::UI().ChooseFolder(title, start);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    // No trailing separator except for the root.
    return QDir::cleanPath(folder);
}
