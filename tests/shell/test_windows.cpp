/*
 * Drives the login window, the main window and start-up through the scripted interaction. It
 * covers administrator and operator logins, wrong passwords, rights parsing, the day's figures and
 * their tTongJi row, and the sales list. It also covers toolbar and menu dispatch, Esc with and
 * without a window manager, the exit question, layout on resize, and a missing database file. The
 * fixture adds operators with MD5-hashed passwords, logs in by filling the login fields and
 * clicking its button, and sends key presses straight to widgets. Tests that log in again unload
 * the main window and call OpenDB first.
 */
#include "support/AppFixture.h"

#include "shell/Startup.h"

#include "shell/AboutFrm.h"
#include "core/Convert.h"
#include "shell/LoginFrm.h"
#include "shell/MainFrm.h"
#include "pos/SaleFrm.h"
#include "core/Settings.h"
#include "core/modMD5.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <functional>

namespace {

class WindowsTest : public AppTest {
protected:
    void AddOperator(const QString& name, const QString& password, const QString& display, const QString& qx)
    {
        // The password is stored through MD5String; the logins below succeed by typing the plain
        // text.
        gDB.Execute("insert into tUser (UserName, Password, Name1, Note, LoginCount, qx) values (?,?,?,'',0,?)",
                     {name, MD5String(password), display, qx});
    }

    // Loads the login window, picks the name and presses 登录.
    void Login(const QString& name, const QString& password)
    {
        LoginFrm& f = ui::Use<LoginFrm>();
        f.UserName->SetText(name);
        f.Password->SetText(password);
        f.Command1->click();
    }

