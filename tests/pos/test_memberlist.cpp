/*
 * These tests cover the member list window: the order of its rows and its columns, the tick box
 * that narrows it to cards whose validity has passed, the rules for deleting, the buttons gated by
 * gCustomRights, and how it opens the card editor and renewal windows on the selected row. In the
 * list, column 1 holds the running number and column 2 the member number. Cards come from the
 * AddMember helper, and the tests read the list back through Column.
 */
#include "PosFixture.h"

#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/CustomResumeFrm.h"
#include "pos/CustomResumeListFrm.h"

namespace {

class MemberListTest : public PosTest {
protected:
    // Reads one column over every row, top to bottom.
    QStringList Column(const CustomListFrm& f, int col) const
    {
        QStringList cells;
        for (int row = 0; row < f.ctList1->ListCount(); ++row)
            cells.append(f.ctList1->CellText(row, col));
        return cells;
    }
};

TEST_F(MemberListTest, ListsNewestCardDateFirstAndTicksToTheExpiredOldestFirst)
{
    // Card dates that sort wrongly as text; validities around today (2024-3-15).
    AddMember("1", "2024-3-14", 100, "2024-9-30");
    AddMember("2", "2024-3-15", 100, "2024-10-1");
    AddMember("3", "2023-1-1", 100, "2023-12-31");
    AddMember("4", "不详", 100, "2024-2-1");
    AddMember("5", "2025/1/1", 100, "2024-10-1");
    CustomListFrm& f = ui::Use<CustomListFrm>();
    // As text, 2024-9-30 would sort above 2024-10-1. Sorted as dates, cards 5 and 2 (2024-10-1)
    // come before card 1 (2024-9-30).
    EXPECT_EQ(Column(f, 2), (QStringList{"5", "2", "1", "4", "3"}));
    EXPECT_EQ(Column(f, 1), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(f.ctList1->CellText(0, 3), "张三");
    EXPECT_EQ(f.ctList1->CellText(0, 4), "男");
    // The age, 2024 − 1980 = 44.
    EXPECT_EQ(f.ctList1->CellText(0, 5), "44");
    EXPECT_EQ(f.ctList1->CellText(0, 6), "2025/1/1");
    EXPECT_EQ(f.ctList1->CellText(0, 7), "100");
    EXPECT_EQ(f.ctList1->CellText(0, 8), Scalar("select ID from tCustomer where BarCode='5'"));

    f.Check1->SetValue(1);
    // Ticking keeps cards 1 (2024-3-14), 3 (2023-1-1) and 4 (不详). Card 2 expires today and card 5
    // reads as a future date, so both are left out.
    EXPECT_EQ(Column(f, 2), (QStringList{"4", "3", "1"}));  // unreadable first, then oldest validity
    EXPECT_EQ(Column(f, 1), (QStringList{"1", "2", "3"}));
    f.AddNewItem("2");  // appended at the end while ticked, whatever it holds
    EXPECT_EQ(Column(f, 2).last(), "2");
    f.Check1->SetValue(0);
    // Unticking brings back all five cards.
    EXPECT_EQ(f.ctList1->ListCount(), 5);
}

TEST_F(MemberListTest, DeleteChecksAndNumbering)
{
    AddMember("11", "2025-1-1", 100, "2024-3-3");
    AddMember("A7", "2025-1-1", 100, "2024-3-2");
    AddMember("22", "2025-1-1", 100, "2024-3-1");
    AddMember("33", "2025-1-1", 100, "2024-2-1");
    gDB.Execute("insert into tSale (CustomerBarCode, nCount, Date1) values ('11', 1, '2023-1-1')");
    CustomListFrm& f = ui::Use<CustomListFrm>();
    f.cmdDel->click();
    EXPECT_EQ(Last().text, "未选定记录!");
    // Row 0 is card 11, the newest card date, which has a tSale row. Row 1 is A7.
    const std::pair<int, const char*> refusals[] = {{0, "已经产生消费记录,不能删除!"}, {1, "意外错误!"}};
    for (const auto& [row, text] : refusals) {
        f.ctList1->SetListIndex(row);
        f.cmdDel->click();
        EXPECT_EQ(Last().text, text);
        EXPECT_EQ(Last().title, "错误");
    }
    f.ctList1->SetListIndex(2);
    script.QueueAnswer(ui::Answer::Cancel);
    f.cmdDel->click();
    EXPECT_EQ(Last().text, "是否确定删除选定的会员?");
    EXPECT_EQ(Scalar("select count(*) from tCustomer"), "4");

    script.QueueAnswer(ui::Answer::OK);
    f.cmdDel->click();
    EXPECT_EQ(Last().text, "成功删除");
    EXPECT_EQ(Last().title, "成功");
    EXPECT_EQ(Scalar("select count(*) from tCustomer where BarCode='22'"), "0");
    EXPECT_EQ(Column(f, 2), (QStringList{"11", "A7", "33"}));
    // The remaining rows keep their numbers, leaving a gap where 3 was.
    EXPECT_EQ(Column(f, 1), (QStringList{"1", "2", "4"}));
    AddMember("44", "2025-1-1");
    f.AddNewItem("44");
    f.AddNewItem("nobody");
    // Only card 44 is appended, numbered 4. The unknown number adds no row.
    EXPECT_EQ(Column(f, 1), (QStringList{"1", "2", "4", "4"}));
}

TEST_F(MemberListTest, ButtonsFollowTheMemberRights)
{
    // With the second right 0, only the edit button is disabled.
    gCustomRights = {1, 0, 1};
    CustomListFrm& f = ui::Use<CustomListFrm>();
    EXPECT_TRUE(f.cmdAdd->isEnabled());
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_TRUE(f.cmdDel->isEnabled());
    EXPECT_FALSE(f.Check1->Value());
    // The exit button also handles Esc.
    EXPECT_EQ(f.CancelButton(), f.cmdExit);
}

TEST_F(MemberListTest, EditorsAndRenewalOpenOnTheSelectedCard)
{
    const QString id = AddMember("0012", "2025-1-1", 100, "2024-3-1");
    CustomListFrm& f = ui::Use<CustomListFrm>();
    for (ui::Button* b : {f.cmdEdit, f.cmdCost}) {
        b->click();
        EXPECT_EQ(Last().text, b == f.cmdEdit ? "未选定记录!" : "未选定需要续费的会员记录!");
    }
    f.ctList1_DblClick();
    // A double click with no row selected opens nothing.
    EXPECT_TRUE(script.ModalShows().empty());

    f.ctList1->SetListIndex(0);
    script.OnModal<CustomFrm>([&](CustomFrm& card) {
        EXPECT_EQ(card.g_CustomType, 0);
        EXPECT_EQ(card.g_CustomOperate, CustomOperate::Edit);
        EXPECT_EQ(card.g_CustomID, id);
        EXPECT_EQ(card.txtNo->Text(), "0012");
        // Changed elsewhere meanwhile: the row is read again when the editor closes.
        gDB.Execute("update tCustomer set BarCode='0013', Validate='2026-1-1'");
        card.cmdExit->click();
    });
    f.cmdEdit->click();
    EXPECT_EQ(f.ctList1->CellText(0, 2), "0013");
    EXPECT_EQ(f.ctList1->CellText(0, 6), "2026-1-1");

    script.OnModal<CustomFrm>([](CustomFrm& card) { EXPECT_EQ(card.g_CustomOperate, CustomOperate::Look); });
    f.ctList1_DblClick();
    script.OnModal<CustomFrm>([](CustomFrm& card) {
        EXPECT_EQ(card.g_CustomOperate, CustomOperate::Add);
        EXPECT_TRUE(card.g_CustomID.isEmpty());
    });
    f.cmdAdd->click();

    f.cmdCost->click();
    // The renewal window receives the member number as read back, 0013.
    EXPECT_EQ(ui::Instance<CustomResumeFrm>().g_CustomResumeBarCode, "0013");
    // Rewrites the validity cell of the selected row.
    f.ReloadCustomItem("2027/1/1");
    EXPECT_EQ(f.ctList1->CellText(0, 6), "2027/1/1");
    f.cmdCostList->click();
    // Edit, Look, Add, the renewal window and the renewal list make five modal showings. Pending 0
    // means every queued handler was used.
    ASSERT_EQ(script.ModalShows().size(), 5u);
    EXPECT_EQ(script.ModalShows()[3], &ui::Instance<CustomResumeFrm>());
    EXPECT_EQ(script.ModalShows()[4], &ui::Instance<CustomResumeListFrm>());
    EXPECT_EQ(script.Pending(), 0);
}

}  // namespace
