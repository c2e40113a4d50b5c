// The folder chooser.
#pragma once

#include <QString>

namespace ui {
class Form;
}

// The folder the operator chooses, or "" when cancelled.
QString BrowseForFolder(ui::Form* owner, const QString& title);