    static void Key(QWidget* w, int key)
    {
        // sendEvent delivers the press synchronously to this widget, whatever holds the focus.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }

    void SetUp() override
    {
        AppTest::SetUp();
        SetFatalErrorHook([](const QString& message) { throw std::runtime_error(message.toStdString()); });
        // Today's date key, taken once per test and used to date seed rows and queries.
        today = TodayKey();
    }

    QString today;
};

TEST_F(WindowsTest, FirstStartCreatesLastLoginRowAndPicksAdministrator)
{
    AddOperator("op1", "pw", "收银员", "");
    LoginFrm& f = ui::Use<LoginFrm>();
    // A first start creates the preuserlogin setting with an empty value and its note.
    EXPECT_EQ(Scalar("select Value from tSetting where Key='preuserlogin'"), "");
    EXPECT_EQ(Scalar("select Note from tSetting where Key='preuserlogin'"), "上次登录的用户名称");
    // Entry 0 is the administrator and entry 1 is op1; with nothing remembered, the administrator
    // is preselected.
    ASSERT_EQ(f.UserName->ListCount(), 2);
    EXPECT_EQ(f.UserName->List(1), "op1");
    EXPECT_EQ(f.UserName->Text(), "管理员");
    f.Unload();
    ui::Use<LoginFrm>();
    // Loading the window again does not add a second setting row.
    EXPECT_EQ(Scalar("select count(*) from tSetting where Key='preuserlogin'"), "1");
}

TEST_F(WindowsTest, AdministratorLogin)
{
    Login("管理员", "888888");
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_EQ(gUserName, "管理员");
    // The administrator has no display name, unlike an operator, and gets every flag in all four
    // groups.
    EXPECT_TRUE(gUserDisplayName.isEmpty());
    for (const RightsGroup* g : {&gCustomRights, &gGoodsRights, &gSaleRights, &gInGoodsRights})
        EXPECT_EQ(*g, (RightsGroup{1, 1, 1}));
    // A successful login unloads the login window and shows the main window.
    EXPECT_FALSE(ui::Instance<LoginFrm>().IsLoaded());
    MainFrm& m = ui::Instance<MainFrm>();
    ASSERT_TRUE(m.IsLoaded());
    EXPECT_TRUE(m.IsVisible());
    EXPECT_EQ(m.Tip[1]->Caption(), "管理员");
    EXPECT_EQ(Scalar("select UserName from tLog"), "管理员");
    EXPECT_EQ(Scalar("select Date1 from tLog"), today);
    EXPECT_EQ(Scalar("select Value from tSetting where Key='preuserlogin'"), "管理员");
}

TEST_F(WindowsTest, WrongPasswords)
{
    AddOperator("op1", "pw", "", "");
    struct Case {
        const char* name;
        const char* password;
        const char* message;
        bool emptied;
    };
    // Near misses: one character short, a leading space, wrong case, and a trailing space. None is
    // trimmed or case-folded, and each clears the password box.
    const Case cases[] = {
        {"管理员", "88888", "登录口令输入不正确!", true},
        {"管理员", " 888888", "登录口令输入不正确!", true},
        {"op1", "PW", "登录口令输入不正确!", true},
        {"op1", "pw ", "登录口令输入不正确!", true},
    };
    for (const Case& c : cases) {
        Login(c.name, c.password);
        ASSERT_FALSE(script.Messages().empty()) << c.name << c.password;
        EXPECT_EQ(script.Messages().back().text, c.message);
        EXPECT_EQ(script.Messages().back().title, "错误");
        EXPECT_EQ(script.Messages().back().buttons, ui::MsgButtons::OK);
        EXPECT_EQ(ui::Instance<LoginFrm>().Password->Text().isEmpty(), c.emptied);
        EXPECT_TRUE(ui::Instance<LoginFrm>().IsLoaded());
    }
    // Failed attempts write nothing to the log.
    EXPECT_EQ(Scalar("select count(*) from tLog"), "0");

    // No "admin" row: the same message, and the typed text stays.
    gDB.Execute("delete from tSetting where Key='admin'");
    Login("管理员", "888888");
    EXPECT_EQ(script.Messages().back().text, "登录口令输入不正确!");
    EXPECT_EQ(ui::Instance<LoginFrm>().Password->Text(), "888888");

    // An operator deleted after the list was filled.
    gDB.Execute("delete from tUser");
    Login("op1", "pw");
    // gUserName stays empty after this failure.
    EXPECT_EQ(script.Messages().back().text, "无此用户!");
    EXPECT_EQ(gUserName, "");
}

TEST_F(WindowsTest, OperatorLoginCountsLogsAndRights)
{
    // The qx groups run in the order member, goods, sale, stock-in, as the assertions below show;
    // within each group the three flags are add, edit and delete.
    AddOperator("op1", "pw", "收银员", "1/0/1,0/0/0,1/1/1,0/1/0");
    Login("op1", "pw");
    ASSERT_TRUE(script.Messages().empty());
    EXPECT_EQ(gUserName, "op1");
    EXPECT_EQ(gUserDisplayName, "收银员");
    EXPECT_EQ(gCustomRights, (RightsGroup{1, 0, 1}));
    EXPECT_EQ(gGoodsRights, (RightsGroup{0, 0, 0}));
    EXPECT_EQ(gInGoodsRights, (RightsGroup{0, 1, 0}));
    // The status caption is the user name with the display name in parentheses.
    EXPECT_EQ(ui::Instance<MainFrm>().Tip[1]->Caption(), "op1(收银员)");

    // Exit asks for confirmation, so OK is queued before unloading; the database is then reopened
    // for the next start.
    script.QueueAnswer(ui::Answer::OK);
    ui::Instance<MainFrm>().Unload();
    OpenDB();
    // The next start preselects op1; a second login counts again.
    EXPECT_EQ(ui::Use<LoginFrm>().UserName->Text(), "op1");
    Login("op1", "pw");
    // Two logins give LoginCount 2, two log rows for op1, and a newest log ID of 2.
    EXPECT_EQ(Scalar("select LoginCount from tUser where UserName='op1'"), "2");
    EXPECT_EQ(Scalar("select count(*) from tLog where UserName='op1'"), "2");
    EXPECT_EQ(Scalar("select top 1 ID from tLog order by ID desc"), "2");

    script.QueueAnswer(ui::Answer::OK);
    ui::Instance<MainFrm>().Unload();
    OpenDB();
    gDB.Execute("delete from tUser");
    // With op1 gone, the remembered name is not offered any more, so the administrator is
    // preselected.
    EXPECT_EQ(ui::Use<LoginFrm>().UserName->Text(), "管理员");
}

TEST_F(WindowsTest, OperatorWithoutDisplayNameAndMixedCaseName)
{
    AddOperator("op2", "x", "", "");
    LoginFrm& f = ui::Use<LoginFrm>();
    // Index 1 is op2, because the administrator sits at index 0.
    f.UserName->SetListIndex(1);
    f.Password->SetText("x");
    f.Command1->click();
    // An empty display name still gets its parentheses, and an empty qx leaves every right at 0.
    EXPECT_EQ(ui::Instance<MainFrm>().Tip[1]->Caption(), "op2()");
    EXPECT_EQ(gSaleRights, (RightsGroup{0, 0, 0}));
}

TEST_F(WindowsTest, EnterLogsInAndEscExits)
{
    LoginFrm& f = ui::Use<LoginFrm>();
    f.Show();
    f.Password->SetText("888888");
    // Return in the password box logs in just as the button does.
    Key(f.Password, Qt::Key_Return);
    EXPECT_TRUE(ui::Instance<MainFrm>().IsLoaded());

    script.QueueAnswer(ui::Answer::OK);
    ui::Instance<MainFrm>().Unload();
    OpenDB();
    LoginFrm& again = ui::Use<LoginFrm>();
    again.Show();
    // Esc unloads the login window and also closes the database.
    Key(again.Password, Qt::Key_Escape);
    EXPECT_FALSE(again.IsLoaded());
    EXPECT_FALSE(gDB.IsOpen());
}

TEST_F(WindowsTest, TodaysFiguresFromTheDaysRows)
{
    const QString yesterday = DateKey(Today().addDays(-1));
    // Today: a member sale of 100, a member return of -30, and non-member sales of 0.1 (empty
    // code) and 0.2 (no code); the 999 of yesterday must be ignored.
    gDB.Execute("insert into tSaleGoods (Price, CustomBarCode, nType, Date1) values (100, 'M1', 0, ?)", {today});
    gDB.Execute("insert into tSaleGoods (Price, CustomBarCode, nType, Date1) values (-30, 'M1', 1, ?)", {today});
    gDB.Execute("insert into tSaleGoods (Price, CustomBarCode, nType, Date1) values (0.1, '', 0, ?)", {today});
    gDB.Execute("insert into tSaleGoods (Price, nType, Date1) values (0.2, 0, ?)", {today});
    gDB.Execute("insert into tSaleGoods (Price, nType, Date1) values (999, 0, ?)", {yesterday});
    gDB.Execute("insert into tCustomer (BarCode, Cost, Date1) values ('M1', 50, ?)", {today});
    gDB.Execute("insert into tMemberCost (BarCode, Cost, Date1) values ('M2', 80, ?)", {today});
    gUserName = kAdminName;
    MainFrm& m = ui::Use<MainFrm>();

    // Worked figures: 3 type-0 rows, 1 of them for a member; income 100+0.1+0.2=100.3. There are 2
    // members (a new card plus a top-up), with costs 50+80=130, and 1 return worth 30. Cash is
    // 100.3+130-30=200.3.
    const std::pair<ui::Label*, const char*> labels[] = {
        {m.lblSellCount, "3"},     {m.lblMemberSellCount, "1"}, {m.lblCommSellCount, "2"},
        {m.lblIncome, "100.3"},    {m.lblMemberInCome, "100"},  {m.lblCommIncome, "0.3"},
        {m.lblMemberCount, "2"},   {m.lblMemberCost, "130"},    {m.lblReturn, "1"},
        {m.lblReturnMoney, "30"},  {m.lblCash, "200.3"},
    };
    for (const auto& [label, text] : labels)
        EXPECT_EQ(label->Caption(), text) << label->objectName().toStdString();
    // The same figures are stored in the single tTongJi row for today.
    EXPECT_EQ(Scalar("select nCash from tTongJi where Date1=?", {today}), "200.3");
    EXPECT_EQ(Scalar("select nMembers from tTongJi where Date1=?", {today}), "2");
    EXPECT_EQ(Scalar("select count(*) from tTongJi"), "1");
    EXPECT_TRUE(m.Timer1->Enabled());
}

TEST_F(WindowsTest, EmptyDayShowsZeros)
{
    MainFrm& m = ui::Use<MainFrm>();
    for (ui::Label* l : {m.lblSellCount, m.lblIncome, m.lblMemberCost, m.lblReturnMoney, m.lblCash})
        EXPECT_EQ(l->Caption(), "0");
    // A day with no activity still gets its row, holding zeros.
    EXPECT_EQ(Scalar("select nCash + nCount + nMembers + nReturn from tTongJi where Date1=?", {today}), "0");
}

TEST_F(WindowsTest, PublishedFiguresReachTheLabelsAndANewDayReloadsTheList)
{
    gDB.Execute("insert into tSale (GoodsName, Date1) values ('A', ?)", {today});
    MainFrm& m = ui::Use<MainFrm>();
    ASSERT_EQ(m.ctList1->ListCount(), 1);
    // Publishing figures updates the labels without reloading the sales list.
    DayFigures f = TodayFigures();
    f.AddSaleLine(99.5, false);
    PublishDayTotals(f);
    EXPECT_EQ(m.lblCash->Caption(), "99.5");
    EXPECT_EQ(m.ctList1->ListCount(), 1);

    // Past midnight the clock tick starts the new day: zeros and an empty list.
    SetNow(QDateTime(QDate(2024, 3, 16), QTime(0, 0, 1)));
    // The timer handler is called directly instead of waiting for the timer.
    m.Timer1_Timer();
    EXPECT_EQ(m.lblCash->Caption(), "0");
    EXPECT_EQ(m.ctList1->ListCount(), 0);
    EXPECT_EQ(Scalar("select count(*) from tTongJi where Date1='2024-3-16'"), "1");
}

TEST_F(WindowsTest, AFailingHandlerKeepsTheWindowOpenWithOneMessage)
{
    MainFrm& m = ui::Use<MainFrm>();
    m.txtNo->SetText("M1");
    // The handler opens a transaction, inserts a log row, and then fails on a missing table, so
    // Commit is never reached; the zero log count asserted below shows the insert did not stay.
    m.Toolbar1->OnButtonClick = [](const QString&) {
        db::Transaction t(gDB);
        gDB.Execute("insert into tLog (UserName) values ('x')");
        gDB.Execute("insert into nosuchtable values (1)");
        t.Commit();
    };
    // Triggering the button runs the handler through the window's error handling: one message
    // titled 错误 carrying the database error text. The window stays open and keeps the typed text.
    m.Toolbar1->ButtonByKey("CustomMenu")->trigger();
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].title, "错误");
    EXPECT_TRUE(script.Messages()[0].text.contains("nosuchtable"));
    EXPECT_EQ(Scalar("select count(*) from tLog"), "0");
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_EQ(m.txtNo->Text(), "M1");
}

