/*
 * Wraps ui::UI().MsgBox with no icon. Say and SayError show OK alone, and Confirm shows OK/Cancel
 * and returns true only for OK.
 */
#include "goods/Boxes.h"

#include "platform/ui/Interaction.h"

void Say(const QString& text, const QString& title)
{
    ui::UI().MsgBox(text, title, ui::MsgButtons::OK, ui::MsgIcon::None);
}

void SayError(const QString& text)
{
    Say(text, QStringLiteral("错误"));
}

bool Confirm(const QString& text, const QString& title)
{
    return ui::UI().MsgBox(text, title, ui::MsgButtons::OKCancel, ui::MsgIcon::None) == ui::Answer::OK;
}
