#include "admin/UserRules.h"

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
    if (newPassword != repeated)
        return QStringLiteral("新口令两次输入不一致!");
    if (newPassword.isEmpty())
        return QStringLiteral("新口令不能为空!");
    return {};
}
