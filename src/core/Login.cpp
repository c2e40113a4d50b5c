/*
 * Reads the login window's choices and checks a login against tSetting and tUser. Both sides are
 * compared as MD5String hashes: the administrator's is the Value of the tSetting row keyed
 * 'admin', and an operator's is tUser.Password. The same recordset that found the operator is read
 * again after the commit for the display name and the qx rights text.
 */
#include "core/Login.h"

#include "core/Convert.h"
#include "core/modMD5.h"
#include "core/modMain.h"

QString LoginNameOf(const QString& typed)
{
    return typed.trimmed().toLower();
}

LoginChoices ReadLoginChoices()
{
    LoginChoices choices;
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tSetting where key='preuserlogin'"));
    // The row must exist because TryLogIn only updates the 'preuserlogin' row and never inserts
    // it.
    if (rs.Eof()) {
        rs.AddNew();
        rs["Key"] = "preuserlogin";
        rs["Value"] = "";
        rs["Note"] = "上次登录的用户名称";
        rs.Update();
    } else {
        choices.lastName = rs["Value"].Text();
    }

    rs.Open(QStringLiteral("select * from tUser"));
    choices.names << kAdminName;
    for (; !rs.Eof(); rs.MoveNext())
        choices.names << rs["UserName"].Text();
    return choices;
}

LoginResult TryLogIn(const QString& typedName, const QString& password)
{
    const QString name = LoginNameOf(typedName);
    const QString typedHash = MD5String(password);
    const bool admin = name == kAdminName;
    db::Recordset rs(gDB);

    if (admin) {
        rs.Open(QStringLiteral("select * from tsetting where key='admin'"));
        if (rs.Eof())
            return LoginResult::NoPasswordRow;
        if (rs["Value"].Text() != typedHash)
            return LoginResult::WrongPassword;
    } else {
        // The name is already trimmed and in lower case, so a stored name with capitals never
        // matches.
        rs.Open(QStringLiteral("select * from tUser where UserName=?"), {name});
        if (rs.Eof())
            return LoginResult::NoSuchUser;
        if (rs["Password"].Text() != typedHash)
            return LoginResult::WrongPassword;
    }

    // The login count, the log row and the last login name are written together; the
    // count is raised by the engine inside the transaction, never from a stale read.
    db::Transaction t(gDB);
    QString user = kAdminName;
    if (!admin) {
        user = rs["UserName"].Text();
        // When a name repeats, only the row with the lowest rowid is counted.
        gDB.Execute(QStringLiteral("update tUser set LoginCount=coalesce(LoginCount,0)+1 where rowid=(select min(rowid) from tUser where UserName=?)"), {user});
    }
    gDB.Execute(QStringLiteral("insert into tLog (UserName, Date1, Time1) values (?, ?, ?)"),
                {user, TodayKey(), NowTimeText()});
    gDB.Execute(QStringLiteral("update tSetting set Value=? where Key='preuserlogin'"), {user});
    t.Commit();
    // If any write above throws, this is never reached, and the current operator and rights stay
    // as they were.
    if (admin) {
        gUserName = kAdminName;
        gUserDisplayName.clear();
        SetAllRights(1);
    } else {
        gUserName = user;
        gUserDisplayName = rs["Name1"].Text();
        SetAllRights(0);
        ParseRights(rs["qx"].Text());
    }
    return LoginResult::LoggedIn;
}
