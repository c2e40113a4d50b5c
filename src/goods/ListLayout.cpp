/*
 * Places a list window's controls from its outer size, skipping a minimized window or one without
 * a list. The margins are pixel counts multiplied by gTwipsPerPixelX or gTwipsPerPixelY, so 10 px
 * at 15 twips per pixel leaves 150 twips.
 */
#include "goods/ListLayout.h"

#include "core/modMain.h"

void LayoutListWindow(ui::Form& form, ui::ListControl* list, ui::Label* title, ui::Button* first,
                      std::initializer_list<ui::Button*> others, ui::Button* exit)
{
    if (form.State() == ui::WindowState::Minimized || !list)
        return;
    const int W = form.Width(), H = form.Height();
    const int px = gTwipsPerPixelX, py = gTwipsPerPixelY;
    list->SetWidth(W - list->Left() - 10 * px);
    list->SetHeight(H - list->Top() - 80 * py);
    title->SetLeft(W / 2 - title->Width() / 2);
    first->SetTop(H - first->Height() - 40 * py);
    for (ui::Button* b : others)
        b->SetTop(first->Top());
    exit->SetLeft(W - exit->Width() - 20 * px);
}
