#include "pos/TongJiFrm.h"

void TongJiFrm::Build()
{
}
