/*
 * Enables or disables the rights-controlled buttons of one window. Each rights kind picks its
 * window's buttons, and RightsButtons(kind) supplies one flag per button in the same order. The
 * goods kinds return before anything is touched.
 */
#include "pos/Pos.h"

#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/SaleListFrm.h"

void pos::ApplyRights(RightsKind kind)
{
    std::vector<ui::Button*> buttons;
    switch (kind) {
    case RightsKind::Custom: {
        CustomListFrm& f = ui::Use<CustomListFrm>();
        buttons = {f.cmdAdd, f.cmdEdit, f.cmdDel};
        break;
    }
    case RightsKind::Sale:
        buttons = {ui::Use<CustomFrm>().cmdCash};
        break;
    case RightsKind::ToSale: {
        SaleListFrm& f = ui::Use<SaleListFrm>();
        buttons = {f.cmdAdd, f.cmdEdit, f.cmdDel};
        break;
    }
    case RightsKind::Goods:
    case RightsKind::InGoods:
        return;
    }
    // Flags are matched to buttons by position, so RightsButtons must return at least as many
    // entries as buttons were collected, in the order add, edit, delete.
    const std::vector<bool> on = RightsButtons(kind);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setEnabled(on[i]);
}
