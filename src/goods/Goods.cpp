#include "goods/Goods.h"

#include "core/modMain.h"
#include "goods/GoodsListFrm.h"
#include "goods/InGoodsListFrm.h"

namespace {

// Loads the list (hidden) when it is not loaded, then sets its buttons from the group.
template <class List>
void SetButtons(const RightsGroup& group)
{
    List& list = ui::Use<List>();
    list.cmdAdd->setEnabled(group[0] == 1);
    list.cmdEdit->setEnabled(group[1] == 1);
    list.cmdDel->setEnabled(group[2] == 1);
}

}  // namespace

void RegisterGoodsWindows()
{
    SetRightsTarget(RightsKind::Goods, SetButtons<GoodsListFrm>);
    SetRightsTarget(RightsKind::InGoods, SetButtons<InGoodsListFrm>);
}
