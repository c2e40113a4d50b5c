/*
 * Defines RegisterAdminWindows with an empty body, so calling it does nothing.
 */
#include "admin/Admin.h"

void RegisterAdminWindows()
{
}
