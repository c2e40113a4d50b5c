#include "pos/CustomResumeListFrm.h"

void CustomResumeListFrm::Build()
{
}
