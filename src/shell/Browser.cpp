/*
 * Asks the platform to open a web address and reports failure in a critical message.
 */
#include "shell/Browser.h"

#include "platform/ui/Interaction.h"

void OpenInBrowser(const QString& url)
{
    if (!ui::UI().OpenUrl(url))
        ui::Say(QStringLiteral("调用浏览器错误！"), QStringLiteral("错误："), ui::MsgIcon::Critical);
}
