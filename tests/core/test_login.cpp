/*
 * Tests TryLogIn and ReadLoginChoices against two operators that SetUp adds to tUser with the MD5
 * of "pw" and a rights string of four slash groups. A refused login must leave the login count,
 * tLog and the last-login setting as they were, and must set no operator. A successful login bumps
 * the count, logs the date and time, stores the name, and fills the operator globals from the
 * user's row; for the administrator these come from fixed full rights.
 */
#include "support/AppFixture.h"

#include "core/Convert.h"
#include "core/Login.h"
#include "core/modMD5.h"

namespace {

class LoginTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (const char* name : {"op1", "op2"})
            gDB.Execute("insert into tUser (UserName, Password, Name1, LoginCount, qx) values (?,?,'收银员',0,?)",
                        {name, MD5String("pw"), "1/0/1,0/0/0,1/1/1,0/1/0"});
    }

    // What a login writes: op1's count, the log rows, the last login name.
    QString Written()
    {
        // The three parts joined by '|' let a single comparison cover every write a login makes.
        return Scalar("select LoginCount from tUser where UserName='op1'") + u'|' +
               Scalar("select group_concat(UserName||' '||Date1||' '||Time1) from tLog") + u'|' +
               Scalar("select Value from tSetting where Key='preuserlogin'");
    }
};

TEST_F(LoginTest, RefusedLoginsWriteNothing)
{
    ReadLoginChoices();
    struct Case {
        const char* name;
        const char* password;
        LoginResult result;
    };
    const Case cases[] = {
        {"管理员", "888888 ", LoginResult::WrongPassword},
        {"管理员", "pw", LoginResult::WrongPassword},
        {"op1", "PW", LoginResult::WrongPassword},
        {"op1", "888888", LoginResult::WrongPassword},
        {"op3", "pw", LoginResult::NoSuchUser},
        {"admin", "888888", LoginResult::NoSuchUser},  // only 管理员 is the administrator here
        {"", "", LoginResult::NoSuchUser},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TryLogIn(QString::fromUtf8(c.name), QString::fromUtf8(c.password)), c.result) << c.name;
    gDB.Execute("delete from tSetting where Key='admin'");
    // Without the 'admin' row in tSetting, the administrator has no stored hash to compare.
    EXPECT_EQ(TryLogIn(kAdminName, "888888"), LoginResult::NoPasswordRow);
    EXPECT_EQ(Written(), "0||");
    EXPECT_EQ(gUserName, "");
    EXPECT_EQ(gCustomRights, (RightsGroup{0, 0, 0}));
}

TEST_F(LoginTest, ALoginWritesCountLogAndNameThenSetsTheOperator)
{
    LoginChoices first = ReadLoginChoices();  // creates the last-login-name setting
    EXPECT_EQ(first.names, (QStringList{"管理员", "op1", "op2"}));
    EXPECT_EQ(first.lastName, "");
    EXPECT_EQ(Scalar("select Note from tSetting where Key='preuserlogin'"), "上次登录的用户名称");

    // The name is trimmed and matched regardless of case, and the stored spelling "op1" is what
    // gets written.
    EXPECT_EQ(TryLogIn(" OP1 ", "pw"), LoginResult::LoggedIn);
    EXPECT_EQ(Written(), "1|op1 " + TodayKey() + ' ' + NowTimeText() + "|op1");
    EXPECT_EQ(gUserName, "op1");
    EXPECT_EQ(gUserDisplayName, "收银员");
    // The first slash group of qx becomes gCustomRights and the fourth becomes gInGoodsRights.
    EXPECT_EQ(gCustomRights, (RightsGroup{1, 0, 1}));
    EXPECT_EQ(gInGoodsRights, (RightsGroup{0, 1, 0}));
    EXPECT_EQ(ReadLoginChoices().lastName, "op1");

    EXPECT_EQ(TryLogIn(" 管理员", "888888"), LoginResult::LoggedIn);
    EXPECT_EQ(Scalar("select LoginCount from tUser where UserName='op1'"), "1");
    EXPECT_EQ(Scalar("select count(*) from tLog where UserName='管理员'"), "1");
    EXPECT_EQ(gUserName, kAdminName);
    EXPECT_EQ(gUserDisplayName, "");
    EXPECT_EQ(gGoodsRights, (RightsGroup{1, 1, 1}));
    EXPECT_EQ(ReadLoginChoices().lastName, kAdminName);
    // Logging in again updates the single last-login row rather than adding another.
    EXPECT_EQ(Scalar("select count(*) from tSetting where Key='preuserlogin'"), "1");
}

}  // namespace
