/*
 * Asks ui::UI() for a file to open; the owner is ignored.
 */
#include "admin/modFile.h"

#include "platform/ui/Interaction.h"

QString ShowOpenFile(ui::Form*)
{
    return ui::UI().ChooseOpenFile(QStringLiteral("打开文件"), QStringLiteral("所有类型 (*.*)"));
}
