/*
 * Tests returns made from the sale detail window and through CommitReturn directly. SetUp commits
 * one member sale with three lines (goods a, b, a). The window tests pick lines from ctList1, type
 * each refund at a queued prompt, collect the picks in ctList2 and confirm with cmdReturn. Results
 * are read from tSaleGoods (sale lines with nType 0, return lines with nType 1), from
 * tGoods.ReturnCount and from the day figures. Every failing case checks that nothing at all was
 * written.
 */
#include "PosFixture.h"

#include "pos/PosData.h"
#include "pos/SaleFrm.h"

namespace {

class ReturnTest : public PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        goodsA = AddGoods("a", 120, 100, 10, 0, 0, "耐克", "42");
        goodsB = AddGoods("b", 60, 50, 10, 0, 0, "李宁", "39");
        std::vector<SaleLine> lines;
        for (qint64 id : {goodsA, goodsB, goodsA})
            lines.push_back(SaleLineOf(*GoodsByBarCode(id == goodsA ? "a" : "b")));
        // The sale is committed for member 0012, and its ID is kept as text for SaleFrm.
        saleId = QString::number(CommitSale({"0012", "张三", true, lines}));
    }

    SaleFrm& OpenDetail(const QString& id)
    {
        SaleFrm& f = ui::Instance<SaleFrm>();
        // The form is unloaded first so that Show loads it afresh for the new ID.
        f.Unload();
        f.g_SaleId = id;
        f.Show();
        return f;
    }

    // Double-clicks a sale line; the refund typed is queued by the caller.
    static void Pick(SaleFrm& f, int row)
    {
        f.ctList1->SetListIndex(row);
        f.ctList1_DblClick();
    }

    // This returns the n-th tSaleGoods line by ID, counting from 0.
    QString LineId(int n) { return Scalar("select ID from tSaleGoods order by ID limit 1 offset ?", {n}); }

    qint64 goodsA = 0, goodsB = 0;
    QString saleId;
};

TEST_F(ReturnTest, ShowsTheSaleLinesAndRefusesLinesThatCannotGoBack)
{
    // An earlier return of the third line.
    gDB.Execute("update tSaleGoods set nReturn=1 where ID=?", {LineId(2)});
    // A return line of -90 is added for the third line, so the detail shows four rows, with row 3
    // typed as a return.
    gDB.Execute("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, GoodsSize, nReturn, nType, "
                "Date1, Time1) values (?, ?, -90, '0012', '耐克', '42', 0, 1, '2024-3-15', '11:00:00')",
                {saleId, goodsA});
    SaleFrm& f = OpenDetail(saleId);
    EXPECT_EQ(f.Caption(), "商品销售");
    EXPECT_EQ(f.txtNo->Text(), saleId);
    ASSERT_EQ(f.ctList1->ListCount(), 4);
    QStringList first;
    for (int col = 1; col <= 9; ++col)
        first.append(f.ctList1->CellText(0, col));
    EXPECT_EQ(first, (QStringList{"1", "耐克", "42", "100", "2024-3-15 10:30:00", LineId(0), "销售", "否",
                                  QString::number(goodsA)}));
    EXPECT_EQ(f.ctList1->CellText(2, 8), "是");
    EXPECT_EQ(f.ctList1->CellText(3, 4), "-90");
    EXPECT_EQ(f.ctList1->CellText(3, 7), "退货");
    EXPECT_EQ(f.txtReturn->Text(), "0");

    f.ctList1->SetListIndex(-1);
    f.ctList1_DblClick();  // no row: nothing
    EXPECT_TRUE(script.Messages().empty());
    // A return line and an already returned line are both refused before any refund prompt.
    Pick(f, 3);
    EXPECT_EQ(Last().text, "这已经是[退货]记录无法再执行退货!");
    Pick(f, 2);
    EXPECT_EQ(Last().text, "已[退货]无法再执行退货!");
    EXPECT_TRUE(script.Prompts().isEmpty());

    // An unknown sale shows no lines, and confirming with nothing picked is refused.
    SaleFrm& none = OpenDetail("999");
    EXPECT_EQ(none.ctList1->ListCount(), 0);
    none.cmdReturn->click();
    EXPECT_EQ(Last().text, "没有选定退货商品!");
}

