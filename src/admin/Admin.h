// The admin windows' entry for the program: connects the windows that follow the rights.
#pragma once

void RegisterAdminWindows();
