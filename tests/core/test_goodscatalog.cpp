/*
 * Checks GoodsCatalog lookups against rows written straight into tGoods. A bar code must match
 * exactly and returns the lowest-id row that has it, an id string finds its row, and StockOnHand
 * works out as InCount minus SellCount plus ReturnCount: 3 - 5 + 2 = 0 and 10 - 4 + 1 = 7.
 */
#include "support/AppFixture.h"

#include "core/GoodsCatalog.h"

namespace {

using GoodsCatalogTest = AppTest;

TEST_F(GoodsCatalogTest, ABarCodeNamesItsFirstItemExactly)
{
    const auto add = [](const char* code, const char* brand, int in, int sell, int ret) {
        gDB.Execute("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                    "ReturnCount) values (?, ?, '40', 120, 99.5, ?, ?, ?)",
                    {code, brand, in, sell, ret});
        return gDB.LastInsertId();
    };
    const qint64 first = add("111", "A", 3, 5, 2);
    // A second item with the same code but a higher id must not be the one returned.
    add("111", "B", 9, 0, 0);
    const qint64 other = add("222", "C", 10, 4, 1);

    const std::optional<GoodsItem> g = GoodsByBarCode("111");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->id, first);
    EXPECT_EQ(g->name, "A");
    EXPECT_EQ(g->size, "40");
    EXPECT_EQ(g->price, 120);
    EXPECT_EQ(g->memberPrice, 99.5);
    EXPECT_EQ(g->StockOnHand(), 0);
    // Codes with a leading or trailing space, a prefix or an empty code all miss, so there is no
    // trimming or partial matching.
    for (const char* miss : {" 111", "111 ", "11", ""})
        EXPECT_FALSE(GoodsByBarCode(miss)) << miss;

    ASSERT_TRUE(GoodsById(QString::number(other)));
    EXPECT_EQ(GoodsById(QString::number(other))->StockOnHand(), 7);
    EXPECT_FALSE(GoodsById("999"));
}

}  // namespace
