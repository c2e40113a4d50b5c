// The pos windows' entry for the program: connects the windows that follow the rights.
#pragma once

void RegisterPosWindows();
