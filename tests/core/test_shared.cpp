/*
 * Unit tests for the shared helpers: number parsing and formatting, date and time texts with a
 * replaceable clock, path resolution regardless of letter case, the stored rights text and the
 * buttons it enables, and the settings file. Most tests are tables of inputs and expected results
 * checked in a loop, with the input streamed into any failure message. The date test replaces the
 * clock through SetClock and puts the real clock back before it ends, and the rights tests clear
 * every flag with SetAllRights(0) before each parse.
 */
#include "core/Clock.h"
#include "core/Convert.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/modMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Numeric, WhatReadsAsANumber)
{
    // Surrounding spaces, a leading sign and a leading or trailing dot are accepted. An empty or
    // blank text, a lone sign or dot, a second dot, separators, exponents, currency signs and
    // trailing letters are not.
    const std::pair<const char*, bool> cases[] = {
        {"12", true}, {" 12.5 ", true}, {"-3", true}, {"+4", true}, {".5", true}, {"5.", true},
        {"0", true}, {"", false}, {"  ", false}, {"-", false}, {".", false}, {"1.2.3", false},
        {"1,000", false}, {"1e3", false}, {"$5", false}, {"12a", false}, {"1 2", false},
    };
    for (const auto& [text, numeric] : cases)
        EXPECT_EQ(IsNumeric(QString::fromLatin1(text)), numeric) << text;
    EXPECT_DOUBLE_EQ(ToDouble(" -2.25 "), -2.25);
    // Text that is not a number converts to zero rather than failing.
    EXPECT_DOUBLE_EQ(ToDouble("abc"), 0);
}

