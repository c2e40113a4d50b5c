/*
 * Checks BrokenTableRules against a small shop whose counters and totals agree, then against
 * single changes that each break one rule. Every case runs inside a transaction, so the shop is
 * inserted afresh each time. The test compares the names of the broken rules, in order, and the
 * row count reported for the first one.
 */
#include "support/AppFixture.h"

#include "core/TableRules.h"

namespace {

using TableRulesTest = AppTest;

const char* const kSale = "a sale without all its lines";

// A shop whose rows keep every rule: one goods item received 5 times, one sale of two
// lines (120 and 80), the second line taken back.
void WholeShop()
{
    gDB.ExecuteScript(
        "insert into tGoods (ID, BarCode, InCount, SellCount, ReturnCount) values (1, 'a', 5, 2, 1);"
        "insert into tInGoods (BarCode, InCount) values ('a', 2), ('a', 3);"
        "insert into tSale (ID, nCount, nValue) values (1, 2, 200);"
        "insert into tSaleGoods (ID, SaleID, GoodsID, Price, nType, nReturn) values "
        "  (1, 1, 1, 120, 0, 0), (2, 1, 1, 80, 0, 1), (3, 1, 1, -80, 1, 0);");
}

TEST_F(TableRulesTest, EachRuleFindsTheRowsThatBreakIt)
{
    struct Case {
        const char* what;
        const char* change;  // applied to the whole shop
        std::vector<QString> broken;
        qint64 rows;  // of the first rule broken
    };
    // Going by the case names, the sale total is compared within half a cent: 200.01 breaks it and
    // 200.004 does not. "A line over" keeps two lines summing to 200 but declares only one.
    const Case cases[] = {
        {"whole", "", {}, 0},
        {"a line short, the prices still adding up", "update tSale set nCount=3", {kSale}, 1},
        {"a line over, the prices still adding up",
         "update tSaleGoods set Price=100 where ID in (1, 2);"
         "update tSale set nCount=1",
         {kSale},
         1},
        {"prices a cent off the total", "update tSale set nValue=200.01", {kSale}, 1},
        {"prices within half a cent of the total", "update tSale set nValue=200.004", {}, 0},
        {"a line whose sale is gone",
         "insert into tSaleGoods (SaleID, GoodsID, Price, nType) values (9, 1, 10, 1);"
         "update tGoods set ReturnCount=2",
         {"a line without its sale"},
         1},
        {"a sold piece not counted", "update tGoods set SellCount=1", {"a sold or returned piece without its counter"}, 1},
        {"a return line whose line is not marked", "update tSaleGoods set nReturn=0",
         {"a return line without its line marked returned"}, 1},
        {"a receipt not in InCount", "update tGoods set InCount=2", {"a receipt without its InCount"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Transaction t(gDB);  // never committed: each case starts from the whole shop
        WholeShop();
        gDB.ExecuteScript(QString::fromUtf8(c.change));
        std::vector<QString> broken;
        const std::vector<BrokenRule> found = BrokenTableRules(gDB);
        for (const BrokenRule& r : found)
            broken.push_back(r.what);
        EXPECT_EQ(broken, c.broken);
        // The row count is checked only when some rule broke.
        if (!found.empty()) {
            EXPECT_EQ(found.front().rows, c.rows);
        }
    }
}

}  // namespace
