#include "pos/CustomListFrm.h"

void CustomListFrm::Build()
{
}

void CustomListFrm::AddNewItem(const QString&)
{
}

void CustomListFrm::ReloadCustomItem(const QString&)
{
}

void CustomListFrm::ReloadCustomItemAll()
{
}
