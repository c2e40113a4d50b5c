#include "pos/Pos.h"
#include "pos/SaleListFrm.h"

void RegisterPosWindows()
{
    SetRightsTarget(RightsKind::ToSale, SaleListFrm::ApplySaleRights);
}
