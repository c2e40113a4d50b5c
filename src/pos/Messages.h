// The message boxes of the pos windows: an OK box without icon, and an OK/Cancel question.
#pragma once

#include "platform/ui/Interaction.h"

#include <QString>

namespace pos {

inline void Say(const QString& text, const QString& title = QStringLiteral("错误"))
{
    ui::UI().MsgBox(text, title, ui::MsgButtons::OK, ui::MsgIcon::None);
}

// True when the answer is OK.
inline bool Ask(const QString& text, const QString& title)
{
    return ui::UI().MsgBox(text, title, ui::MsgButtons::OKCancel, ui::MsgIcon::None) == ui::Answer::OK;
}

}  // namespace pos
