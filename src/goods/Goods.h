// The goods windows whose buttons follow the rights.
#pragma once

#include "core/modMain.h"

namespace goods {

// Sets the add, edit and delete buttons of the kind's list from the operator's rights,
// loading the list (hidden) when it is not loaded: the goods list (Goods), the stock-in
// receipt list (InGoods). The pos kinds are pos::ApplyRights'.
void ApplyRights(RightsKind kind);

}  // namespace goods
