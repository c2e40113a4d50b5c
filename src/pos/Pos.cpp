#include "pos/Pos.h"

void RegisterPosWindows()
{
}