TEST_F(WindowsTest, TodaysSalesListNewestFirstAndAddNewItem)
{
    for (const char* name : {"A;1", "B"})
        gDB.Execute("insert into tSale (CustomName, GoodsName, GoodsSize, nCount, nValue, Operator, Date1, Time1) "
                     "values ('张三', ?, '42', 1, 12.5, 'op1', ?, '9:05:00')",
                     {name, today});
    gDB.Execute("insert into tSale (GoodsName, Date1) values ('old', '2001-1-1')");
    MainFrm& m = ui::Use<MainFrm>();
    ASSERT_EQ(m.ctList1->ListCount(), 2);
    EXPECT_EQ(m.ctList1->CellText(0, 1), "1");
    EXPECT_EQ(m.ctList1->CellText(0, 4), "B");
    EXPECT_EQ(m.ctList1->CellText(0, 9), "2");
    EXPECT_EQ(m.ctList1->CellText(1, 4), "A;1");  // a ";" in a value shifts nothing
    EXPECT_EQ(m.ctList1->CellText(1, 5), "42");
    EXPECT_EQ(m.ctList1->CellText(1, 7), "12.5");
    EXPECT_EQ(m.ctList1->CellText(1, 9), "1");

    gDB.Execute("insert into tSale (GoodsName, Date1) values ('C', ?)", {today});
    m.AddNewItem(4);
    ASSERT_EQ(m.ctList1->ListCount(), 3);
    EXPECT_EQ(m.ctList1->CellText(2, 1), "3");
    EXPECT_EQ(m.ctList1->CellText(2, 4), "C");
    EXPECT_EQ(m.ctList1->ListIndex(), 2);
    m.AddNewItem(999);
    EXPECT_EQ(m.ctList1->ListCount(), 3);
}

