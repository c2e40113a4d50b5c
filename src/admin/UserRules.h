// Operator accounts without widgets: the rights text both ways, login names, the input
// checks of the operator editor and the password change, and the operators' records.
#pragma once

#include "core/Login.h"
#include "platform/ui/ListRows.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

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

// One operator's record as the list and the editor show it.
struct OperatorRecord {
    QString name;    // Name1
    QString user;    // the login name
    QString logins;  // the login count as stored
    QString note;
    QString qx;      // the rights text
};
// The operator of that login name, none when there is none.
std::optional<OperatorRecord> ReadOperator(const QString& user);
// The operator list's cells of a record: number, name, login name, login count, note.
QStringList OperatorListCells(int number, const OperatorRecord& r);
// The operator list's rows, numbered from 1, in stored order.
ui::ListRows OperatorListRows();

// What the operator editor saves: the login name as stored (LoginNameOf), the name, the
// password as typed, the note and the rights text.
struct OperatorInput {
    QString user, name, password, note, qx;
};
// Adds the operator; its refusal's message, or "".
QString SaveNewOperator(const OperatorInput& in);
// Rewrites the operator of in.user and sets its login count back to 0; its refusal's
// message, or "".
QString SaveOperatorChange(const OperatorInput& in);
// Deletes the account only; its log rows stay.
void DeleteOperator(const QString& user);

// Stores the new password of `user` (an operator, or the administrator's setting) when
// `oldPassword` is its password; false when it is not.
bool ChangePassword(const QString& user, const QString& oldPassword, const QString& newPassword);
