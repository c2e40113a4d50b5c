// Form lifecycle, modal shows through the scripted interaction, default and cancel buttons,
// twips geometry and resize.
#include "support/ScriptedInteraction.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <stdexcept>

namespace {

// Runs pending deleteLater deletions now, so QPointer checks see destroyed windows at once.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class UiFixture : public ::testing::Test {
protected:
    // Instance returns one object per form class, so loaded forms and fields such as keep would
    // otherwise carry over into the next test. Unloading everything and flushing deletes gives
    // each test a clean start.
    void TearDown() override
    {
        ui::UnloadAll();
        FlushDeletes();
    }
    // While it exists, ui::UI() returns this object. It answers message boxes and modal shows from
    // queues instead of waiting for a user.
    ui::ScriptedInteraction script;
};

class CountingFrm : public ui::Form {
public:
    int builds = 0, loads = 0, unloadAsks = 0;
    bool keep = false;     // Form_Unload cancels
    QString note;          // a public variable
    ui::TextBox* txtName = nullptr;

protected:
    // Runs on each load, so every load creates fresh widgets. Two loads raise builds by two.
    void Build() override
    {
        ++builds;
        SetCaption("Counting");
        SetBorder(ui::Border::FixedSingle);
        SetClientSizeTwips(3000, 2000);
        txtName = new ui::TextBox(Client(), "txtName", "", 120, 120, 1500, 300);
    }
    // Runs before the window is shown, which the visibility check confirms.
    void Form_Load() override
    {
        ++loads;
        EXPECT_FALSE(IsVisible());
    }
    void Form_Unload(bool& cancel) override
    {
        ++unloadAsks;
        cancel = keep;
    }
    // Clears the pointer because the widgets it refers to are deleted once the form unloads.
    void Form_Unloaded() override { txtName = nullptr; }
};

TEST_F(UiFixture, OneInstanceLoadedHiddenOnTouchAndFreshAfterUnload)
{
    // Instance returns the same object on every call without loading it. Setting a plain member
    // such as note does not load it either.
    CountingFrm& f = ui::Instance<CountingFrm>();
    EXPECT_EQ(&f, &ui::Instance<CountingFrm>());
    f.keep = false;
    const int builds = f.builds, loads = f.loads;
    f.note = "kept";  // a public variable does not load the form
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(f.builds, builds);

    // Use loads the form, running Build and Form_Load, but leaves it hidden.
    EXPECT_EQ(&ui::Use<CountingFrm>(), &f);
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_FALSE(f.IsVisible());
    ui::Use<CountingFrm>().txtName->setText("typed");
    EXPECT_EQ(f.loads, loads + 1);
    EXPECT_EQ(f.txtName->objectName(), "txtName");
    EXPECT_EQ(f.Window()->findChild<ui::TextBox*>("txtName"), f.txtName);

    QPointer<QWidget> window = f.Window();
    QPointer<QWidget> box = f.txtName;
    // Unload returns true when nothing cancels it. The window and its text box disappear once
    // deferred deletes are flushed, but plain members such as note survive.
    EXPECT_TRUE(f.Unload());
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(f.txtName, nullptr);
    FlushDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(f.note, "kept");

    // Using the form again builds a new, empty text box and runs Form_Load a second time.
    EXPECT_EQ(ui::Use<CountingFrm>().txtName->text(), "");
    EXPECT_EQ(f.loads, loads + 2);
    EXPECT_EQ(f.builds, builds + 2);
}

// A load that fails (a database read or write throwing) leaves no hidden, half-built window
// loaded: the program would go on with no window to show and no reason to end.
class FailingFrm : public ui::Form {
public:
    bool fail = true;
    int unloadAsks = 0, unloaded = 0;

protected:
    // The text box belongs to Client(), so no pointer is kept for it.
    void Build() override { new ui::TextBox(Client(), "txtName", "", 120, 120, 1500, 300); }
    void Form_Load() override
    {
        if (fail)
            throw std::runtime_error("disk I/O error");
    }
    void Form_Unload(bool&) override { ++unloadAsks; }
    void Form_Unloaded() override { ++unloaded; }
};

