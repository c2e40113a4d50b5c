/*
 * Tests the slash-separated dictionary texts and the settings window that edits the brand and size
 * dictionaries, which are stored in tSetting under the keys shoepinpai and shoesize. The text
 * functions are checked first. SettingTest then writes both rows, opens the window and drives its
 * buttons. Before each click it queues the typed input or the answer to the confirmation, then
 * reads back the messages shown, the stored text and the list rows. Command1, Command2 and
 * Command3 act on the brand list ctList1, and Command4 and Command6 act on the size list ctList2.
 */
#include "GoodsFixture.h"

#include "goods/Dict.h"
#include "goods/SettingFrm.h"

namespace {

TEST(DictText, Operations)
{
    // An empty text holds no entries, not one empty entry. Empty entries before or between
    // separators are kept.
    EXPECT_EQ(DictSplit(""), QStringList());
    EXPECT_EQ(DictSplit("A//B"), QStringList({"A", "", "B"}));
    EXPECT_EQ(DictSplit("/A"), QStringList({"", "A"}));

    struct Case {
        const char* text;
        const char* entry;
        bool contained;
        const char* appended;
    };
    const Case cases[] = {
        {"A/B", "B", true, "A/B/B"},
        {"A/B", "b", false, "A/B/b"},  // letter case counts
        {"A/B", "C", false, "A/B/C"},
        {"", "A", false, "A"},
        {"A//B", "", true, "A//B/"},
        {"A", "X/Y", false, "A/X/Y"},  // stored as typed, reads back as two entries
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DictContains(c.text, c.entry), c.contained);
        EXPECT_EQ(DictAppend(c.text, c.entry), c.appended);
    }

    EXPECT_EQ(DictReplace("A/B/C", "B", "X"), "A/X/C");
    EXPECT_EQ(DictReplace("A/B/A", "A", "X"), "X/B/A");  // the first equal entry only
    EXPECT_EQ(DictReplace("A/B", "Z", "X"), "A/B");
    EXPECT_EQ(DictDelete("A/B/A", "A"), "B");            // every equal entry
    EXPECT_EQ(DictDelete("A", "A"), "");
    // Deleting the empty entry removes the doubled separator.
    EXPECT_EQ(DictDelete("A//B", ""), "A/B");
}

class SettingTest : public GoodsTest {
protected:
    // Both dictionary rows are written before the window is used, so its lists load from these
    // texts.
    SettingFrm& Open(const QString& brands, const QString& sizes = "36/37")
    {
        gDB.Execute("update tSetting set Value=? where Key='shoepinpai'", {brands});
        gDB.Execute("update tSetting set Value=? where Key='shoesize'", {sizes});
        return ui::Use<SettingFrm>();
    }

    static QStringList Rows(ui::ListControl* list)
    {
        QStringList rows;
        // Column 1 holds the row number and column 2 the entry.
        for (int r = 0; r < list->ListCount(); ++r)
            rows << list->CellText(r, 1) + ' ' + list->CellText(r, 2);
        return rows;
    }
};

TEST_F(SettingTest, ListsBothDictionariesAndAddsEntries)
{
    SettingFrm& f = Open("A/B/C", "");
    EXPECT_EQ(Rows(f.ctList1), QStringList({"1 A", "2 B", "3 C"}));
    EXPECT_EQ(f.ctList2->ListCount(), 0);

    // The input is trimmed before it is stored, so " D " becomes D.
    script.QueueInput(" D ");
    f.Command1->click();
    EXPECT_EQ(Dict("shoepinpai"), "A/B/C/D");
    EXPECT_EQ(Rows(f.ctList1).last(), "4 D");
    EXPECT_EQ(LastText(), "成功保存!");
    EXPECT_EQ(LastTitle(), "成功");
    EXPECT_EQ(script.Prompts(), QStringList({"请输入字典内容："}));

    script.QueueInput("36");
    f.Command4->click();
    EXPECT_EQ(Dict("shoesize"), "36");  // no separator in an empty dictionary
    EXPECT_EQ(Rows(f.ctList2), QStringList({"1 36"}));

    script.QueueInput("a");  // other letter case: a new entry
    f.Command1->click();
    EXPECT_EQ(Dict("shoepinpai"), "A/B/C/D/a");

    // A blank input and a cancelled prompt are both ignored, with no message shown and nothing
    // written.
    const auto shown = script.Messages().size();
    script.QueueInput("   ");
    f.Command1->click();
    script.QueueInput("");  // Cancel
    f.Command4->click();
    EXPECT_EQ(script.Messages().size(), shown);
    EXPECT_EQ(Dict("shoepinpai"), "A/B/C/D/a");
}