TEST(Numeric, CountsRoundHalfToEven)
{
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and 0.5 gives 0.
    // 1.4999 stays below the half and gives 1.
    const std::pair<const char*, int> cases[] = {
        {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"0.5", 0}, {"1.4999", 1}, {"7", 7}, {"40000", 40000},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(ToCount(QString::fromLatin1(text)), count) << text;
}

TEST(Numeric, AmountsInShortestForm)
{
    // 0.1 + 0.2 is not exactly 0.3 in binary, yet formats as "0.3". 1e15 comes out in full digits,
    // with no exponent.
    const std::pair<double, const char*> cases[] = {
        {12.5, "12.5"}, {100, "100"}, {0, "0"}, {0.1 + 0.2, "0.3"}, {-30, "-30"},
        {1234567.25, "1234567.25"}, {1e15, "1000000000000000"}, {0.001, "0.001"},
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(FormatAmount(v), QString::fromLatin1(text)) << v;
}

TEST(Dates, SystemFormsAndDateKey)
{
    // Month and day carry no leading zero. In the time only the minutes and seconds are padded.
    EXPECT_EQ(DateText(QDate(2009, 10, 9)), "2009-10-9");
    EXPECT_EQ(TimeText(QTime(9, 5, 7)), "9:05:07");
    EXPECT_EQ(FormatDate("2009-10-9"), "2009-10-9");
    // Slashes become dashes, leading zeros are dropped and a time part is cut off.
    EXPECT_EQ(FormatDate("2020/02/01"), "2020-2-1");
    EXPECT_EQ(FormatDate("2021-12-31 23:59:59"), "2021-12-31");
    // The injected clock fixes today's key and the time text. SetClock({}) restores the real clock
    // so later tests are unaffected.
    SetClock([] { return QDateTime(QDate(2009, 10, 9), QTime(23, 59, 59)); });
    EXPECT_EQ(TodayKey(), "2009-10-9");
    EXPECT_EQ(NowTimeText(), "23:59:59");
    SetClock({});
    // An empty text, February 30, month 13, a non-numeric month and a missing day all fail.
    for (const char* bad : {"", "2021-2-30", "2021-13-1", "21-x-1", "2021-1"})
        EXPECT_FALSE(IsDate(QString::fromLatin1(bad))) << bad;
}

TEST(Paths, NamesMatchInAnyLetterCase)
{
    QTemporaryDir dir;
    const QString base = dir.path() + "/";
    QDir().mkpath(base + "DB/Pic");
    QFile f(base + "DB/DB.qmd");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Each existing folder or file is matched regardless of letter case and returned with its
    // stored spelling. Backslashes become slashes, a trailing separator is kept, and parts that do
    // not exist are kept as typed.
    EXPECT_EQ(ResolvePath(base, "db\\DB.qmd"), base + "DB/DB.qmd");
    EXPECT_EQ(ResolvePath(base, "DB\\DB.Qmd"), base + "DB/DB.qmd");
    EXPECT_EQ(ResolvePath(base, "db\\pic\\"), base + "DB/Pic/");
    EXPECT_EQ(ResolvePath(base, "DB\\Pic\\123.jpg"), base + "DB/Pic/123.jpg");
    EXPECT_EQ(ResolvePath(base, "new\\x.txt"), base + "new/x.txt");
    EXPECT_EQ(ResolvePath("/", "db\\DB.qmd").left(2), "/d");  // root folder: no doubled separator
}

TEST(Rights, ParseStoredRightsText)
{
    struct Case {
        const char* qx;
        RightsGroup custom, goods, sale, in;
    };
    // The text holds four comma-separated groups of three slash-separated flags, in the order
    // custom, goods, sale, receipts. A group without three flags stays zero while the others still
    // parse. Any count of groups other than four, including one from a trailing comma, leaves
    // every flag zero. A flag that is not exactly 1, such as "x", an empty one or " 1" with its
    // leading space, reads as 0.
    const Case cases[] = {
        {"1/0/1,0/0/0,1/1/1,0/1/0", {1, 0, 1}, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}},
        {"1/1/1,1/1,1/1/1,1/1/1", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}},
        {"1/1/1,1/1/1,1/1/1", {}, {}, {}, {}},
        {"1/1/1,1/1/1,1/1/1,1/1/1,", {}, {}, {}, {}},
        {"", {}, {}, {}, {}},
        {"1/x/1, 1/1/1,0/0/0,1//1", {1, 0, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SetAllRights(0);
        ParseRights(QString::fromLatin1(c.qx));
        EXPECT_EQ(gCustomRights, c.custom) << c.qx;
        EXPECT_EQ(gGoodsRights, c.goods) << c.qx;
        EXPECT_EQ(gSaleRights, c.sale) << c.qx;
        EXPECT_EQ(gInGoodsRights, c.in) << c.qx;
    }
}

TEST(Rights, EachKindsButtonsFollowItsFlags)
{
    using B = std::vector<bool>;
    struct Case {
        const char* qx;
        B custom, goods, sale, toSale, inGoods;
    };
    // Each kind's buttons mirror its three flags. The one exception is the single checkout button,
    // which in both cases equals the first sale flag.
    const Case cases[] = {
        {"1/0/1,0/0/0,1/1/1,0/1/0", {1, 0, 1}, {0, 0, 0}, {1}, {1, 1, 1}, {0, 1, 0}},
        // the checkout button follows the sale add flag only
        {"0/1/0,1/1/0,0/1/1,1/0/1", {0, 1, 0}, {1, 1, 0}, {0}, {0, 1, 1}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SetAllRights(0);
        ParseRights(QString::fromLatin1(c.qx));
        EXPECT_EQ(RightsButtons(RightsKind::Custom), c.custom) << c.qx;
        EXPECT_EQ(RightsButtons(RightsKind::Goods), c.goods) << c.qx;
        EXPECT_EQ(RightsButtons(RightsKind::Sale), c.sale) << c.qx;
        EXPECT_EQ(RightsButtons(RightsKind::ToSale), c.toSale) << c.qx;
        EXPECT_EQ(RightsButtons(RightsKind::InGoods), c.inGoods) << c.qx;
    }
}

TEST(Settings, RoundTripOwnerOnly)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/kelvaro.ini";
    // A new password is eight characters long and all digits.
    const QString pw = NewDbPassword();
    ASSERT_EQ(pw.size(), 8);
    EXPECT_TRUE(IsNumeric(pw));
    ASSERT_TRUE(SaveSettings(file, {pw, "https://h.example/help", "https://h.example/"}));
    // The saved file must not be readable by group or others.
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    AppSettings s;
    ASSERT_TRUE(LoadSettings(file, s));
    EXPECT_EQ(s.dbPassword, pw);
    EXPECT_EQ(s.helpUrl, "https://h.example/help");
    EXPECT_EQ(s.webUrl, "https://h.example/");
}

}  // namespace
