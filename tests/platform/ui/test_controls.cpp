// Controls: combo boxes, option buttons, text boxes, labels, timers, fonts and colours.
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

namespace {

// A bare shown window to put controls on.
struct Host : ::testing::Test {
    // The window is shown and made active so that focus and key events reach the controls placed
    // on it.
    Host()
    {
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    QWidget window;
};

using ComboTest = Host;

TEST_F(ComboTest, EditableComboKeepsTypedTextAndNeverInsertsIt)
{
    ui::ComboBox combo(&window, "comBrand", ui::ComboStyle::DropDownCombo, 0, 0, 1800);
    combo.AddItem("ABC");
    combo.AddItem("Def");
    EXPECT_EQ(combo.ListIndex(), -1);  // adding items selects nothing
    EXPECT_EQ(combo.Text(), "");
    int changes = 0;
    // OnChange fires once for each accepted edit.
    combo.OnChange = [&] { ++changes; };

    combo.setFocus();
    // Worked count: three typed characters give three changes. Return and the loss of focus add
    // none, and the list keeps its 2 items.
    QTest::keyClicks(&combo, "abc");
    QTest::keyClick(&combo, Qt::Key_Return);
    combo.clearFocus();  // editing finished
    EXPECT_EQ(combo.Text(), "abc");
    EXPECT_EQ(combo.ListCount(), 2);
    EXPECT_EQ(changes, 3);

    // Setting the text of an editable combo adds no list item either.
    combo.SetText("new brand");
    EXPECT_EQ(combo.Text(), "new brand");
    EXPECT_EQ(combo.ListCount(), 2);
}

TEST_F(ComboTest, ChoosingFromCodeRunsTheClickHandlerLikeTheUser)
{
    for (auto style : {ui::ComboStyle::DropDownList, ui::ComboStyle::DropDownCombo}) {
        ui::ComboBox combo(&window, "comYear", style, 0, 0, 1800);
        QString typed = "keep";
        // Text set before any items exist must survive AddItem, because adding selects nothing.
        if (style == ui::ComboStyle::DropDownCombo)
            combo.SetText(typed);
        combo.AddItem("2011");
        combo.AddItem("2012");
        EXPECT_EQ(combo.ListIndex(), -1);
        if (style == ui::ComboStyle::DropDownCombo) {
            EXPECT_EQ(combo.Text(), typed);
        }
        std::vector<QString> clicks;
        combo.OnClick = [&] { clicks.push_back(combo.Text()); };

        // Worked clicks: index 1 gives "2012" twice, index -1 gives no click, index 0 gives
        // "2011", and Down from index 0 gives "2012".
        combo.SetListIndex(1);
        combo.SetListIndex(1);  // the same item again still counts as a choice
        combo.SetListIndex(-1);
        EXPECT_EQ(combo.ListIndex(), -1);
        combo.SetListIndex(0);
        QTest::keyClick(&combo, Qt::Key_Down);  // the user's choice
        EXPECT_EQ(clicks, (std::vector<QString>{"2012", "2012", "2011", "2012"}));
    }

    ui::ComboBox list(&window, "UserName", ui::ComboStyle::DropDownList, 0, 0, 1800);
    list.AddItem("Admin");
    list.AddItem("op1");
    int clicks = 0;
    list.OnClick = [&] { ++clicks; };
    // On a list-style combo, SetText selects the item whose text matches exactly and runs OnClick
    // once.
    list.SetText("op1");
    EXPECT_EQ(list.ListIndex(), 1);
    // A text that differs only in case selects nothing and runs no click, so clicks stays 1.
    list.SetText("OP1");  // exact text only
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Host, OptionButtonsExclusivePerContainerAndBothCanBeCleared)
{
    // Options placed directly on the window form one group. The one on the frame belongs to a
    // group of its own.
    ui::OptionButton male(&window, "opt1", "M", 0, 0, 600, 300);
    ui::OptionButton female(&window, "opt2", "F", 700, 0, 600, 300);
    ui::Frame frame(&window, "Frame1", "", 0, 600, 3000, 1000);
    ui::OptionButton elsewhere(&frame, "opt3", "X", 120, 240, 600, 300);
    int clicks = 0;
    female.OnClick = [&] { ++clicks; };

    male.SetValue(true);
    elsewhere.click();
    female.click();
    EXPECT_FALSE(male.Value());
    EXPECT_TRUE(female.Value());
    EXPECT_TRUE(elsewhere.Value());  // another container
    // Clicking the option that is already selected runs OnClick again neither time, so clicks
    // stays at one.
    female.click();                  // clicking the selected one keeps it
    EXPECT_TRUE(female.Value());
    EXPECT_EQ(clicks, 1);

    // Clearing the selected option by code leaves the group with none selected, until a click
    // selects male.
    female.SetValue(false);
    EXPECT_FALSE(male.Value());
    EXPECT_FALSE(female.Value());
    male.click();
    EXPECT_TRUE(male.Value());
    EXPECT_FALSE(female.Value());
}

TEST_F(Host, TextBoxPasswordMaxLengthAndDisabledLook)
{
    ui::TextBox pwd(&window, "Password", "", 2040, 1320, 1815, 305);
    // Password mode shows each character as '*' and turns input-method composition off.
    pwd.SetPassword(true);
    pwd.SetText("abc");
    EXPECT_EQ(pwd.displayText(), "***");
    EXPECT_FALSE(pwd.testAttribute(Qt::WA_InputMethodEnabled));

    ui::TextBox box(&window, "txtNo", "", 0, 0, 1500, 300);
    int changes = 0;
    box.OnChange = [&] { ++changes; };
    box.SetMaxLength(4);
    // Worked count: the limit accepts "1234" and refuses "56". Four changes plus SetText("x") make
    // 5, so refused keystrokes fire nothing.
    QTest::keyClicks(&box, "123456");
    EXPECT_EQ(box.Text(), "1234");
    box.SetText("x");
    EXPECT_EQ(changes, 5);
    // A limit of 0 removes the limit, so all 500 characters are kept.
    box.SetMaxLength(0);
    box.SetText(QString(500, 'a'));
    EXPECT_EQ(box.Text().size(), 500);

    box.setEnabled(false);
    // A disabled box is painted with the active button colour as its background.
    EXPECT_EQ(box.palette().color(QPalette::Disabled, QPalette::Base),
              box.palette().color(QPalette::Active, QPalette::Button));

    ui::MultiLineTextBox memo(&window, "txtNote", "", 0, 0, 3000, 900);
    memo.SetMaxLength(5);
    QTest::keyClicks(&memo, "ab");
    // With a limit of 5, the multi-line box keeps only "line1". The newline and the second line
    // are dropped.
    memo.SetText("line1\nline2");
    EXPECT_EQ(memo.Text(), "line1");
}

TEST_F(Host, LabelSizesToTextAndReportsClicks)
{
    ui::Label label(&window, "Label1", "统计信息", 720, 240, 960, 240);
    label.setFont(ui::DesignFont(12, false, true));
    label.SetAutoSize(true);
    int w = label.width();
    // With auto size on, a longer caption widens the label, and its height follows the size hint.
    label.SetCaption("统计信息 统计信息 统计信息");
    EXPECT_GT(label.width(), w);
    EXPECT_EQ(label.height(), label.sizeHint().height());

    int clicks = 0;
    label.OnClick = [&] { ++clicks; };
    // Only the left button counts as a click, so the right click leaves clicks at 1.
    QTest::mouseClick(&label, Qt::LeftButton);
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(clicks, 1);

    // Captions are shown as plain text, so markup is displayed as written.
    label.SetCaption("<b>plain</b>");
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST(Timer, TicksOnlyWhenEnabledWithAnInterval)
{
    ui::Timer timer(nullptr, "Timer1", 0, true);
    // Created with a zero interval, the timer is not running.
    EXPECT_FALSE(timer.isActive());
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(5);
    EXPECT_TRUE(timer.isActive());
    // Waits up to 2000 ms while processing events until at least two ticks arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.isActive());
    // Once disabled, setting a new interval does not restart the timer.
    timer.SetInterval(10);
    EXPECT_FALSE(timer.isActive());
}

TEST(Design, FontsAndColours)
{
    QFont f = ui::DesignFont(10.5, true);
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 10.5);
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.italic());
    // The family is checked only where that font is installed.
    if (QFontDatabase::families().contains("AR PL UMing CN")) {
        EXPECT_EQ(f.family(), "AR PL UMing CN");
    }
    EXPECT_EQ(ui::DesignFont(9, false, false, "Arial").family(), "Arial");
    // The value is read with red in the low byte. Worked: 0x336699 gives red 0x99, green 0x66 and
    // blue 0x33.
    EXPECT_EQ(ui::VbColor(255), QColor(255, 0, 0));
    EXPECT_EQ(ui::VbColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ui::VbColor(0x336699), QColor(0x99, 0x66, 0x33));
}

} // namespace
