/*
 * Checks the member rules against a fresh ShopDbTest database: list and expired rows, single-card
 * lookups by number or ID, a sale's member, deletion, and a sale's lines. Each test inserts rows
 * directly, with AddMember or SQL, and compares the cells the rules return. The clock is fixed at
 * 2024-03-15, so ages and expiry come out the same on every run.
 */
#include "ShopDb.h"

#include "pos/MemberRules.h"
#include "pos/PosData.h"

namespace {

using MemberRulesTest = ShopDbTest;

// Rows are ordered by join date, newest first, and ties go to the higher ID. Rows are numbered
// from 1.
TEST_F(MemberRulesTest, ListIsNumberedNewestDayFirstWithAgeThisYear)
{
    const QString a = AddMember("100", "2025-1-1", 1980, "2024-1-5");
    const QString b = AddMember("200", "2025-1-1", QVariant(), "2024-2-1");
    const QString c = AddMember("300", "2025-1-1", 2000, "2024-2-1");
    const std::vector<MemberRowCells> rows = MemberListRows().Lists();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Column(rows, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(rows, 7), QStringList({c, b, a}));  // same day: the higher ID first
    // The age 44 is 2024, the clock's year, less the birth year 1980. The cells are: row number,
    // card, name, gender, age, validity, cost, ID.
    EXPECT_EQ(rows[2], MemberRowCells({"3", "100", "名100", "女", "44", "2025-1-1", "50", a}));
    EXPECT_EQ(rows[1][4], "");  // no birth year, no age
}

TEST_F(MemberRulesTest, ExpiredRowsOldestValidityFirstUnreadableBeforeEveryDate)
{
    // A validity equal to today is not expired, so this member is left out of the expired list.
    AddMember("1", "2024-3-15");  // valid through today
    const QString late = AddMember("2", "2024-3-14");
    const QString early = AddMember("3", "2023-12-1");
    const QString unreadable = AddMember("4", "abc");
    const std::vector<MemberRowCells> rows = ExpiredMemberRows().Lists();
    // "abc" cannot be read as a date and sorts ahead of every readable date. The readable ones run
    // oldest first.
    EXPECT_EQ(Column(rows, 7), QStringList({unreadable, early, late}));
    EXPECT_EQ(Column(rows, 0), QStringList({"1", "2", "3"}));
}

TEST_F(MemberRulesTest, OneCardByNumberOrId)
{
    const QString first = AddMember("7", "2025-1-1");
    AddMember("7", "2026-1-1");
    // Two cards share number 7. The lookup by number is expected to return the first-added card,
    // numbered with the row number it was given, 5.
    ASSERT_TRUE(MemberRowByNumber("7", 5));
    EXPECT_EQ(*MemberRowByNumber("7", 5), MemberRowCells({"5", "7", "名7", "女", "44", "2025-1-1", "50", first}));
    // A row looked up by ID carries "0" as its row number.
    EXPECT_EQ((*MemberRowById(first))[0], "0");
    EXPECT_FALSE(MemberRowByNumber("8", 1));
    EXPECT_FALSE(MemberRowById("999"));

    const std::optional<StoredCard> card = MemberCardById(first);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->barCode, "7");
    EXPECT_EQ(card->gendar, "女");
    EXPECT_EQ(card->birth, "1980");
    EXPECT_EQ(card->validate, "2025-1-1");
    EXPECT_EQ(card->cost, "50");
    // The cost is kept both as text and as a number.
    EXPECT_EQ(card->costValue, 50);
    EXPECT_FALSE(MemberCardById("999"));

    EXPECT_EQ(MemberIdByNumber("7"), first);
    // A leading space makes the lookup miss, because the number is used exactly as typed.
    EXPECT_EQ(MemberIdByNumber(" 7"), "");  // as typed: no trimming
    EXPECT_EQ(MemberNameByNumber("7"), "名7");
    EXPECT_FALSE(MemberNameByNumber("8"));
    EXPECT_TRUE(MemberNumberExists("7"));
    EXPECT_FALSE(MemberNumberExists("8"));
    EXPECT_TRUE(MemberIdExists(first));
    EXPECT_FALSE(MemberIdExists("999"));
}

TEST_F(MemberRulesTest, SaleLooksUpItsMemberAndAMemberWithSalesStays)
{
    AddMember("7", "2025-1-1");
    AddMember("8", "2025-1-1");
    gDB.Execute("insert into tSale (CustomerBarCode, Date1) values ('7', '2024-3-15')");
    const qint64 memberSale = gDB.LastInsertId();
    gDB.Execute("insert into tSale (CustomerBarCode, Date1) values ('', '2024-3-15')");
    const qint64 walkIn = gDB.LastInsertId();
    EXPECT_EQ(SaleMemberNumber(QString::number(memberSale)), "7");
    // The sale ID can be given as text or as a number, with the same result.
    EXPECT_EQ(SaleMemberNumber(double(memberSale)), "7");
    // A walk-in sale has an empty member bar code, and an unknown sale also gives an empty number.
    EXPECT_EQ(SaleMemberNumber(QString::number(walkIn)), "");
    EXPECT_EQ(SaleMemberNumber(999.0), "");

    EXPECT_TRUE(MemberHasSales("7"));
    EXPECT_FALSE(MemberHasSales("8"));
    // Member 8 has no sales and is deleted. Member 7 stays.
    DeleteMember("8");
    EXPECT_FALSE(MemberNumberExists("8"));
    EXPECT_TRUE(MemberNumberExists("7"));
}

TEST_F(MemberRulesTest, SaleLinesListedByLineWithKindAndReturnedFlag)
{
    const QString sql = "insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, GoodsSize, "
                        "nReturn, nType, Date1, Time1) values (?, ?, ?, '7', '耐克', '42', ?, ?, '2024-3-15', '10:30:00')";
    gDB.Execute(sql, {5, 11, 99.5, 1, 0});
    const QString sold = QString::number(gDB.LastInsertId());
    gDB.Execute(sql, {6, 12, 10, 0, 0});  // another sale
    gDB.Execute(sql, {5, 11, 80, 0, 1});
    const QString back = QString::number(gDB.LastInsertId());

    // Only sale 5's lines are listed; the other sale's line is left out. nType 0 reads "销售" and 1
    // reads "退货", and nReturn 1 reads "是".
    const SaleLines lines = SaleLinesOf("5");
    ASSERT_EQ(lines.rows.size(), 2u);
    // The cells are: row number, name, size, price, date and time joined by a space, line ID,
    // kind, returned flag, goods ID.
    EXPECT_EQ(lines.rows[0], QStringList({"1", "耐克", "42", "99.5", "2024-3-15 10:30:00", sold, "销售", "是", "11"}));
    EXPECT_EQ(lines.rows[1][5], back);
    EXPECT_EQ(lines.rows[1][6], "退货");
    EXPECT_EQ(lines.rows[1][7], "否");
    EXPECT_EQ(lines.customBarCode, "7");
    EXPECT_EQ(lines.saleId, 5);

    // An unknown sale gives no rows, an empty bar code and sale ID 0.
    const SaleLines none = SaleLinesOf("999");
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.customBarCode, "");
    EXPECT_EQ(none.saleId, 0);
}

}  // namespace