TEST_F(ReturnTest, PendingRefundsAndTheirTotalToTheCent)
{
    SaleFrm& f = OpenDetail(saleId);
    script.QueueInput("");
    Pick(f, 0);
    EXPECT_EQ(script.Prompts(), QStringList{"请输入退货的应退款金额"});
    script.QueueInput("abc");
    Pick(f, 0);
    EXPECT_EQ(Last().text, "请输入退货的数字金额!");
    EXPECT_EQ(f.ctList2->ListCount(), 0);

    // Picking row 0 again replaces its refund, so the 8 holds and the total is 8 + 0.1 + 0.2 = 8.3
    // exactly.
    for (const char* refund : {"10", "8"}) {  // picked again: the new refund holds
        script.QueueInput(refund);
        Pick(f, 0);
    }
    script.QueueInput("0.1");
    Pick(f, 1);
    script.QueueInput("0.2");
    Pick(f, 2);
    ASSERT_EQ(f.ctList2->ListCount(), 3);
    EXPECT_EQ(f.ctList2->CellText(0, 7), "8");
    EXPECT_EQ(f.txtReturn->Text(), "8.3");
    QStringList row;
    for (int col = 1; col <= 8; ++col)
        row.append(f.ctList2->CellText(1, col));
    EXPECT_EQ(row, (QStringList{"1", "李宁", "39", "50", "2024-3-15 10:30:00", LineId(1), "0.1",
                                QString::number(goodsB)}));

    // Cancel keeps the pick. OK removes it, which leaves 0.1 + 0.2 = 0.3.
    script.QueueAnswer(ui::Answer::Cancel);
    f.ctList2->SetListIndex(0);
    f.ctList2_DblClick();
    EXPECT_EQ(Last().text, "是否要删除该项退货?");
    EXPECT_EQ(Last().title, "确认");
    EXPECT_EQ(f.ctList2->ListCount(), 3);
    script.QueueAnswer(ui::Answer::OK);
    f.ctList2_DblClick();
    EXPECT_EQ(f.txtReturn->Text(), "0.3");
    EXPECT_EQ(f.ctList2->CellText(0, 1), "1");  // the others keep their numbers
    script.QueueAnswer(ui::Answer::OK);
    f.ctList2->SetListIndex(-1);
    f.ctList2_DblClick();  // asked even with no row selected; removes nothing
    EXPECT_EQ(f.ctList2->ListCount(), 2);
    // Negative refunds are accepted: 0.3 - 5 gives -4.7.
    script.QueueInput("-5");
    Pick(f, 0);
    EXPECT_EQ(f.ctList2->CellText(2, 1), "2");
    EXPECT_EQ(f.txtReturn->Text(), "-4.7");

    // Reopened, the window starts afresh.
    SaleFrm::Open(saleId, nullptr);
    EXPECT_EQ(f.ctList2->ListCount(), 0);
    EXPECT_EQ(f.txtReturn->Text(), "0");
    EXPECT_EQ(f.chkReturn->Value(), 0);
}

TEST_F(ReturnTest, ReturnWritesEveryTableAndFigureInOneGo)
{
    const DayFigures before = DayTotals();
    SaleFrm& f = OpenDetail(saleId);
    f.chkReturn->SetValue(1);
    // The return check box switches the window between its tall height and its short height.
    EXPECT_EQ(f.Client()->height(), ui::TwipsToPxY(6960));
    f.chkReturn->SetValue(0);
    EXPECT_EQ(f.Client()->height(), ui::TwipsToPxY(3570));
    for (const auto& [row, refund] : {std::pair{0, "12.5"}, std::pair{2, "-5"}}) {
        script.QueueInput(refund);
        Pick(f, row);
    }
    // A cancelled confirmation writes nothing, so there are still only the three sale lines.
    script.QueueAnswer(ui::Answer::Cancel);
    f.cmdReturn->click();
    EXPECT_EQ(Last().text, "是否要确定执行退货?");
    EXPECT_EQ(Scalar("select count(*) from tSaleGoods"), "3");

    script.QueueAnswer(ui::Answer::OK);
    f.cmdReturn->click();
    EXPECT_EQ(Last().text, "退货操作完成,退货已增加到库存!");
    EXPECT_EQ(Last().title, "成功");
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(Scalar("select group_concat(SaleID || '/' || GoodsID || '/' || Price || '/' || CustomBarCode || '/' || "
                     "nType || '/' || nReturn || '/' || Date1 || '/' || Time1, ' ') from "
                     "(select * from tSaleGoods where nType=1 order by ID)"),
              QString("%1/%2/-12.5/0012/1/0/%3/10:30:00 %1/%2/5.0/0012/1/0/%3/10:30:00")
                  .arg(saleId).arg(goodsA).arg(today));
    EXPECT_EQ(Scalar("select group_concat(nReturn, '') from (select nReturn from tSaleGoods where nType=0 order by ID)"),
              "101");
    EXPECT_EQ(Scalar("select ReturnCount from tGoods where ID=?", {goodsA}), "2");
    EXPECT_EQ(Scalar("select ReturnCount from tGoods where ID=?", {goodsB}), "0");
    // The figures count 2 returns and 12.5 - 5 = 7.5 refunded, and cash drops by that same 7.5.
    EXPECT_EQ(DayTotals().nReturn, 2);
    EXPECT_EQ(DayTotals().nReturnMoney, 7.5);
    EXPECT_EQ(DayTotals().nCash, before.nCash - 7.5);
    EXPECT_EQ(Scalar("select nReturn || '/' || nReturnMoney || '/' || nCash from tTongJi"),
              QString("2/7.5/%1").arg(before.nCash - 7.5, 0, 'f', 1));

    // Opened again: the returned lines and the return lines show.
    SaleFrm& again = OpenDetail(saleId);
    EXPECT_EQ(again.ctList1->ListCount(), 5);
    EXPECT_EQ(again.ctList1->CellText(0, 8), "是");
}

