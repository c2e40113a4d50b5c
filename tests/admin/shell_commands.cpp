// The main window's administration commands.
#include "AdminFixture.h"

#include "admin/AdminFrm.h"
#include "admin/BackUpFrm.h"
#include "admin/Backup.h"
#include "admin/LogFrm.h"
#include "admin/UserFrm.h"
#include "admin/UserListFrm.h"
#include "core/Convert.h"
#include "core/Settings.h"
#include "platform/file/SafeFile.h"
#include "shell/MainFrm.h"
#include "shell/Startup.h"

#include <stdexcept>

namespace {

// Runs MainFrm commands as a chosen user. Start-up's fatal error is turned into an exception, so a
// test can observe it without the process ending.
class MainCommandsTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // FatalError calls the hook before showing its message and ending the process. Throwing
        // here leaves FatalError early, and ADatabaseThatCannotBeOpenedAgainEndsTheProgram catches
        // the exception.
        SetFatalErrorHook([](const QString& message) { throw std::runtime_error(message.toStdString()); });
        ASSERT_TRUE(backup.isValid());
    }

    void TearDown() override
    {
        // Clearing the hook brings back the ending behaviour for later fixtures.
        SetFatalErrorHook({});
        AdminTest::TearDown();
    }

    // The commands read gUserName when they are triggered, so tests later change it to switch
    // users on the same window.
    MainFrm& Main(const QString& user)
    {
        gUserName = user;
        MainFrm& m = ui::Use<MainFrm>();
        m.Show();
        return m;
    }

    // One sale of one item at 80, dated today, as a tSale row plus a tSaleGoods line with the same
    // id. Two calls give the main list two rows.
    void AddSaleToday(int id)
    {
        gDB.Execute("insert into tSale (ID, nCount, nValue, Operator, Date1, Time1) values (?, 1, 80, 'op1', ?, '10:00:00')",
                    {id, TodayKey()});
        gDB.Execute("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, nType, Date1) values (?, 1, 80, '', 0, ?)",
                    {id, TodayKey()});
    }

    // The backup window run to its end; whether the main clock was off meanwhile.
    void RunBackup(MainFrm& m, bool* clockOff)
    {
        // The chooser's answer is queued first. The handler runs while BackUpFrm is modal, which
        // is when Timer1 is sampled, then pumps events until the copy is done, for at most 10000
        // passes.
        script.QueueFolder(backup.path());
        script.OnModal<BackUpFrm>([&](BackUpFrm& w) {
            *clockOff = !m.Timer1->Enabled();
            for (int i = 0; i < 10000 && !w.Done(); ++i)
                QApplication::processEvents();
        });
    }

    QTemporaryDir backup;
};

TEST_F(MainCommandsTest, OperatorListIsForTheAdministratorOnly)
{
    MainFrm& m = Main("op1");
    m.MenuItem("UserMsMenu")->trigger();
    EXPECT_EQ(LastMessage().text, "你无权限!");
    EXPECT_EQ(LastMessage().title, "错误");
    // A refused operator gets only the message; no modal window was opened.
    EXPECT_TRUE(script.ModalShows().empty());

    // The same window, now as administrator, opens the operator list modally.
    gUserName = kAdminName;
    m.MenuItem("UserMsMenu")->trigger();
    ASSERT_EQ(script.ModalShows().size(), 1u);
    EXPECT_EQ(script.ModalShows()[0], &ui::Instance<UserListFrm>());
}

TEST_F(MainCommandsTest, OwnAccountFromTheMenuAndTheStatusLine)
{
    AddOperator("op1", "p", "收银员", "1/1/1,0/0/0,0/0/0,0/0/0");
    MainFrm& m = Main(kAdminName);
    m.MenuItem("UserInfoMenu")->trigger();
    EXPECT_EQ(LastMessage().text, "你是管理员,无须查看");
    EXPECT_EQ(LastMessage().title, "提示");
    m.Tip_Click();
    EXPECT_TRUE(script.ModalShows().empty());

    gUserName = "op1";
    for (int i = 0; i < 2; ++i) {
        script.OnModal<UserFrm>([](UserFrm& f) {
            EXPECT_EQ(f.lblType->Caption(), "用户查看");
            EXPECT_EQ(f.txtName->Text(), "收银员");
            EXPECT_FALSE(f.cmdSave->isEnabled());
            f.cmdExit->click();
        });
        // Both are preset to Add mode and another name, so the checks below prove that each
        // command reset them to viewing the logged-in operator.
        ui::Instance<UserFrm>().g_UserType = EditorMode::Add;
        ui::Instance<UserFrm>().g_UserNameA = "someone";
        if (i == 0)
            m.MenuItem("UserInfoMenu")->trigger();
        else
            m.Tip[2]->OnClick();
        EXPECT_EQ(ui::Instance<UserFrm>().g_UserType, EditorMode::View);
        EXPECT_EQ(ui::Instance<UserFrm>().g_UserNameA, "op1");
    }
    EXPECT_EQ(script.ModalShows().size(), 2u);
}

