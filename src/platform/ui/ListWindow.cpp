/*
 * The list window's controls are placed from the form's current size. Margins in pixels become
 * twips through px and py, and the buttons line up on the first button's top. Nothing moves while
 * the form is minimized or has no list, but first and exit are always used.
 */
#include "platform/ui/ListWindow.h"

namespace ui {

void LayoutListWindow(Form& form, ListControl* list, Label* title, Button* first,
                      std::initializer_list<QWidget*> others, Button* exit, int px, int py,
                      ListWindowMargins margins)
{
    if (form.State() == WindowState::Minimized || !list)
        return;
    const int W = form.Width(), H = form.Height();
    list->SetWidth(W - list->Left() - margins.listRight * px);
    // 80 pixels are left below the list for the button row.
    list->SetHeight(H - list->Top() - 80 * py);
    if (title)
        title->SetLeft(W / 2 - title->Width() / 2);
    first->SetTop(margins.underList < 0 ? H - first->Height() - 40 * py
                                        : list->Top() + list->Height() + margins.underList * py);
    for (QWidget* w : others)
        w->move(w->x(), first->y());
    exit->SetLeft(W - exit->Width() - margins.exitRight * px);
}

}  // namespace ui
