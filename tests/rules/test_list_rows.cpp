#include "ShopDb.h"

#include "goods/Stock.h"

namespace {

using ListRowsTest = ShopDbTest;

TEST_F(ListRowsTest, GoodsByBrandThenSizeNumberedFromOne)
{
    const QString sql = "insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                        "ReturnCount) values (?, ?, ?, 10, 8, 5, 2, 1)";
    gDB.Execute(sql, {"c", "李宁", "40"});
    gDB.Execute(sql, {"b", "安踏", "42"});
    gDB.Execute(sql, {"a", "安踏", "41"});
    const std::vector<QStringList> rows = GoodsListRows().Lists();
    EXPECT_EQ(Column(rows, 1), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Column(rows, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(rows[0][9], "4");  // on hand: received less sold plus returned
}

// The list writes its rows straight from its query; one item's row (an added or edited
// item's) is written from the item: each list row is that item's row, cell for cell.
TEST_F(ListRowsTest, GoodsListRowIsTheItemsOwnRow)
{
    const db::Value items[][8] = {
        {"6901", "安踏", "42", 12.5, 10, 5, 2, 1},
        {"x", "李宁 男鞋", db::Value(), 1.0 / 3, -0.05, 0, 3, 0},
        {"", "Nike", "M", 1e15, 99.99, 32767, -5, 2},
        {"7", "abc中", "41.5", "abc", 1e-5, -32768, 0, 32767},
    };
    for (const auto& item : items)
        gDB.Execute("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                    "ReturnCount) values (?, ?, ?, ?, ?, ?, ?, ?)",
                    db::Params(std::begin(item), std::end(item)));
    const std::vector<QStringList> rows = GoodsListRows().Lists();
    ASSERT_EQ(rows.size(), std::size(items));
    for (int r = 0; r < int(rows.size()); ++r) {
        const std::optional<GoodsItem> g = GoodsByBarCode(rows[size_t(r)][1]);
        ASSERT_TRUE(g) << r;
        EXPECT_EQ(rows[size_t(r)], GoodsRowCells(*g, r + 1)) << r;
    }
}

TEST_F(ListRowsTest, ReceiptListRowIsTheReceiptsOwnRow)
{
    const db::Value receipts[][7] = {
        {"6901", "安踏", "42", 3, 90, "admin", "2024-2-9"},
        {"x", "李宁 男鞋", db::Value(), -5, 1.0 / 3, "店员", "2024-2-10"},
        {"", "Nike", "M", 32767, "abc", db::Value(), "2024-2-10"},
    };
    for (const auto& receipt : receipts)
        gDB.Execute("insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1) "
                    "values (?, ?, ?, ?, ?, ?, ?)",
                    db::Params(std::begin(receipt), std::end(receipt)));
    const std::vector<QStringList> rows = ReceiptListRows().Lists();
    ASSERT_EQ(rows.size(), std::size(receipts));
    for (int r = 0; r < int(rows.size()); ++r) {
        const std::optional<Receipt> receipt = ReceiptById(rows[size_t(r)].last());
        ASSERT_TRUE(receipt) << r;
        EXPECT_EQ(rows[size_t(r)], ReceiptRowCells(*receipt, r + 1)) << r;
    }
}

TEST_F(ListRowsTest, ReceiptsNewestDayFirstThenHighestId)
{
    const QString sql = "insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1) "
                        "values (?, '耐克', '42', 3, 90, 'admin', ?)";
    gDB.Execute(sql, {"old", "2024-2-9"});
    gDB.Execute(sql, {"new1", "2024-2-10"});
    gDB.Execute(sql, {"new2", "2024-2-10"});
    const std::vector<QStringList> rows = ReceiptListRows().Lists();
    EXPECT_EQ(Column(rows, 1), QStringList({"new2", "new1", "old"}));
    EXPECT_EQ(Column(rows, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(GoodsListRows().Count(), 0);
}

}  // namespace
