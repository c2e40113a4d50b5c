/*
 * Converts rights between boxes and text, checks editor and password input, and reads and writes
 * operator records. Read, add and change share one query by login name. Add refuses an existing
 * name and change refuses a missing one. Both write the same fields through WriteOperator, and
 * change leaves the login name as it was. The administrator's password lives in tSetting, every
 * operator's in tUser.
 */
#include "admin/UserRules.h"

#include "core/modMD5.h"
#include "core/modMain.h"

#include <QStringList>

QString RightsText(const RightsBoxes& boxes)
{
    QStringList groups;
    for (const auto& group : boxes) {
        QStringList flags;
        for (bool ticked : group)
            flags << (ticked ? QStringLiteral("1") : QStringLiteral("0"));
        groups << flags.join(u'/');
    }
    return groups.join(u',');
}

RightsBoxes RightsBoxesOf(const QString& qx)
{
    RightsBoxes boxes{};
    if (qx.isEmpty())
        return boxes;
    const QStringList groups = qx.split(u',');
    if (groups.size() != 4)
        return boxes;
    for (int g = 0; g < 4; ++g) {
        const QStringList flags = groups[g].split(u'/');
        if (flags.size() != 3)
            continue;
        for (int k = 0; k < 3; ++k)
            boxes[std::size_t(g)][std::size_t(k)] = flags[k] == u"1";
    }
    return boxes;
}

bool IsReservedLoginName(const QString& typed)
{
    return LoginNameOf(typed) == u"admin" || typed.trimmed() == kAdminName;
}

QString CheckUserInput(const QString& user, const QString& name, const QString& password)
{
    if (IsReservedLoginName(user))
        return QStringLiteral("此用户名保留不能注册!");
    // The name is checked before the login name: when both are blank, the name message is given.
    if (name.trimmed().isEmpty())
        return QStringLiteral("姓名不能为空!");
    if (user.trimmed().isEmpty())
        return QStringLiteral("用户名不能为空!");
    if (password.trimmed().isEmpty())
        return QStringLiteral("口令不能为空!");
    return {};
}

QString CheckPasswordChange(const QString& oldPassword, const QString& newPassword, const QString& repeated)
{
    if (oldPassword.isEmpty())
        return QStringLiteral("原口令不能为空!");
    // The mismatch check comes first. An empty new password with a non-empty repeat gets the
    // mismatch message; both empty get the empty message.
    if (newPassword != repeated)
        return QStringLiteral("新口令两次输入不一致!");
    if (newPassword.isEmpty())
        return QStringLiteral("新口令不能为空!");
    return {};
}

namespace {

const QString kOperatorQuery = QStringLiteral("select * from tUser where UserName=?");

// Name, password, note, login count and rights of the current row, as the editor saves them.
void WriteOperator(db::Recordset& rs, const OperatorInput& in)
{
    rs["Name1"] = in.name.trimmed();
    // The password is stored as its MD5String hash, not as typed.
    rs["Password"] = MD5String(in.password);
    rs["Note"] = in.note;
    // Every save, add or change, sets the login count back to 0.
    rs["LoginCount"] = 0;
    rs["qx"] = in.qx;
}

}  // namespace

std::optional<OperatorRecord> ReadOperator(const QString& user)
{
    db::Recordset rs(gDB);
    rs.Open(kOperatorQuery, {user});
    // Only the first row found is read.
    if (rs.Eof())
        return std::nullopt;
    return OperatorRecord{rs["Name1"].Text(), rs["UserName"].Text(), rs["LoginCount"].Text(), rs["Note"].Text(),
                          rs["qx"].Text()};
}

QStringList OperatorListCells(int number, const OperatorRecord& r)
{
    // The cell order matches the list's columns and the rows of OperatorListRows.
    return {QString::number(number), r.name, r.user, r.logins, r.note};
}

ui::ListRows OperatorListRows()
{
    ui::ListRows rows;
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tUser"));
    const db::Field name = rs["Name1"], user = rs["UserName"], count = rs["LoginCount"], note = rs["Note"];
    for (int number = 1; !rs.Eof(); rs.MoveNext()) {
        // The cells of OperatorListCells.
        rows.AddNumber(number++);
        for (const db::Field* f : {&name, &user, &count, &note})
            rows.AddField(*f);
        rows.EndRow();
    }
    return rows;
}

QString SaveNewOperator(const OperatorInput& in)
{
    db::Recordset rs(gDB);
    rs.Open(kOperatorQuery, {in.user});
    // Nothing is written when the name already exists.
    if (!rs.Eof())
        return QStringLiteral("已经存在此用户名!");
    rs.AddNew();
    // UserName is written only for a new row, so a change keeps the stored login name.
    rs["UserName"] = in.user;
    WriteOperator(rs, in);
    rs.Update();
    return {};
}

QString SaveOperatorChange(const OperatorInput& in)
{
    db::Recordset rs(gDB);
    rs.Open(kOperatorQuery, {in.user});
    if (rs.Eof())
        return QStringLiteral("不存在此用户名!");
    WriteOperator(rs, in);
    rs.Update();
    return {};
}

void DeleteOperator(const QString& user)
{
    // Deleting a name with no row does nothing and is not reported.
    gDB.Execute(QStringLiteral("delete from tUser where UserName=?"), {user});
}

bool ChangePassword(const QString& user, const QString& oldPassword, const QString& newPassword)
{
    // The old password is compared as its hash, the form in which passwords are stored.
    const QString oldHash = MD5String(oldPassword);
    const bool admin = user == kAdminName;
    db::Recordset rs(gDB);
    if (admin)
        rs.Open(QStringLiteral("select * from tSetting where Key=? and Value=?"), {QStringLiteral("admin"), oldHash});
    else
        rs.Open(QStringLiteral("select * from tUser where UserName=? and Password=?"), {user, oldHash});
    if (rs.Eof())
        return false;
    // The new hash goes to whichever column matched the old one.
    rs[admin ? QStringLiteral("Value") : QStringLiteral("Password")] = MD5String(newPassword);
    rs.Update();
    return true;
}