TEST_F(SettingTest, DuplicatesAreRefusedWithTheirOwnTitles)
{
    SettingFrm& f = Open("A/B/C", "36/37");
    // The two adds show different titles for the same kind of refusal.
    script.QueueInput("B");
    f.Command1->click();
    EXPECT_EQ(LastText(), "该品牌名称已存在!");
    EXPECT_EQ(LastTitle(), "警告");
    script.QueueInput("37");
    f.Command4->click();
    EXPECT_EQ(LastText(), "该规格名称已存在!");
    EXPECT_EQ(LastTitle(), "错误");

    // Row 1 is B, so a change to B itself or to the existing A is refused.
    f.ctList1->SetListIndex(1);
    for (const char* same : {"B", "A"}) {
        script.QueueInput(same);
        f.Command2->click();
        EXPECT_EQ(LastText(), "该品牌名称已存在!");
        EXPECT_EQ(LastTitle(), "错误");
    }
    EXPECT_EQ(Dict("shoepinpai"), "A/B/C");
    EXPECT_EQ(Dict("shoesize"), "36/37");
}

TEST_F(SettingTest, ChangeAndDelete)
{
    SettingFrm& f = Open("A/B/C");
    // With no row selected, change and delete each show their own message.
    f.Command2->click();
    EXPECT_EQ(LastText(), "未选定需要修改的记录!");
    f.Command3->click();
    EXPECT_EQ(LastText(), "您未选定需要删除的记录!");

    f.ctList1->SetListIndex(1);
    script.QueueInput("X");
    f.Command2->click();
    EXPECT_EQ(Dict("shoepinpai"), "A/X/C");
    EXPECT_EQ(Rows(f.ctList1), QStringList({"1 A", "2 X", "3 C"}));
    EXPECT_EQ(script.Prompts().last(), "请输入修改后内容：");

    f.ctList1->SetListIndex(0);
    // Cancelling the confirmation leaves the dictionary as it was.
    script.QueueAnswer(ui::Answer::Cancel);
    f.Command3->click();
    EXPECT_EQ(script.Messages().back().text, "你确定要删除:A?");
    EXPECT_EQ(script.Messages().back().title, "确认");
    EXPECT_EQ(Dict("shoepinpai"), "A/X/C");

    f.ctList1->SetListIndex(0);
    script.QueueAnswer(ui::Answer::OK);
    f.Command3->click();
    EXPECT_EQ(Dict("shoepinpai"), "X/C");
    EXPECT_EQ(Rows(f.ctList1), QStringList({"2 X", "3 C"}));  // numbers keep their gap
    EXPECT_EQ(LastText(), "成功删除!");

    f.ctList2->SetListIndex(0);
    script.QueueAnswer(ui::Answer::OK);
    f.Command6->click();
    // The size delete shows its confirmation first and its success message last.
    EXPECT_EQ(script.Messages()[script.Messages().size() - 2].title, "删除确认");
    EXPECT_EQ(LastText(), "删除成功!");
    f.ctList2->SetListIndex(0);
    script.QueueAnswer(ui::Answer::OK);
    f.Command6->click();
    EXPECT_EQ(Dict("shoesize"), "");  // the only entry left
}

TEST_F(SettingTest, RepeatedAndEmptyEntries)
{
    // The size dictionary's empty middle entry is listed as a row with an empty cell.
    SettingFrm& f = Open("A/B/A", "A//B");
    EXPECT_EQ(Rows(f.ctList2), QStringList({"1 A", "2 ", "3 B"}));

    // Row 2 is the second A. The change writes X over the first A in the stored text, but the list
    // changes the selected row, so the text and the list differ.
    f.ctList1->SetListIndex(2);
    script.QueueInput("X");
    f.Command2->click();
    EXPECT_EQ(Dict("shoepinpai"), "X/B/A");  // the first equal entry is the one stored
    EXPECT_EQ(Rows(f.ctList1), QStringList({"1 A", "2 B", "3 X"}));

    f.ctList1->SetListIndex(0);
    script.QueueAnswer(ui::Answer::OK);
    // Deleting A removes every A left in the stored text, so only one entry goes.
    f.Command3->click();
    EXPECT_EQ(Dict("shoepinpai"), "X/B");
}

TEST_F(SettingTest, MissingRowStoresNothing)
{
    SettingFrm& f = Open("A/B");
    // With the row gone, the add shows nothing and lists nothing. The delete still removes the
    // list row and reports success, and no row is created for the key.
    gDB.Execute("delete from tSetting where Key='shoepinpai'");
    script.QueueInput("C");
    f.Command1->click();
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_EQ(f.ctList1->ListCount(), 2);

    f.ctList1->SetListIndex(0);
    script.QueueAnswer(ui::Answer::OK);
    f.Command3->click();
    EXPECT_EQ(f.ctList1->ListCount(), 1);
    EXPECT_EQ(LastText(), "成功删除!");
    EXPECT_EQ(Scalar("select count(*) from tSetting where Key='shoepinpai'"), "0");
}

}  // namespace
