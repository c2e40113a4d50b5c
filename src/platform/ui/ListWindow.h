// The layout of a list window from its outer size: the list stretched to the right and
// bottom edges, the title centred, a row of buttons along the bottom (or just under the
// list) and the exit button at the right. Margins are in pixels; px and py are the
// screen's twips per pixel.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControl.h"

#include <initializer_list>

namespace ui {

struct ListWindowMargins {
    int listRight = 10;  // from the list to the right edge
    int exitRight = 20;  // from the exit button to the right edge
    int underList = -1;  // from the list's bottom to the buttons; below 0: 40 above the bottom edge
};

// `first` sets the row's height and top; the others of the row take its top.
void LayoutListWindow(Form& form, ListControl* list, Label* title, Button* first,
                      std::initializer_list<QWidget*> others, Button* exit, int px, int py,
                      ListWindowMargins margins = {});

}  // namespace ui
