#include "pos/SaleListFrm.h"

void SaleListFrm::Build()
{
}