TEST_F(MainCommandsTest, PasswordAndLogWindowsOpenForEveryone)
{
    MainFrm& m = Main("op1");
    m.MenuItem("AdminMenu")->trigger();
    m.MenuItem("LogMenu")->trigger();
    ASSERT_EQ(script.ModalShows().size(), 2u);
    EXPECT_EQ(script.ModalShows()[0], &ui::Instance<AdminFrm>());
    EXPECT_EQ(script.ModalShows()[1], &ui::Instance<LogFrm>());
}

TEST_F(MainCommandsTest, BackupFromTheToolbarKeepsTheClockOffMeanwhile)
{
    MainFrm& m = Main(kAdminName);
    bool clockOff = false;
    RunBackup(m, &clockOff);
    m.Toolbar1_ButtonClick("BackUpMenu");
    // The clock was off while the backup window ran and is on again afterwards. The chosen folder
    // is remembered, and success shows no message.
    EXPECT_TRUE(clockOff);
    EXPECT_TRUE(m.Timer1->Enabled());
    EXPECT_EQ(gBackupPath, backup.path());
    EXPECT_TRUE(QFileInfo(backup.path() + "/DB.Qmd").isFile());
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(MainCommandsTest, RestoreRefreshesTheMainWindowFromTheRestoredFile)
{
    AddSaleToday(1);
    MainFrm& m = Main(kAdminName);
    bool clockOff = false;
    RunBackup(m, &clockOff);
    m.MenuItem("BackUpMenu")->trigger();
    // The second sale goes only into the live file after the backup, and RecountToday brings the
    // figures to 2 before the restore.
    AddSaleToday(2);
    RecountToday();
    ASSERT_EQ(m.ctList1->ListCount(), 2);
    ASSERT_EQ(m.lblSellCount->Caption(), "2");
    ui::Use<UserListFrm>();  // a window loaded hidden

    script.QueueFile(backup.path() + "/DB.Qmd");
    m.MenuItem("RecoverMenu")->trigger();
    EXPECT_EQ(LastMessage().text, "从指定的备份恢复到当前成功!");
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_FALSE(ui::Instance<UserListFrm>().IsLoaded());
    // After the restore the list and the figures match the one sale of 80 in the backup.
    EXPECT_EQ(m.ctList1->ListCount(), 1);
    EXPECT_EQ(m.lblSellCount->Caption(), "1");
    EXPECT_EQ(m.lblIncome->Caption(), "80");
    EXPECT_TRUE(m.Timer1->Enabled());
}

TEST_F(MainCommandsTest, ADatabaseThatCannotBeOpenedAgainEndsTheProgram)
{
    MainFrm& m = Main(kAdminName);
    // While the copies run, the settings file loses the password.
    bool writing = false;
    // The hook sees every safefile step. The first step rewrites the settings with a different
    // password, and `writing` keeps the settings save's own steps from re-entering. Reopening with
    // the stored password then fails, which reaches FatalError and the throwing hook from SetUp.
    safefile::SetHook({[&](const safefile::Event&) {
                           if (!writing) {  // the settings write's own steps pass
                               writing = true;
                               AppSettings s = ReadAppSettings();
                               s.dbPassword = "00000000";
                               SaveSettings(SettingsFile(), s);
                               writing = false;
                           }
                           return 0;
                       },
                       {}});
    bool clockOff = false;
    RunBackup(m, &clockOff);
    try {
        m.BackUpMenu_Click();
        ADD_FAILURE() << "the program went on without its database";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()), "");
    }
    safefile::SetHook({});
    // After the failed reopen the database is left closed.
    EXPECT_FALSE(gDB.IsOpen());
}

TEST_F(MainCommandsTest, CompactionReportsCompletion)
{
    MainFrm& m = Main("op1");
    // Compaction is open to an ordinary operator and leaves the database open.
    m.MenuItem("CompactMenu")->trigger();
    EXPECT_EQ(LastMessage().text, "压缩完成!");
    EXPECT_EQ(LastMessage().title, "提示");
    EXPECT_TRUE(gDB.IsOpen());
}

}  // namespace
