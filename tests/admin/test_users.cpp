/*
 * Drives the user list window and the user editor through the admin fixture's scripted
 * interaction. A callback given to script.OnModal must be registered before the click that shows
 * the editor modally. Message boxes are recorded and read back with LastMessage, and database
 * effects are checked with Scalar. The editor runs in the mode set in g_UserType before Load (Add,
 * Edit or View). The list window, when it opens the editor, also sets the mode and the selected
 * login name. The tests cover saving, refusals that keep what was typed, deletion with
 * confirmation, and how rows are numbered.
 */
#include "AdminFixture.h"

#include "admin/UserFrm.h"
#include "admin/UserListFrm.h"

namespace {

class UsersTest : public AdminTest {
protected:
    UserListFrm& List() { return ui::Use<UserListFrm>(); }

    // Reads columns 1 to 5: row number, display name, login name, login count and note, as the
    // expected rows show.
    QStringList Row(int row)
    {
        QStringList cells;
        for (int col = 1; col <= 5; ++col)
            cells << List().ctList1->CellText(row, col);
        return cells;
    }

    static void Fill(UserFrm& f, const QString& user, const QString& name, const QString& pass,
                     const QString& note = {})
    {
        f.txtUser->SetText(user);
        f.txtName->SetText(name);
        f.txtPass->SetText(pass);
        f.txtNote->SetText(note);
    }