TEST_F(UiFixture, AFormWhoseLoadFailsIsNotLeftLoaded)
{
    FailingFrm& f = ui::Instance<FailingFrm>();
    // Show passes on the exception from Form_Load.
    EXPECT_THROW(f.Show(), std::runtime_error);
    EXPECT_FALSE(f.IsLoaded());
    // Form_Unloaded still runs once, so per-load cleanup happens even though Form_Unload is
    // skipped.
    EXPECT_EQ(f.unloadAsks, 0);  // it never finished loading: nothing to ask
    EXPECT_EQ(f.unloaded, 1);
    f.fail = false;
    // Once Form_Load stops throwing, the same instance loads and shows normally.
    f.Show();
    EXPECT_TRUE(f.IsVisible());
}

TEST_F(UiFixture, UnloadCanBeCancelledAlsoFromTheCloseBox)
{
    CountingFrm& f = ui::Instance<CountingFrm>();
    f.Show();
    EXPECT_TRUE(f.IsVisible());
    int asked = f.unloadAsks;
    f.keep = true;
    // Unload returns false when cancelled, and the close box goes through the same question, so
    // two questions are counted while the window stays visible.
    EXPECT_FALSE(f.Unload());
    f.Window()->close();
    EXPECT_TRUE(f.IsVisible());
    EXPECT_EQ(f.unloadAsks, asked + 2);

    f.keep = false;
    // With keep cleared, the close box unloads the form, which makes the third question.
    f.Window()->close();
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(f.unloadAsks, asked + 3);
}

// A main window that asks before closing and then closes every window.
class AskingFrm : public ui::Form {
public:
    ui::Timer* Timer1 = nullptr;

protected:
    void Build() override { Timer1 = new ui::Timer(Window(), "Timer1", 1000, true); }
    // Cancel in the message box keeps every form. OK stops the timer and then unloads every form.
    void Form_Unload(bool& cancel) override
    {
        if (ui::UI().MsgBox("Quit?", "Note", ui::MsgButtons::OKCancel, ui::MsgIcon::None) !=
            ui::Answer::OK) {
            cancel = true;
            return;
        }
        Timer1->SetEnabled(false);
        ui::UnloadAll();
    }
    void Form_Unloaded() override { Timer1 = nullptr; }
};

TEST_F(UiFixture, ClosingQuestionThenUnloadAllIgnoresOtherCancels)
{
    AskingFrm& main = ui::Instance<AskingFrm>();
    main.Show();
    CountingFrm& other = ui::Use<CountingFrm>();  // loaded, hidden
    // The other form would refuse its own unload.
    other.keep = true;
    int asked = other.unloadAsks;

    // The first close receives Cancel, so the main window, its running timer and the other form
    // all stay.
    script.QueueAnswer(ui::Answer::Cancel);
    main.Window()->close();
    EXPECT_TRUE(main.IsVisible());
    EXPECT_TRUE(main.Timer1->isActive());
    EXPECT_TRUE(other.IsLoaded());

    // The second close receives OK. UnloadAll still asks the other form once but ignores its
    // cancel.
    script.QueueAnswer(ui::Answer::OK);
    main.Window()->close();
    EXPECT_FALSE(main.IsLoaded());
    EXPECT_FALSE(other.IsLoaded());
    EXPECT_EQ(other.unloadAsks, asked + 1);
    EXPECT_FALSE(ui::IsAnyFormLoaded());
    // Reset because the instance is shared with later tests.
    other.keep = false;
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages().back().text, "Quit?");
    EXPECT_EQ(script.Messages().back().buttons, ui::MsgButtons::OKCancel);
    EXPECT_EQ(script.Messages().back().answer, ui::Answer::OK);
}

// ---- modal nesting

std::vector<std::string> trail;

class DetailFrm : public ui::Form {
protected:
    void Build() override
    {
        // The detail window is placed centred on the form that owns it.
        SetStartPos(ui::StartPos::CenterOwner);
        SetClientSizeTwips(3000, 1500);
    }
};

class ListFrm : public ui::Form {
public:
    ui::Button* cmdDetail = nullptr;
    ui::Button* cmdExit = nullptr;

protected:
    void Build() override
    {
        SetClientSizeTwips(4500, 3000);
        Window()->move(10, 20);
        cmdDetail = new ui::Button(Client(), "cmdDetail", "Detail");
        // Shows the detail window modally with this form as owner and records entries before and
        // after.
        cmdDetail->OnClick = [this] {
            trail.push_back("detail");
            ui::Instance<DetailFrm>().ShowModal(this);
            trail.push_back("detail closed");
        };
        cmdExit = new ui::Button(Client(), "cmdExit", "Exit");
        // Unloading is this window's way out of its modal show.
        cmdExit->OnClick = [this] { Unload(); };
    }
};

