// The layout of the goods list windows, from the window's outer size: the list stretched
// to the right and bottom edges, the title centred, the buttons along the bottom and the
// exit button at the right. Margins are in pixels.
#pragma once

#include "platform/ui/Ui.h"

#include <initializer_list>

void LayoutListWindow(ui::Form& form, ui::ListControl* list, ui::Label* title, ui::Button* first,
                      std::initializer_list<ui::Button*> others, ui::Button* exit);