    // Gives one digit per box, three boxes per group, in the order member, goods, sale, in-goods:
    // 12 digits in the same group order as the qx text.
    static QString Ticks(UserFrm& f)
    {
        QString s;
        for (auto* boxes : {&f.chkMember, &f.chkGoods, &f.chkSale, &f.chkInGoods})
            for (ui::CheckBox* b : *boxes)
                s += QString::number(b->Value());
        return s;
    }
};

TEST_F(UsersTest, ListShowsEveryOperator)
{
    // Rows come in insertion order and are numbered from 1, and a fresh list has no row selected.
    AddOperator("op1", "a", "甲", "", 3, "早班");
    AddOperator("op2", "b", "乙");
    EXPECT_EQ(List().Caption(), "用户管理");
    ASSERT_EQ(List().ctList1->ListCount(), 2);
    EXPECT_EQ(Row(0), (QStringList{"1", "甲", "op1", "3", "早班"}));
    EXPECT_EQ(Row(1), (QStringList{"2", "乙", "op2", "0", ""}));
    EXPECT_EQ(List().ctList1->ListIndex(), -1);
}

TEST_F(UsersTest, AddStoresTheOperatorAndStaysOpenForTheNext)
{
    AddOperator("op1", "a", "甲");
    List();
    // Runs when the Command1 click below shows the editor modally.
    script.OnModal<UserFrm>([&](UserFrm& f) {
        EXPECT_EQ(f.lblType->Caption(), "新增用户");
        EXPECT_TRUE(f.txtUser->isEnabled());
        EXPECT_EQ(Ticks(f), "000000000000");
        // Spaces test normalising. The stored name is trimmed, the login name is trimmed and
        // lowered, the note is kept as typed, and the password is hashed with its leading space.
        Fill(f, " Bob ", " 张三 ", " pw", " 夜班 ");
        f.chkMember[0]->SetValue(1);
        f.chkMember[1]->SetValue(1);
        Focus(f.txtNote);
        // Return in the note field presses Save, the default button.
        Key(f.txtNote, Qt::Key_Return);  // 保存 is the default button
        EXPECT_EQ(LastMessage().text, "成功保存!");
        EXPECT_EQ(LastMessage().title, "成功");
        // A successful add leaves the editor open with its text. Saving again normalises " Bob "
        // back to bob, which now exists, so it is refused.
        EXPECT_TRUE(f.IsVisible());
        EXPECT_EQ(f.txtUser->Text(), " Bob ");
        EXPECT_EQ(f.chkMember[0]->Value(), 1);

        f.cmdSave->click();  // the same name again
        EXPECT_EQ(LastMessage().text, "已经存在此用户名!");
        EXPECT_EQ(LastMessage().title, "错误");
        f.txtUser->SetText("carol");
        f.cmdSave->click();
        // Escape closes the editor, and then the list reloads.
        Key(f.txtUser, Qt::Key_Escape);
        EXPECT_FALSE(f.IsLoaded());
    });
    List().Command1->click();

    EXPECT_EQ(Scalar("select count(*) from tUser where UserName='bob'"), "1");
    EXPECT_EQ(Scalar("select Name1 || '|' || Note || '|' || LoginCount || '|' || qx from tUser where UserName='bob'"),
              "张三| 夜班 |0|1/1/0,0/0/0,0/0/0,0/0/0");
    EXPECT_EQ(Scalar("select Password from tUser where UserName='bob'"), MD5String(" pw"));
    ASSERT_EQ(List().ctList1->ListCount(), 3);
    // The reloaded list shows bob as the second row, with nothing selected.
    EXPECT_EQ(Row(1), (QStringList{"2", "张三", "bob", "0", " 夜班 "}));
    EXPECT_EQ(Row(2)[2], "carol");
    EXPECT_EQ(List().ctList1->ListIndex(), -1);
}

TEST_F(UsersTest, RefusedSaveKeepsEverythingTyped)
{
    struct Case {
        const char* user;
        const char* name;
        const char* pass;
        const char* message;
    };
    const Case cases[] = {
        {" ADMIN ", "x", "p", "此用户名保留不能注册!"},
        {" 管理员 ", "x", "p", "此用户名保留不能注册!"},
        {"bob", "  ", "p", "姓名不能为空!"},
        {"bob", "Bob", "  ", "口令不能为空!"},
    };
    // Loads the editor directly in Add mode, with no list and no modal script, so refusals can be
    // repeated in a loop.
    UserFrm& f = ui::Instance<UserFrm>();
    f.g_UserType = EditorMode::Add;
    f.Load();
    for (const Case& c : cases) {
        Fill(f, QString::fromUtf8(c.user), QString::fromUtf8(c.name), QString::fromUtf8(c.pass));
        // Each refusal must leave the typed fields and this ticked box as they were.
        f.chkSale[2]->SetValue(1);
        f.cmdSave->click();
        EXPECT_EQ(LastMessage().text, QString::fromUtf8(c.message)) << c.user;
        EXPECT_EQ(f.txtUser->Text(), QString::fromUtf8(c.user));
        EXPECT_EQ(f.txtPass->Text(), QString::fromUtf8(c.pass));
        EXPECT_EQ(f.chkSale[2]->Value(), 1);
    }
    // None of the refused saves wrote a row.
    EXPECT_EQ(Scalar("select count(*) from tUser"), "0");
    // administrator and 管理员2 are ordinary names.
    for (const char* name : {"administrator", "管理员2"}) {
        Fill(f, QString::fromUtf8(name), "x", "p");
        f.cmdSave->click();
        EXPECT_EQ(LastMessage().text, "成功保存!");
    }
    EXPECT_EQ(Scalar("select count(*) from tUser"), "2");
}

TEST_F(UsersTest, EditRewritesTheRecordResetsLoginsAndCloses)
{
    AddOperator("op1", "a", "甲");
    // The stored qx has a bad first group, so only the sale group loads ticked ("000000111000").
    AddOperator("op2", "old", "乙", "1/1,0/0/0,1/1/1,0/0/0", 7, "旧");
    List().ctList1->SetListIndex(1);
    script.OnModal<UserFrm>([&](UserFrm& f) {
        EXPECT_EQ(f.lblType->Caption(), "修改用户");
        // Edit mode starts in the name field and locks the login name.
        EXPECT_EQ(f.Window()->focusWidget(), f.txtName);
        EXPECT_FALSE(f.txtUser->isEnabled());
        EXPECT_EQ(f.txtUser->Text(), "op2");
        EXPECT_EQ(f.txtName->Text(), "乙");
        EXPECT_EQ(f.txtNote->Text(), "旧");
        EXPECT_EQ(f.txtPass->Text(), "");  // a stored password is never shown
        EXPECT_EQ(Ticks(f), "000000111000");
        // Edit mode also refuses an empty password field, so every save rewrites the password.
        f.cmdSave->click();  // every save needs a password
        EXPECT_EQ(LastMessage().text, "口令不能为空!");
        f.txtName->SetText(" 丙 ");
        f.txtNote->SetText("新 ");
        f.txtPass->SetText("new");
        f.chkInGoods[2]->SetValue(1);
        // The new qx comes from the boxes: the bad first group is written as 0/0/0 and the ticked
        // in-goods box adds 0/0/1. The login count goes from 7 to 0, the name is trimmed and the
        // note keeps its space.
        f.cmdSave->click();
        EXPECT_EQ(LastMessage().text, "成功保存!");
        EXPECT_FALSE(f.IsLoaded());
    });
    List().cmdEdit->click();
    // The list's Edit button set the editor's mode and the selected login name.
    EXPECT_EQ(ui::Instance<UserFrm>().g_UserType, EditorMode::Edit);
    EXPECT_EQ(ui::Instance<UserFrm>().g_UserNameA, "op2");
    EXPECT_EQ(Scalar("select Name1 || '|' || Note || '|' || LoginCount || '|' || qx from tUser where UserName='op2'"),
              "丙|新 |0|0/0/0,0/0/0,1/1/1,0/0/1");
    EXPECT_EQ(Scalar("select Password from tUser where UserName='op2'"), MD5String("new"));
    EXPECT_EQ(Row(1), (QStringList{"2", "丙", "op2", "0", "新 "}));
    EXPECT_EQ(Row(0)[1], "甲");
}

TEST_F(UsersTest, EditOfAnOperatorDeletedMeanwhileIsRefused)
{
    AddOperator("op1", "a", "甲");
    UserFrm& f = ui::Instance<UserFrm>();
    f.g_UserType = EditorMode::Edit;
    f.g_UserNameA = "op1";
    f.Load();
    // Deletes the record between Load and Save. The save is refused, nothing is inserted and the
    // editor stays loaded.
    gDB.Execute("delete from tUser");
    f.txtPass->SetText("p");
    f.cmdSave->click();
    EXPECT_EQ(LastMessage().text, "不存在此用户名!");
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_EQ(Scalar("select count(*) from tUser"), "0");
}

TEST_F(UsersTest, ViewShowsTheAccountWithOnlyExitUsable)
{
    AddOperator("op1", "a", "甲", "1/0/1,0/0/0,1/1/1,0/1/0", 2, "说明");
    List().ctList1->SetListIndex(0);
    script.OnModal<UserFrm>([&](UserFrm& f) {
        EXPECT_EQ(f.lblType->Caption(), "用户查看");
        EXPECT_EQ(f.txtName->Text(), "甲");
        EXPECT_EQ(f.txtUser->Text(), "op1");
        EXPECT_EQ(f.txtNote->Text(), "说明");
        EXPECT_EQ(f.txtPass->Text(), "");
        // The qx "1/0/1,0/0/0,1/1/1,0/1/0" ticks 101 000 111 010.
        EXPECT_EQ(Ticks(f), "101000111010");
        for (QWidget* w : std::initializer_list<QWidget*>{f.txtUser, f.txtName, f.txtPass, f.txtNote, f.cmdSave,
                                                          f.chkMember[0], f.chkInGoods[2]})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(f.cmdExit->isEnabled());
        EXPECT_EQ(f.Window()->focusWidget(), f.cmdExit);  // where the keyboard starts
        // Calling the handler directly gets past the disabled button, and in view mode it shows no
        // message.
        f.cmdSave_Click();  // does nothing in view mode
        EXPECT_TRUE(script.Messages().empty());
    });
    List().ctList1_DblClick();
    EXPECT_EQ(ui::Instance<UserFrm>().g_UserType, EditorMode::View);
    // Viewing leaves the login count unchanged.
    EXPECT_EQ(Scalar("select LoginCount from tUser"), "2");
}

TEST_F(UsersTest, EditAndViewWithoutASelectedRowDoNothing)
{
    AddOperator("op1", "a");
    List().cmdEdit->click();
    List().ctList1_DblClick();
    // With no row selected, neither Edit nor a double click opens the editor or shows a message.
    EXPECT_TRUE(script.ModalShows().empty());
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(UsersTest, DeleteAsksAndRemovesOnlyTheAccount)
{
    for (const char* name : {"op1", "op2", "op3"})
        AddOperator(name, "p", name);
    // A log row for op2 shows that deletion touches only tUser.
    gDB.Execute("insert into tLog (UserName, Date1, Time1) values ('op2', '2024-3-15', '9:00:00')");

    List().Command2->click();
    EXPECT_EQ(LastMessage().text, "未选定需要删除的记录!");
    EXPECT_EQ(LastMessage().title, "错误");

    List().ctList1->SetListIndex(1);
    // Cancel answers the OK/Cancel question and keeps the record.
    script.QueueAnswer(ui::Answer::Cancel);
    List().Command2->click();
    EXPECT_EQ(LastMessage().text, "是否确定删除:op2?");
    EXPECT_EQ(LastMessage().title, "删除确认");
    EXPECT_EQ(LastMessage().buttons, ui::MsgButtons::OKCancel);
    EXPECT_EQ(Scalar("select count(*) from tUser"), "3");

    script.QueueAnswer(ui::Answer::OK);
    List().Command2->click();
    EXPECT_EQ(LastMessage().text, "成功删除!");
    EXPECT_EQ(LastMessage().title, "成功");
    EXPECT_EQ(Scalar("select group_concat(UserName) from tUser"), "op1,op3");
    EXPECT_EQ(Scalar("select count(*) from tLog where UserName='op2'"), "1");
    ASSERT_EQ(List().ctList1->ListCount(), 2);
    // The rows left keep their numbers 1 and 3; they are not renumbered.
    EXPECT_EQ(Row(0)[0], "1");
    EXPECT_EQ(Row(1)[0], "3");

    // Appended rows take the row count plus one.
    AddOperator("op4", "p");
    // AddNewItem numbers the new row as the list count plus one: 2 rows give "3". The name column
    // is empty because op4 was added without one.
    List().AddNewItem("op4");
    EXPECT_EQ(Row(2), (QStringList{"3", "", "op4", "0", ""}));
    // An empty name or an unknown login name adds no row.
    List().AddNewItem("");
    List().AddNewItem("nobody");
    EXPECT_EQ(List().ctList1->ListCount(), 3);

    // Escape in the list closes the list window.
    Key(List().ctList1, Qt::Key_Escape);
    EXPECT_FALSE(ui::Instance<UserListFrm>().IsLoaded());
}

}  // namespace
