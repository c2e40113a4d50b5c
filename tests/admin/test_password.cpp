/*
 * Tests the password dialog by filling its text boxes and pressing Enter, then checking the
 * message shown and the stored hash. Change() fills all three boxes and presses Return on the
 * repeat box. AdminHash() reads the administrator's hash from tSetting, while operators' hashes
 * are read from tUser.
 */
#include "AdminFixture.h"

#include "admin/AdminFrm.h"

namespace {

class PasswordTest : public AdminTest {
protected:
    AdminFrm& Dialog() { return ui::Use<AdminFrm>(); }

    void Change(const QString& old, const QString& pass0, const QString& pass1)
    {
        Dialog().txtOldPass->SetText(old);
        Dialog().txtPass0->SetText(pass0);
        Dialog().txtPass1->SetText(pass1);
        Focus(Dialog().txtPass1);
        Key(Dialog().txtPass1, Qt::Key_Return);  // 确定 is the default button
    }

    QString AdminHash() { return Scalar("select Value from tSetting where Key='admin'"); }
};

TEST_F(PasswordTest, AdministratorChangesTheSettingsRow)
{
    gUserName = kAdminName;
    EXPECT_EQ(Dialog().Window()->focusWidget(), Dialog().txtOldPass);  // typing starts in the old password
    Change("888888 ", "new", "new");  // a trailing blank counts
    EXPECT_EQ(LastMessage().text, "输入的原口令不正确!");
    EXPECT_EQ(LastMessage().title, "错误");
    EXPECT_EQ(Dialog().txtOldPass->Text(), "888888 ");  // nothing is emptied
    EXPECT_EQ(AdminHash(), MD5String("888888"));

    // Blanks inside and around the new password are kept in the hash.
    Change("888888", " n e w", " n e w");
    EXPECT_EQ(LastMessage().text, "口令修改成功,请牢记新口令");
    EXPECT_EQ(LastMessage().title, "成功");
    EXPECT_EQ(AdminHash(), MD5String(" n e w"));
    EXPECT_FALSE(ui::Instance<AdminFrm>().IsLoaded());
    // The settings row is updated in place, never duplicated.
    EXPECT_EQ(Scalar("select count(*) from tSetting where Key='admin'"), "1");
}

TEST_F(PasswordTest, OperatorChangesOnlyTheOwnRecord)
{
    AddOperator("op1", "pw");
    AddOperator("op2", "pw");
    gUserName = "op1";
    // A new password equal to the old one is accepted.
    Change("pw", "pw", "pw");  // the same password is accepted
    EXPECT_EQ(LastMessage().text, "口令修改成功,请牢记新口令");
    Change("pw", "新口令", "新口令");
    EXPECT_EQ(Scalar("select Password from tUser where UserName='op1'"), MD5String("新口令"));
    EXPECT_EQ(Scalar("select Password from tUser where UserName='op2'"), MD5String("pw"));
    EXPECT_EQ(AdminHash(), MD5String("888888"));

    // An operator cannot change the administrator's password with it.
    Change("888888", "x", "x");
    EXPECT_EQ(LastMessage().text, "输入的原口令不正确!");
}

TEST_F(PasswordTest, ChecksStopAtTheFirstProblemAndKeepTheWindow)
{
    gUserName = kAdminName;
    // The old password is checked first, so the mismatch between "a" and "b" is never reported.
    Change("", "a", "b");
    EXPECT_EQ(LastMessage().text, "原口令不能为空!");
    // The mismatch check comes before the empty check, so an empty new password with a non-empty
    // repeat reports the mismatch.
    Change("888888", "", "a");
    EXPECT_EQ(LastMessage().text, "新口令两次输入不一致!");
    Change("888888", "", "");
    EXPECT_EQ(LastMessage().text, "新口令不能为空!");
    // Failed checks keep the dialog open and leave the hash unchanged.
    EXPECT_TRUE(Dialog().IsLoaded());
    EXPECT_EQ(AdminHash(), MD5String("888888"));
    EXPECT_EQ(Dialog().CancelButton(), nullptr);  // Esc does nothing
    Dialog().cmdExit->click();
    EXPECT_FALSE(ui::Instance<AdminFrm>().IsLoaded());
}

TEST_F(PasswordTest, AdministratorWithoutTheSettingsRowWritesNothing)
{
    gUserName = kAdminName;
    // Without the settings row, even the default password "888888" is rejected, and no row is
    // created.
    gDB.Execute("delete from tSetting where Key='admin'");
    Change("888888", "x", "x");
    EXPECT_EQ(LastMessage().text, "输入的原口令不正确!");
    EXPECT_EQ(Scalar("select count(*) from tSetting where Key='admin'"), "0");
}

}  // namespace
