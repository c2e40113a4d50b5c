// Operator accounts without widgets: the rights text both ways, login names, and the
// input checks of the operator editor and the password change.
#pragma once

#include "core/Login.h"

#include <QString>

#include <array>

// The operator editor's twelve rights boxes: the groups members, goods, sale and stock-in,
// each with add, edit and delete; true = ticked.
using RightsBoxes = std::array<std::array<bool, 3>, 4>;

// The stored rights text of the boxes: four groups of three "1"/"0" flags, "/" inside a
// group and "," between groups ("1/1/0,0/0/0,0/0/0,0/0/0").
QString RightsText(const RightsBoxes& boxes);
// The boxes a stored text ticks. A text that is not exactly four groups ticks none; a
// group that is not exactly three flags leaves its boxes cleared; a flag ticks its box
// only when it is exactly "1".
RightsBoxes RightsBoxesOf(const QString& qx);

// "admin" in any letter case and "管理员", blanks around them ignored.
bool IsReservedLoginName(const QString& typed);

// The operator editor's checks, in their order; the first failing one's message, or "".
QString CheckUserInput(const QString& user, const QString& name, const QString& password);
// The password change's checks, in their order; the first failing one's message, or "".
QString CheckPasswordChange(const QString& oldPassword, const QString& newPassword,
                            const QString& repeated);
