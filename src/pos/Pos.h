// The pos windows whose buttons follow the rights.
#pragma once

#include "core/modMain.h"

namespace pos {

// Sets the buttons of the kind's window from the operator's rights, loading the window
// (hidden) when it is not loaded: the member list (Custom), the sale window's checkout
// (Sale), the sales records (ToSale). The goods kinds are goods::ApplyRights'.
void ApplyRights(RightsKind kind);

}  // namespace pos
