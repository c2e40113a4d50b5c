#include "pos/SaleFrm.h"

void SaleFrm::Build()
{
}