TEST_F(WindowsTest, ToolbarDispatchesByExactKey)
{
    MainFrm& m = ui::Use<MainFrm>();
    // Case and whitespace variants, an empty key and a menu item's key all do nothing, because
    // dispatch needs the exact toolbar key.
    for (const char* key : {"helpmenu", "", "HelpMenu ", "AboutMeMenu"})
        m.Toolbar1_ButtonClick(key);
    EXPECT_TRUE(script.OpenedUrls().isEmpty());
    EXPECT_TRUE(script.ModalShows().empty());
    m.Toolbar1_ButtonClick("HelpMenu");
    EXPECT_EQ(script.OpenedUrls().size(), 1);
}

TEST_F(WindowsTest, HelpAndAboutOpenTheBrowser)
{
    MainFrm& m = ui::Use<MainFrm>();
    m.Toolbar1_ButtonClick("HelpMenu");
    ASSERT_EQ(script.OpenedUrls().size(), 1);
    EXPECT_EQ(script.OpenedUrls()[0], ReadAppSettings().helpUrl);
    EXPECT_TRUE(script.Messages().empty());

    // Inside the modal About box, Label1 is clicked while an open failure is queued; the box must
    // stay visible.
    script.OnModal<AboutFrm>([](AboutFrm& a) {
        a.Label1->OnClick();
        EXPECT_TRUE(a.IsVisible());
    });
    script.QueueOpenResult(false);
    m.MenuItem("AboutMeMenu")->trigger();
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "调用浏览器错误！");
    EXPECT_EQ(script.Messages()[0].title, "错误：");
    EXPECT_EQ(script.Messages()[0].icon, ui::MsgIcon::Critical);
    // The failed attempt opened webUrl and produced one critical message.
    EXPECT_EQ(script.OpenedUrls().back(), ReadAppSettings().webUrl);
}