class HubFrm : public ui::Form {
public:
    ui::Button* cmdList = nullptr;

protected:
    void Build() override
    {
        cmdList = new ui::Button(Client(), "cmdList", "List");
        // Shows the list window modally and records entries around the call.
        cmdList->OnClick = [this] {
            trail.push_back("list");
            ui::Instance<ListFrm>().ShowModal(this);
            trail.push_back("list closed");
        };
    }
};

TEST_F(UiFixture, ModalWindowsNestThroughScriptedCallbacks)
{
    trail.clear();
    HubFrm& hub = ui::Instance<HubFrm>();
    hub.Show();
    // Under the scripted interaction, each ShowModal runs the callback queued for that form's
    // class. The list's callback clicks Detail, which nests the detail callback inside it.
    script.OnModal<ListFrm>([](ListFrm& list) {
        EXPECT_TRUE(list.IsVisible());
        list.cmdDetail->click();
        EXPECT_TRUE(list.IsVisible());
        list.cmdExit->click();
    });
    script.OnModal<DetailFrm>([](DetailFrm& detail) {
        EXPECT_TRUE(detail.IsVisible());
        EXPECT_TRUE(ui::Instance<ListFrm>().IsVisible());
        QPoint ownerCentre = ui::Instance<ListFrm>().Window()->frameGeometry().center();
        // CenterOwner puts the centre of the detail window within 2 pixels of the list's centre.
        EXPECT_LE((detail.Window()->frameGeometry().center() - ownerCentre).manhattanLength(), 2);
        trail.push_back("in detail");
    });
    hub.cmdList->click();

    // The order shows each modal show returning only after its callback, with the inner one
    // finishing first.
    EXPECT_EQ(trail, (std::vector<std::string>{"list", "detail", "in detail", "detail closed",
                                               "list closed"}));
    EXPECT_EQ(script.ModalShows(),
              (std::vector<ui::Form*>{&ui::Instance<ListFrm>(), &ui::Instance<DetailFrm>()}));
    EXPECT_FALSE(ui::Instance<ListFrm>().IsLoaded());   // unloaded by its exit button
    // After its callback the detail form is left loaded but hidden, while the list was unloaded by
    // cmdExit.
    EXPECT_TRUE(ui::Instance<DetailFrm>().IsLoaded());  // hidden after its callback
    EXPECT_FALSE(ui::Instance<DetailFrm>().IsVisible());
    EXPECT_EQ(script.Pending(), 0);

    // No callback queued: recorded, shown and hidden again.
    ui::Instance<DetailFrm>().ShowModal();
    EXPECT_EQ(script.ModalShows().size(), 3u);
    EXPECT_FALSE(ui::Instance<DetailFrm>().IsVisible());

    // A callback for another form class is a test fault.
    script.OnModal<ListFrm>([](ListFrm&) {});
    // A callback queued for ListFrm does not match the DetailFrm being shown, so logic_error is
    // thrown.
    EXPECT_THROW(ui::Instance<DetailFrm>().ShowModal(), std::logic_error);
}

TEST_F(UiFixture, QtModalShowNestsEventLoopsAndReturnsWhenHiddenOrUnloaded)
{
    // QtInteraction runs a real nested event loop for each modal show.
    ui::QtInteraction qt;
    trail.clear();
    // A zero-delay timer runs this lambda inside the outer loop. It posts the detail form's Unload
    // to run inside the inner loop, which ends the inner show, and then hides the list to end the
    // outer show.
    QTimer::singleShot(0, [&] {
        QWidget* w = ui::Instance<ListFrm>().Window();
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        QTimer::singleShot(0, [] { ui::Instance<DetailFrm>().Unload(); });
        qt.ShowModal(ui::Instance<DetailFrm>(), &ui::Instance<ListFrm>());
        trail.push_back("inner returned");
        ui::Instance<ListFrm>().Hide();
    });
    qt.ShowModal(ui::Instance<ListFrm>(), nullptr);
    trail.push_back("outer returned");
    EXPECT_EQ(trail, (std::vector<std::string>{"inner returned", "outer returned"}));
    // Hiding ends a modal show without unloading the form, whereas the detail form was unloaded.
    EXPECT_TRUE(ui::Instance<ListFrm>().IsLoaded());
    EXPECT_FALSE(ui::Instance<DetailFrm>().IsLoaded());
}

