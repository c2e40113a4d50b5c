#include "pos/CustomResumeFrm.h"

void CustomResumeFrm::Build()
{
}
