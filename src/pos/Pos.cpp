#include "pos/Pos.h"

#include "core/modMain.h"
#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/SaleListFrm.h"

void RegisterPosWindows()
{
    SetRightsTarget(RightsKind::Custom, [](const RightsGroup& g) {
        CustomListFrm& f = ui::Use<CustomListFrm>();
        f.cmdAdd->setEnabled(g[0] == 1);
        f.cmdEdit->setEnabled(g[1] == 1);
        f.cmdDel->setEnabled(g[2] == 1);
    });
    SetRightsTarget(RightsKind::Sale, [](const RightsGroup& g) {
        ui::Use<CustomFrm>().cmdCash->setEnabled(g[0] == 1);
    });
    SetRightsTarget(RightsKind::ToSale, SaleListFrm::ApplySaleRights);
}