TEST(ScriptedInteraction, MessageBoxesFollowTheQueueAndLogEverything)
{
    {
        ui::ScriptedInteraction script;
        // Creating the scripted interaction makes it the one that ui::UI() returns.
        EXPECT_EQ(&ui::UI(), &script);
        auto& ui = ui::UI();
        // A box that offers only OK is answered OK without a queued answer.
        EXPECT_EQ(ui.MsgBox("done", "ok", ui::MsgButtons::OK, ui::MsgIcon::Information),
                  ui::Answer::OK);
        // A box that asks a question throws when no answer is queued, and also when the queued
        // answer is not among its buttons.
        EXPECT_THROW(ui.MsgBox("sure?", "q", ui::MsgButtons::YesNo, ui::MsgIcon::Question),
                     std::logic_error);
        script.QueueAnswer(ui::Answer::OK);
        EXPECT_THROW(ui.MsgBox("sure?", "q", ui::MsgButtons::YesNo, ui::MsgIcon::Question),
                     std::logic_error);  // OK is not offered
        script.QueueAnswer(ui::Answer::No);
        EXPECT_EQ(ui.MsgBox("again?", "q", ui::MsgButtons::YesNoCancel, ui::MsgIcon::None),
                  ui::Answer::No);
        // All four boxes are logged, including the two that threw.
        ASSERT_EQ(script.Messages().size(), 4u);
        EXPECT_EQ(script.Messages().front().title, "ok");
        EXPECT_EQ(script.Messages().front().icon, ui::MsgIcon::Information);
        EXPECT_EQ(script.Messages().back().text, "again?");

        script.QueueInput("typed");
        script.QueueFolder("/tmp/backup");
        script.QueueFile("");
        script.QueueOpenResult(false);
        // Each call takes the next answer from its own queue. The queued false goes to OpenUrl, so
        // OpenFile, with nothing queued, reports true.
        EXPECT_EQ(ui.InputBox("Amount", "t", "0"), "typed");
        EXPECT_EQ(ui.ChooseFolder("t", "/home"), "/tmp/backup");
        EXPECT_EQ(ui.ChooseOpenFile("t", "All (*)"), "");
        EXPECT_FALSE(ui.OpenUrl("http://example.com/help"));
        EXPECT_TRUE(ui.OpenFile("/tmp/a.jpg"));
        // An input box with an empty queue throws, yet its prompt is still recorded.
        EXPECT_THROW(ui.InputBox("More", "t", ""), std::logic_error);
        EXPECT_EQ(script.Prompts(), (QStringList{"Amount", "More"}));
        EXPECT_EQ(script.OpenedUrls(), QStringList{"http://example.com/help"});
        EXPECT_EQ(script.OpenedFiles(), QStringList{"/tmp/a.jpg"});
        EXPECT_EQ(script.FolderStarts(), QStringList{"/home"});
        EXPECT_EQ(script.Pending(), 0);
    }
    // Once the scripted interaction is destroyed, ui::UI() returns to QtInteraction.
    EXPECT_NE(dynamic_cast<ui::QtInteraction*>(&ui::UI()), nullptr);
}

// Qt's own dialogs and the boxes' context menus speak Chinese.
TEST(QtTexts, StandardDialogsAndMenusInChinese)
{
    // Returns a translator that is already installed, and the test owns it.
    QTranslator* qt = ui::LoadQtTranslations();
    ASSERT_NE(qt, nullptr);
    const std::tuple<const char*, const char*, const char*> texts[] = {
        {"QFileDialog", "Look in:", "查找范围："}, {"QFileDialog", "&Choose", "选择(&C)"},
        {"QFileDialog", "File &name:", "文件名称(&N)："}, {"QPlatformTheme", "Cancel", "取消"},
        {"QLineEdit", "&Undo", "撤消(&U)"}, {"QLineEdit", "&Copy", "复制(&C)"}, {"QLineEdit", "&Paste", "粘贴(&P)"},
    };
    for (const auto& [context, source, chinese] : texts)
        EXPECT_EQ(QCoreApplication::translate(context, source), QString::fromUtf8(chinese)) << source;
    // Removed from the application before deletion, so no deleted translator stays installed.
    QCoreApplication::removeTranslator(qt);
    delete qt;
}

