// The mode a list window hands to its editor before showing it.
#pragma once

#include <QtGlobal>

// An editor treats any value other than Add and Edit as View.
enum class EditorMode : quint8 { Add = 0, Edit = 1, View = 2 };
