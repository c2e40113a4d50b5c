#include "ShopDb.h"

#include "goods/Stock.h"

#include <array>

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

// A list writes its rows straight from its query; one record's row (an added or edited
// one's) is written from the record: each list row must be its record's own row, cell for
// cell. The records go in with `insert`; own(row, number) is the row of the record the
// list row names, empty when there is none.
template <size_t N, class Own>
void ExpectOwnRows(const char* insert, const std::vector<std::array<db::Value, N>>& records,
                   ui::ListRows (*list)(), Own own)
{
    for (const auto& record : records)
        gDB.Execute(insert, db::Params(record.begin(), record.end()));
    const std::vector<QStringList> rows = list().Lists();
    ASSERT_EQ(rows.size(), records.size());
    for (int r = 0; r < int(rows.size()); ++r)
        EXPECT_EQ(rows[size_t(r)], own(rows[size_t(r)], r + 1)) << r;
}

TEST_F(ListRowsTest, GoodsAndReceiptListRowsAreTheRecordsOwnRows)
{
    ExpectOwnRows<8>("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                     "ReturnCount) values (?, ?, ?, ?, ?, ?, ?, ?)",
                     {{"6901", "安踏", "42", 12.5, 10, 5, 2, 1},
                      {"x", "李宁 男鞋", db::Value(), 1.0 / 3, -0.05, 0, 3, 0},
                      {"", "Nike", "M", 1e15, 99.99, 32767, -5, 2},
                      {"7", "abc中", "41.5", "abc", 1e-5, -32768, 0, 32767}},
                     GoodsListRows, [](const QStringList& row, int number) {
                         const std::optional<GoodsItem> g = GoodsByBarCode(row[1]);
                         return g ? GoodsRowCells(*g, number) : QStringList();
                     });
    ExpectOwnRows<7>("insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1) "
                     "values (?, ?, ?, ?, ?, ?, ?)",
                     {{"6901", "安踏", "42", 3, 90, "admin", "2024-2-9"},
                      {"x", "李宁 男鞋", db::Value(), -5, 1.0 / 3, "店员", "2024-2-10"},
                      {"", "Nike", "M", 32767, "abc", db::Value(), "2024-2-10"}},
                     ReceiptListRows, [](const QStringList& row, int number) {
                         const std::optional<Receipt> r = ReceiptById(row.last());
                         return r ? ReceiptRowCells(*r, number) : QStringList();
                     });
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
