#include "admin/modPath.h"

#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFileInfo>

QString BrowseForFolder(ui::Form*, const QString& title)
{
    const QString folder = ui::UI().ChooseFolder(title);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    // No trailing separator except for the root.
    return QDir::cleanPath(folder);
}