// ---- default and cancel buttons

class KeysFrm : public ui::Form {
public:
    ui::TextBox* txtA = nullptr;
    ui::TextBox* txtB = nullptr;
    ui::ComboBox* comList = nullptr;
    ui::ComboBox* comEdit = nullptr;
    ui::Button* cmdOk = nullptr;
    ui::Button* cmdOther = nullptr;
    ui::Button* cmdExit = nullptr;
    int ok = 0, other = 0, exit = 0;

protected:
    void Build() override
    {
        SetClientSizeTwips(4000, 3000);
        txtA = new ui::TextBox(Client(), "txtA", "", 120, 120, 1500, 300);
        txtB = new ui::TextBox(Client(), "txtB", "", 120, 540, 1500, 300);
        comList = new ui::ComboBox(Client(), "comList", ui::ComboStyle::DropDownList, 120, 960,
                                   1500);
        comList->AddItem("one");
        comEdit = new ui::ComboBox(Client(), "comEdit", ui::ComboStyle::DropDownCombo, 120,
                                   1300, 1500);
        comEdit->AddItem("one");
        cmdOk = new ui::Button(Client(), "cmdOk", "OK", 120, 1500, 900, 400);
        cmdOther = new ui::Button(Client(), "cmdOther", "Other", 1200, 1500, 900, 400);
        cmdExit = new ui::Button(Client(), "cmdExit", "Exit", 2400, 1500, 900, 400);
        cmdOk->OnClick = [this] { ++ok; };
        cmdOther->OnClick = [this] { ++other; };
        cmdExit->OnClick = [this] { ++exit; };
    }
};

