// Hostile texts in the login window, the operator editor and the password change.
#include "robust/HostileHarness.h"

#include "admin/AdminFrm.h"
#include "admin/UserFrm.h"
#include "admin/UserListFrm.h"
#include "core/modMD5.h"
#include "core/modMain.h"
#include "shell/LoginFrm.h"

using namespace hostile;

namespace {

// Expected stored value for a password box: the MD5 digest of the typed text, whatever the column
// held before.
Expect Digest()
{
    return [](const QString& typed, const db::Value&) { return db::Value(MD5String(typed)); };
}

// Expected stored login name: the typed text trimmed and lower-cased, so " OP2 " should be stored
// as "op2".
Expect LoginName()
{
    return [](const QString& typed, const db::Value&) { return db::Value(typed.trimmed().toLower()); };
}

// The mode and operator name are set before Load because Load reads them; the form returned is the
// one ui::Instance hands out.
UserFrm& OpenUser(EditorMode type, const QString& name)
{
    UserFrm& f = ui::Instance<UserFrm>();
    f.g_UserType = type;
    f.g_UserNameA = name;
    f.Load();
    return f;
}

// Each box pairs a control with a sample text and the tUser column it should reach: the name
// trimmed, the password as its digest and the note exactly as typed.
std::vector<Box> UserBoxes(bool withLogin)
{
    std::vector<Box> boxes = {
        {"txtName", QStringLiteral("王五"), {{"tUser", "Name1", Trimmed()}}},
        {"txtPass", QStringLiteral("pw2"), {{"tUser", "Password", Digest()}}},
        {"txtNote", QStringLiteral("备注"), {{"tUser", "Note", AsTyped()}}},
    };
    // Only the add test passes withLogin, so the edit test types nothing into the login box.
    if (withLogin)
        boxes.push_back({"txtUser", QStringLiteral("op2"), {{"tUser", "UserName", LoginName()}}});
    return boxes;
}

// The new password goes into both txtPass0 and txtPass1, and feed names the row whose stored value
// should become the digest of what was typed.
Case PasswordCase(const char* name, const QString& user, const QString& oldPassword, Feed feed)
{
    return {QString::fromLatin1(name),
            [user] () -> ui::Form& {
                // gUserName is set before the window opens, so the change applies to that user.
                gUserName = user;
                return ui::Use<AdminFrm>();
            },
            {{"txtOldPass", oldPassword},
             {"txtPass0", QStringLiteral("newpw"), {feed}, {"txtPass1"}},
             {"txtPass1", QStringLiteral("newpw")}},
            [](ui::Form& f, const Attempt&) { Click(f, "Command1"); }};
}

// The opener fills the user name itself, so only the Password box receives hostile text before
// Command1 submits.
Case LoginCase(const char* name, const QString& user, const QString& password)
{
    return {QString::fromLatin1(name),
            [user] () -> ui::Form& {
                LoginFrm& f = ui::Use<LoginFrm>();
                f.UserName->SetText(user);
                return f;
            },
            {{"Password", password}},
            [](ui::Form& f, const Attempt&) { Click(f, "Command1"); }};
}

}  // namespace

TEST_F(HostileTest, LoginPassword)
{
    Check(LoginCase("login, administrator", kAdminName, QStringLiteral("888888")));
    Check(LoginCase("login, operator", QStringLiteral("op1"), QStringLiteral("pw")));
}

TEST_F(HostileTest, OperatorEditorAdd)
{
    Check({"operator editor, add",
           [] () -> ui::Form& { return OpenUser(EditorMode::Add, {}); },
           UserBoxes(true),
           [](ui::Form& f, const Attempt&) { Click(f, "cmdSave"); },
           true,
           {},
           [](const Attempt& run) {
               // Rows are compared only when the attempt stored something.
               if (!run.written)
                   return;
               // The new operator is expected in the last row: cell 1 holds the name trimmed, cell
               // 2 the login trimmed and lower-cased, and cell 4 the note unchanged.
               const ui::ListControl* list = ui::Instance<UserListFrm>().ctList1;
               ASSERT_GT(list->ListCount(), 0);
               const QStringList cells = RowCells(list, list->ListCount() - 1);
               EXPECT_EQ(cells.size(), 5);
               EXPECT_EQ(cells[1], run.Text("txtName").trimmed());
               EXPECT_EQ(cells[2], run.Text("txtUser").trimmed().toLower());
               EXPECT_EQ(cells[4], run.Text("txtNote"));
           }});
}

TEST_F(HostileTest, OperatorEditorEdit)
{
    Check({"operator editor, edit",
           [] () -> ui::Form& { return OpenUser(EditorMode::Edit, QStringLiteral("op1")); },
           UserBoxes(false),
           [](ui::Form& f, const Attempt&) { Click(f, "cmdSave"); }});
}

TEST_F(HostileTest, PasswordChange)
{
    // The administrator's digest is expected in the tSetting row with Key admin, and an operator's
    // in that operator's tUser row.
    Check(PasswordCase("password change, administrator", kAdminName, QStringLiteral("888888"),
                       {"tSetting", "Value", Digest(), "Key", "admin"}));
    Check(PasswordCase("password change, operator", QStringLiteral("op1"), QStringLiteral("pw"),
                       {"tUser", "Password", Digest(), "UserName", "op1"}));
}
