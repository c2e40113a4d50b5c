// The open-file dialog.
#pragma once

#include <QString>

namespace ui {
class Form;
}

// The full path of the file the operator chooses, or "" when cancelled.
QString ShowOpenFile(ui::Form* owner);