TEST_F(UiFixture, EnterAndEscRunTheDesignedButtonsOnly)
{
    struct Case {
        const char* name;
        bool hasDefault, hasCancel, defaultEnabled;
        Qt::Key key;
        int ok, exit;
    } cases[] = {
        {"enter runs default", true, true, true, Qt::Key_Return, 1, 0},
        {"keypad enter runs default", true, false, true, Qt::Key_Enter, 1, 0},
        {"enter without default", false, true, true, Qt::Key_Return, 0, 0},
        {"enter with disabled default", true, true, false, Qt::Key_Return, 0, 0},
        {"esc runs cancel", true, true, true, Qt::Key_Escape, 0, 1},
        {"esc without cancel", true, false, true, Qt::Key_Escape, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case unloaded the form, so Use builds it again with fresh widgets.
        KeysFrm& f = ui::Use<KeysFrm>();
        f.other = 0;
        f.SetDefaultButton(c.hasDefault ? f.cmdOk : nullptr);
        f.SetCancelButton(c.hasCancel ? f.cmdExit : nullptr);
        f.cmdOk->setEnabled(c.defaultEnabled);
        f.Show();
        // The key goes to a text box, a button that is not the default, and both kinds of combo.
        // Only the designed default or cancel button may respond.
        for (QWidget* target : std::initializer_list<QWidget*>{f.txtA, f.cmdOther, f.comList,
                                                               f.comEdit}) {
            // Counters reset for each target, so each expected value applies to a single key
            // press.
            f.ok = f.exit = 0;
            QTest::keyClick(target, c.key);
            EXPECT_EQ(f.ok, c.ok) << target->objectName().toStdString();
            EXPECT_EQ(f.exit, c.exit) << target->objectName().toStdString();
            EXPECT_EQ(f.other, 0);
        }
        EXPECT_TRUE(f.IsVisible());  // Esc never closes the window by itself
        f.Unload();
    }
}

// A window whose only way out is its close box, with a text box, a list and a button.
class CloseBoxFrm : public ui::Form {
public:
    bool closeBoxOnly = true;
    bool keep = false;  // Form_Unload cancels
    int unloadAsks = 0;
    ui::TextBox* txtA = nullptr;
    ui::ListControl* ctList1 = nullptr;
    ui::Button* cmdDo = nullptr;

protected:
    void Build() override
    {
        SetClientSizeTwips(4000, 3000);
        // Read during Build, so closeBoxOnly has to be set before the form loads.
        if (closeBoxOnly)
            SetCloseBoxOnly();
        txtA = new ui::TextBox(Client(), "txtA", "", 120, 120, 1500, 300);
        ctList1 = new ui::ListControl(Client(), "ctList1", 120, 540, 3000, 1200);
        ctList1->SetColumns({{"No", 30}, {"Name", 75}});
        ctList1->AddItem("1;a");
        cmdDo = new ui::Button(Client(), "cmdDo", "Do", 120, 1900, 900, 400);
    }
    void Form_Unload(bool& cancel) override
    {
        ++unloadAsks;
        cancel = keep;
    }
    // The comma operator clears all three pointers in a single statement.
    void Form_Unloaded() override { txtA = nullptr, ctList1 = nullptr, cmdDo = nullptr; }
};

// Where no window manager draws the close box, Esc does what it does in a window whose only
// way out it is, wherever the focus is: the unload is asked and may be refused. With a
// window manager, or in a window that has another way out, Esc does nothing by itself.
TEST_F(UiFixture, WithoutAWindowManagerEscStandsForTheCloseBox)
{
    struct Case {
        const char* name;
        bool windowManager, closeBoxOnly, keep;
        bool closed;
    } cases[] = {
        {"no window manager", false, true, false, true},
        {"no window manager, unload refused", false, true, true, false},
        {"window manager", true, true, false, false},
        {"no window manager, another way out", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overrides the detection of a window manager. The nullopt at the end restores it for
        // other tests.
        ui::SetHasWindowManager(c.windowManager);
        for (const char* target : {"txtA", "ctList1", "cmdDo", "window"}) {
            SCOPED_TRACE(target);
            // The fields are set before Show loads the form, because Build reads closeBoxOnly.
            CloseBoxFrm& f = ui::Instance<CloseBoxFrm>();
            f.closeBoxOnly = c.closeBoxOnly;
            f.keep = c.keep;
            f.unloadAsks = 0;
            f.Show();
            // "window" stands for the window itself. Any other name is looked up among the
            // window's children.
            QWidget* w = std::string(target) == "window" ? f.Window()
                                                         : f.Window()->findChild<QWidget*>(target);
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, Qt::Key_Escape);
            EXPECT_EQ(f.IsLoaded(), !c.closed);
            // Form_Unload is asked only in the close-box-only case without a window manager, and
            // only then may it refuse.
            EXPECT_EQ(f.unloadAsks, c.closeBoxOnly && !c.windowManager ? 1 : 0);
            // Cleared so that the closing Unload always succeeds.
            f.keep = false;
            f.Unload();
        }
    }
    ui::SetHasWindowManager(std::nullopt);
}

TEST_F(UiFixture, DefaultButtonFollowsTheFocus)
{
    KeysFrm& f = ui::Use<KeysFrm>();
    f.ok = f.other = 0;
    f.SetDefaultButton(f.cmdOk);
    // The default button is switched by handlers: focus entering txtB picks cmdOther, and a change
    // in txtA picks cmdOk.
    f.txtB->OnGotFocus = [&f] { f.SetDefaultButton(f.cmdOther); };
    f.txtA->OnChange = [&f] { f.SetDefaultButton(f.cmdOk); };
    f.Show();
    QApplication::setActiveWindow(f.Window());
    // Focus events only fire in an active window, so the test waits for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.Window()));

    f.txtB->setFocus();
    EXPECT_EQ(f.DefaultButton(), f.cmdOther);
    QTest::keyClick(f.txtB, Qt::Key_Return);
    EXPECT_EQ(f.other, 1);
    EXPECT_EQ(f.ok, 0);

    f.txtA->setFocus();
    QTest::keyClicks(f.txtA, "7");
    EXPECT_EQ(f.DefaultButton(), f.cmdOk);
    // Sent to the window handle, so the Return reaches the form through the window and not through
    // a chosen widget.
    QTest::keyClick(f.Window()->windowHandle(), Qt::Key_Return);  // as the platform delivers it
    EXPECT_EQ(f.ok, 1);
    EXPECT_EQ(f.other, 1);
}

// ---- geometry and resize

class SizedFrm : public ui::Form {
public:
    struct Seen {
        int width, height;
        ui::WindowState state;
    };
    // Each Form_Resize records the outer size in twips and the window state.
    std::vector<Seen> seen;
    bool maximized = false;
    bool withMenu = false;
    bool frameless = false;  // as where no window manager frames the windows
    ui::Border border = ui::Border::Sizable;

protected:
    void Build() override
    {
        SetBorder(border);
        if (frameless)
            Window()->setWindowFlags((Window()->windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
        SetClientSizeTwips(6000, 4500);
        SetStartPos(ui::StartPos::CenterScreen);
        if (withMenu)
            ui::AddMenu(MenuBar(), "FileMenu", "File");
        if (maximized)
            SetWindowState(ui::WindowState::Maximized);
    }
    void Form_Resize() override { seen.push_back({Width(), Height(), State()}); }
};

TEST_F(UiFixture, GeometryInTwipsWithOuterSizeAndClamping)
{
    // At 96 dpi, 1440 twips per inch divided by 96 pixels gives 15 twips per pixel.
    EXPECT_EQ(ui::TwipsPerPixelX(), 15);  // offscreen screens are 96 dpi
    EXPECT_EQ(ui::TwipsPerPixelY(), 15);

    SizedFrm& f = ui::Instance<SizedFrm>();
    f.withMenu = true;
    f.maximized = false;
    f.Show();
    // Worked: a client of 6000 by 4500 twips divided by 15 gives 400 by 300 pixels.
    EXPECT_EQ(f.Client()->size(), QSize(400, 300));
    // Width and Height report the outer frame in twips, so they include the border and, for
    // Height, the menu bar.
    EXPECT_EQ(f.Width(), f.Window()->frameGeometry().width() * 15);
    EXPECT_GE(f.Width(), 6000);
    EXPECT_GT(f.Height(), 4500);  // menu bar included
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(f.Window()->frameGeometry().center().x(), screen.center().x(), 1);

    ASSERT_FALSE(f.seen.empty());
    f.seen.clear();
    // A resize by code fires Form_Resize with the window state Normal.
    f.Window()->resize(500, 350);
    ASSERT_FALSE(f.seen.empty());
    EXPECT_EQ(f.seen.back().width, f.Window()->frameGeometry().width() * 15);
    EXPECT_EQ(f.seen.back().state, ui::WindowState::Normal);

    f.Window()->showMinimized();
    ASSERT_FALSE(f.seen.empty());
    EXPECT_EQ(f.seen.back().state, ui::WindowState::Minimized);

    // A negative client size is accepted without an error.
    f.SetClientSizeTwips(-100, -5);  // nothing fails
    auto* label = new ui::Label(f.Client(), "Label1", "x", 120, 240, 1815, 305);
    EXPECT_EQ(label->Left(), 120);
    EXPECT_EQ(label->Top(), 240);
    EXPECT_EQ(label->Width(), 1815);
    // Worked: 305 twips is 20.3 pixels, which rounds down to 20, and 20 × 15 gives 300. 1815 twips
    // is exactly 121 pixels, so the width is unchanged.
    EXPECT_EQ(label->Height(), 300);  // whole pixels
    // Negative widths and heights become 0, while a negative Left is kept as given.
    label->SetWidth(-30);
    label->SetHeight(-1);
    EXPECT_EQ(label->Width(), 0);
    EXPECT_EQ(label->Height(), 0);
    label->Move(-150, 30, -1, 450);
    EXPECT_EQ(label->Left(), -150);
    EXPECT_EQ(label->Width(), 0);
    EXPECT_EQ(label->Height(), 450);
}

TEST_F(UiFixture, MaximisedAtFirstShowAndBorderStyles)
{
    SizedFrm& f = ui::Instance<SizedFrm>();
    f.withMenu = false;
    f.maximized = true;
    // The Maximized state set in Build is already in effect at the first show, and the last resize
    // seen reports it too.
    f.Show();
    EXPECT_EQ(f.State(), ui::WindowState::Maximized);
    EXPECT_EQ(f.seen.back().state, ui::WindowState::Maximized);
    f.Unload();

    f.maximized = false;
    struct Case {
        ui::Border border;
        bool tool, fixed;
    } cases[] = {{ui::Border::FixedSingle, false, true},
                 {ui::Border::Sizable, false, false},
                 {ui::Border::FixedToolWindow, true, true},
                 {ui::Border::SizableToolWindow, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.border));
        f.border = c.border;
        f.Show();
        QWidget* w = f.Window();
        Qt::WindowFlags flags = w->windowFlags();
        // Tool-window borders set Qt::Tool. Fixed borders make the minimum and maximum sizes equal
        // and drop the minimize and maximize hints.
        EXPECT_EQ(flags.testFlag(Qt::Tool), c.tool);  // no taskbar button
        EXPECT_EQ(w->minimumSize() == w->maximumSize(), c.fixed);
        if (c.fixed) {
            EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        }
        // The border style never changes the designed client size.
        EXPECT_EQ(f.Client()->size(), QSize(400, 300));
        f.Unload();
    }
    f.border = ui::Border::Sizable;
}

// Without a frame, the outer size counts the frame a window manager would give the
// border, so layouts that allow for a frame fill the window.
TEST_F(UiFixture, AnUnframedWindowCountsTheFrameItWouldHave)
{
    SizedFrm& f = ui::Instance<SizedFrm>();
    f.frameless = true;
    struct Case {
        ui::Border border;
        bool menu;
        int frameW, frameH;
    } cases[] = {{ui::Border::Sizable, true, 8, 38},
                 {ui::Border::FixedSingle, false, 6, 36},
                 {ui::Border::FixedToolWindow, false, 6, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.border));
        f.border = c.border;
        f.withMenu = c.menu;
        f.Show();
        const int menuH = c.menu ? f.MenuBar()->height() : 0;
        // Without a frame, frameGeometry equals geometry, so any frame in Width and Height has
        // been added by the form itself.
        ASSERT_EQ(f.Window()->frameGeometry(), f.Window()->geometry());
        // Worked: for Sizable, 400 plus 8 gives 408 pixels, and 408 × 15 gives 6120 twips.
        EXPECT_EQ(f.Width(), (400 + c.frameW) * 15);
        EXPECT_EQ(f.Height(), (300 + menuH + c.frameH) * 15);
        // 1500 by 750 twips is 100 by 50 pixels, so the client grows to 500 by 350.
        f.SetOuterSizeTwips(f.Width() + 1500, f.Height() + 750);
        EXPECT_EQ(f.Client()->size(), QSize(500, 350));
        f.Unload();
    }
    f.frameless = false;
    f.withMenu = false;
    f.border = ui::Border::Sizable;
}

TEST_F(UiFixture, PopupMenuAppearsAtClientTwips)
{
    SizedFrm& f = ui::Instance<SizedFrm>();
    f.withMenu = true;
    f.maximized = false;
    f.Show();
    // The popup gets an object name under the window, so findChild locates it.
    QMenu* popup = f.AddPopupMenu("PopUpMainMenu");
    int chosen = 0;
    ui::AddMenuItem(popup, "PopupDetailMenu", "Detail", [&] { ++chosen; });
    ui::AddMenuSeparator(popup, "line");
    EXPECT_EQ(f.Window()->findChild<QMenu*>("PopUpMainMenu"), popup);

    // Worked: 1500 and 750 twips are 100 and 50 pixels, measured from the client area's top-left
    // corner.
    f.PopupMenu(popup, 1500, 750);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos(), f.Client()->mapToGlobal(QPoint(100, 50)));
    // The item is found by its object name, and triggering it runs its handler.
    f.Window()->findChild<QAction*>("PopupDetailMenu")->trigger();
    EXPECT_EQ(chosen, 1);
    popup->hide();
}

} // namespace

namespace {

class TabOrderFrm : public ui::Form {
public:
    ui::Button* cmdExit = nullptr;
    ui::TextBox* txtFirst = nullptr;

protected:
    void Build() override
    {
        SetClientSizeTwips(3000, 2000);
        // Created before the text box, so creation order alone would put it first.
        cmdExit = new ui::Button(Client(), "cmdExit", "退出", 120, 1200, 900, 400);  // created first
        txtFirst = new ui::TextBox(Client(), "txtFirst", "", 120, 120, 1500, 300);
        // The tab order puts txtFirst first, and the window opens with the focus on it.
        ui::SetTabOrder({txtFirst, cmdExit});
    }
};

TEST_F(UiFixture, AWindowOpensWithTheFocusOnTheFirstOfItsTabOrder)
{
    TabOrderFrm& f = ui::Use<TabOrderFrm>();
    f.Show();
    QApplication::setActiveWindow(f.Window());
    QApplication::processEvents();
    // On failure, the message names the widget that holds the focus, or "none".
    EXPECT_EQ(QApplication::focusWidget(), f.txtFirst) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    f.Unload();
}

}  // namespace
