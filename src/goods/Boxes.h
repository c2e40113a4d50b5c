// The message boxes of the goods windows: no icon.
#pragma once

#include <QString>

// OK only.
void Say(const QString& text, const QString& title);
// OK only, titled "错误".
void SayError(const QString& text);
// OK/Cancel; true for OK.
bool Confirm(const QString& text, const QString& title);
