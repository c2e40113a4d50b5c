/*
 * Sets the add, edit and delete buttons of the goods list or the stock-in list from the rights
 * flags; the other kinds return unchanged.
 */
#include "goods/Goods.h"

#include "goods/GoodsListFrm.h"
#include "goods/InGoodsListFrm.h"

void goods::ApplyRights(RightsKind kind)
{
    std::vector<ui::Button*> buttons;
    switch (kind) {
    case RightsKind::Goods: {
        GoodsListFrm& f = ui::Use<GoodsListFrm>();
        buttons = {f.cmdAdd, f.cmdEdit, f.cmdDel};
        break;
    }
    case RightsKind::InGoods: {
        InGoodsListFrm& f = ui::Use<InGoodsListFrm>();
        buttons = {f.cmdAdd, f.cmdEdit, f.cmdDel};
        break;
    }
    case RightsKind::Custom:
    case RightsKind::Sale:
    case RightsKind::ToSale:
        return;
    }
    const std::vector<bool> on = RightsButtons(kind);
    // Both lists have three buttons and RightsButtons gives three flags for these kinds, so on[i]
    // lines up with buttons[i].
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setEnabled(on[i]);
}
