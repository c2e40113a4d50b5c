#include "pos/CustomFrm.h"

void CustomFrm::Build()
{
}
