#include "pos/ShootFrm.h"

void ShootFrm::Build()
{
}