TEST_F(ReturnTest, AFailedReturnWritesNothingAndTheLineCanStillGoBackOnce)
{
    const DayFigures before = DayTotals();
    SaleFrm& f = OpenDetail(saleId);
    script.QueueInput("30");
    Pick(f, 1);
    // The trigger fails the stock update. The error reaches the message box, the window keeps its
    // pick, and no line, mark or figure changes.
    gDB.Execute("create trigger fail_stock before update of ReturnCount on tGoods "
                "begin select raise(abort, 'disk I/O error'); end");
    script.QueueAnswer(ui::Answer::OK);
    f.cmdReturn->click();
    EXPECT_TRUE(Last().text.contains("disk I/O error"));
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_EQ(f.ctList2->ListCount(), 1);
    EXPECT_EQ(f.txtReturn->Text(), "30");
    EXPECT_EQ(Scalar("select count(*) from tSaleGoods"), "3");
    EXPECT_EQ(Scalar("select nReturn from tSaleGoods where ID=?", {LineId(1)}), "0");
    EXPECT_EQ(DayTotals(), before);
    EXPECT_EQ(Scalar("select nReturn from tTongJi"), "0");

    // Once the trigger is dropped, the same pending pick goes through once: one return line and 30
    // refunded.
    gDB.Execute("drop trigger fail_stock");
    script.QueueAnswer(ui::Answer::OK);
    f.cmdReturn->click();
    EXPECT_EQ(Last().text, "退货操作完成,退货已增加到库存!");
    EXPECT_EQ(Scalar("select count(*) from tSaleGoods where nType=1"), "1");
    EXPECT_EQ(DayTotals().nReturnMoney, 30);
}

TEST_F(ReturnTest, ALineTakenBackMeanwhileIsRefusedWithNothingWritten)
{
    SaleFrm& f = OpenDetail(saleId);
    script.QueueInput("20");
    Pick(f, 0);
    script.QueueInput("20");
    Pick(f, 1);
    gDB.Execute("update tSaleGoods set nReturn=1 where ID=?", {LineId(1)});
    script.QueueAnswer(ui::Answer::OK);
    f.cmdReturn->click();
    EXPECT_EQ(Last().text, "已[退货]无法再执行退货!");
    EXPECT_EQ(Scalar("select count(*) from tSaleGoods"), "3");
    EXPECT_EQ(Scalar("select nReturn from tSaleGoods where ID=?", {LineId(0)}), "0");
    EXPECT_EQ(Scalar("select sum(ReturnCount) from tGoods"), "0");
    EXPECT_EQ(DayTotals().nReturn, 0);
    EXPECT_EQ(f.ctList1->CellText(1, 8), "是");  // shown as it now stands
    EXPECT_EQ(f.ctList2->ListCount(), 0);
}

TEST_F(ReturnTest, PicksThatCannotAllGoBackWriteNothing)
{
    const qint64 sale = saleId.toLongLong();
    ASSERT_GT(CommitSale({"", "", false, {SaleLineOf(*GoodsByBarCode("b"))}}), sale);
    const qint64 first = LineId(0).toLongLong(), second = LineId(1).toLongLong(), third = LineId(2).toLongLong();
    const qint64 otherLine = LineId(3).toLongLong();
    auto pick = [&](qint64 line, qint64 goods) { return ReturnPick{line, goods, "耐克", "42", 10}; };
    // A real return of the third line creates returnLine and marks that sale line, so later cases
    // can reuse both.
    ASSERT_TRUE(CommitReturn(sale, "0012", {pick(third, goodsA)}));
    const qint64 returnLine = Scalar("select max(ID) from tSaleGoods").toLongLong();
    const DayFigures before = DayTotals();
    // These snapshots of lines, stock counters and figures must hold unchanged after every refused
    // commit.
    const QString rows = Scalar("select group_concat(ID || '/' || nReturn, ' ') from tSaleGoods");
    const QString counters = Scalar("select group_concat(ReturnCount, ' ') from tGoods");
    const QString figures = Scalar("select nReturn || '/' || nReturnMoney || '/' || nCash from tTongJi");

    struct Case {
        const char* what;
        std::vector<ReturnPick> picks;
    };
    const Case cases[] = {
        {"nothing picked", {}},
        {"one line picked twice", {pick(first, goodsA), pick(first, goodsA)}},
        {"a line, then one taken back before", {pick(second, goodsB), pick(third, goodsA)}},
        {"a return line", {pick(returnLine, goodsA)}},
        {"a line of another sale", {pick(otherLine, goodsB)}},
        {"a line that is not there", {pick(returnLine + 100, goodsA)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(CommitReturn(sale, "0012", c.picks));
        EXPECT_EQ(Scalar("select group_concat(ID || '/' || nReturn, ' ') from tSaleGoods"), rows);
        EXPECT_EQ(Scalar("select group_concat(ReturnCount, ' ') from tGoods"), counters);
        EXPECT_EQ(Scalar("select nReturn || '/' || nReturnMoney || '/' || nCash from tTongJi"), figures);
        EXPECT_EQ(DayTotals(), before);
    }
}

}  // namespace