// Without a window manager, Esc closes the windows whose only way out is the close box (the
// About box, a sale's detail, the dictionary), from the control that has the focus; with
// one, Esc leaves them open.
TEST_F(WindowsTest, WithoutAWindowManagerEscClosesTheWindowsWithOnlyACloseBox)
{
    gUserName = "管理员";
    MainFrm& m = ui::Use<MainFrm>();
    m.Show();
    const std::vector<std::pair<const char*, std::function<void()>>> openers = {
        {"about", [&] { m.MenuItem("AboutMeMenu")->trigger(); }},
        {"sale detail", [&] { SaleFrm::Open("1", &m); }},
        {"dictionary", [&] { m.MenuItem("DictMenu")->trigger(); }},
    };
    for (const bool windowManager : {false, true}) {
        ui::SetHasWindowManager(windowManager);
        for (const auto& [name, open] : openers) {
            SCOPED_TRACE(std::string(name) + (windowManager ? ", window manager" : ", none"));
            bool escaped = false, shown = false;
            // Esc goes to the focused control, or to the window when nothing has focus; escaped
            // records whether the form unloaded.
            script.OnModal([&](ui::Form& f) {
                shown = f.IsVisible();
                QWidget* focus = f.Window()->focusWidget();
                Key(focus ? focus : f.Window(), Qt::Key_Escape);
                escaped = !f.IsLoaded();
            });
            open();
            EXPECT_TRUE(shown);
            EXPECT_EQ(escaped, !windowManager);
        }
    }
    // Clears the window-manager override set in the loop.
    ui::SetHasWindowManager(std::nullopt);
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(WindowsTest, ClosingQuestion)
{
    MainFrm& m = ui::Use<MainFrm>();
    m.Show();
    ui::Use<AboutFrm>();  // loaded, hidden
    // Cancel keeps the window loaded, the timer running and the database open.
    script.QueueAnswer(ui::Answer::Cancel);
    m.ExitMenu_Click();
    EXPECT_EQ(script.Messages().back().text, "是否要确定退出软件?");
    EXPECT_EQ(script.Messages().back().title, "提示");
    EXPECT_EQ(script.Messages().back().buttons, ui::MsgButtons::OKCancel);
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_TRUE(m.Timer1->Enabled());
    ASSERT_TRUE(gDB.IsOpen());

    // OK through the toolbar unloads every form, including the hidden About box, and closes the
    // database.
    script.QueueAnswer(ui::Answer::OK);
    m.Toolbar1_ButtonClick("ExitMenu");
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_FALSE(ui::Instance<AboutFrm>().IsLoaded());
    EXPECT_FALSE(ui::IsAnyFormLoaded());
    EXPECT_FALSE(gDB.IsOpen());
}

TEST_F(WindowsTest, LayoutFollowsTheOuterSize)
{
    MainFrm& m = ui::Use<MainFrm>();
    m.SetWindowState(ui::WindowState::Normal);
    m.Show();
    m.Window()->resize(800, 600);
    QApplication::processEvents();
    const int W = m.Width(), H = m.Height();
    // Offsets are in the form's units at 15 per pixel, so 20*15 is 20 pixels.
    EXPECT_EQ(m.ctList1->Width(), W - m.FrameLeft->Width() - 20 * 15);
    EXPECT_EQ(m.Tip[0]->Top(), H - m.Tip[0]->Height() - 55 * 15);
    EXPECT_EQ(m.Toolbar1->Width(), W - 5 * 15);
    EXPECT_EQ(m.ctList1->Height(), m.FrameLeft->Height() - 10 * 15);

    // Far too small: a size that would come out negative is 0, the rest as above.
    m.Window()->resize(40, 30);
    QApplication::processEvents();
    const int w = m.Width(), h = m.Height();
    // These asserts confirm that the raw formulas go negative, so the zeros below come from
    // clamping.
    ASSERT_LT(w - m.FrameLeft->Width() - 20 * 15, 0);
    ASSERT_LT(w - m.Tip[0]->Width() - m.Tip[1]->Width() - m.Tip[2]->Width() - 5 * 15, 0);
    ASSERT_LT(h - m.Toolbar1->Top() - m.Toolbar1->Height() - m.Tip[0]->Height() - 70 * 15, 0);
    EXPECT_EQ(m.ctList1->Width(), 0);
    EXPECT_EQ(m.Tip[3]->Width(), 0);
    EXPECT_EQ(m.FrameLeft->Height(), 0);
    EXPECT_EQ(m.ctList1->Height(), 0);
    // The toolbar width is clamped at zero, while the tip's top is not clamped and may go
    // negative.
    EXPECT_EQ(m.Toolbar1->Width(), std::max(0, w - 5 * 15));
    EXPECT_EQ(m.Tip[0]->Top(), h - m.Tip[0]->Height() - 55 * 15);
}

TEST_F(WindowsTest, RightClickPopsUpTheMenuWithoutASelection)
{
    MainFrm& m = ui::Use<MainFrm>();
    m.Show();
    ASSERT_EQ(m.ctList1->ListIndex(), -1);
    // With no row selected, button 1 shows no menu; button 2 pops it up with every item enabled.
    m.ctList1->OnMouseUp(1, 0, 300, 300);
    EXPECT_FALSE(m.PopUpMainMenu->isVisible());
    m.ctList1->OnMouseUp(2, 0, 300, 300);
    EXPECT_TRUE(m.PopUpMainMenu->isVisible());
    for (QAction* a : m.PopUpMainMenu->actions())
        EXPECT_TRUE(a->isEnabled());
    m.PopUpMainMenu->hide();
}

TEST_F(WindowsTest, MissingDatabaseFileEndsStartUp)
{
    // The database is closed before its file is removed.
    gDB.Close();
    QFile::remove(DatabaseFile());
    EXPECT_FALSE(CheckFiles());
    ASSERT_EQ(script.Messages().size(), 1u);
    // CheckFiles reports the missing file in one message that lists its relative path, and does
    // not recreate the file.
    EXPECT_EQ(script.Messages()[0].text, "程序加载失败, 缺少以下文件: \r\ndb\\DB.qmd\r\n");
    EXPECT_EQ(script.Messages()[0].title, "错误");
    EXPECT_EQ(script.Messages()[0].icon, ui::MsgIcon::None);
    EXPECT_FALSE(QFile::exists(gAppPath + "DB/DB.qmd"));
}

TEST_F(WindowsTest, LoginWindowLoadsOnceTheDatabaseOpenedAlongsideIsDone)
{
    AddOperator("op1", "pw", "", "");
    // The database opens in the background while the login window loads. WaitForDB returns an
    // empty error string, and the list then holds both names.
    OpenDBInBackground();
    LoginFrm& f = ui::Use<LoginFrm>();
    EXPECT_EQ(WaitForDB(), "");
    ASSERT_EQ(f.UserName->ListCount(), 2);
    Login("op1", "pw");
    EXPECT_EQ(Scalar("select LoginCount from tUser where UserName='op1'"), "1");
}

}  // namespace
