// The conversions every box relies on, at the edges the hostile texts probe.
#include "core/Convert.h"
#include "core/modMD5.h"
#include "core/modMain.h"
#include "goods/Stock.h"
#include "platform/ui/Controls.h"
#include "pos/SaleRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A one followed by 309 zeros, which is above the largest finite double (about 1.8e308).
const QString kHuge = QStringLiteral("1") + QString(309, QLatin1Char('0'));

TEST(HostileRules, NumbersBeyondADoubleReadAsInfiniteAndFitNothing)
{
    // The text still counts as numeric even though its value overflows.
    EXPECT_TRUE(IsNumeric(kHuge));
    EXPECT_TRUE(std::isinf(ToDouble(kHuge)));
    EXPECT_TRUE(std::isinf(ToDouble(QStringLiteral("-") + kHuge)));
    EXPECT_FALSE(FitsAmount(kHuge));
    // The count read from the text is refused by the range check.
    EXPECT_FALSE(FitsCounter(ToCount(kHuge)));
    EXPECT_FALSE(ToInt16(kHuge).has_value());
    // Too small for a double: it reads as 0.
    EXPECT_EQ(ToDouble(QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1")), 0);
    // Receipt quantities and costs beyond their range are refused, not stored as 0.
    EXPECT_EQ(CheckReceiptInput("B1", "b", "s", kHuge, "1"), "进货数量超出范围!");
    // A cost beyond range gets its own message, separate from the quantity message.
    EXPECT_EQ(CheckReceiptInput("B1", "b", "s", "1", kHuge), "总成本超出范围!");
}

TEST(HostileRules, AmountsHoldNineWholeDigits)
{
    // Nine whole digits with two decimals fit, either sign, and surrounding spaces are allowed.
    // The 999999999.995 case, ten whole digits, exponent form and an empty text are all refused.
    const std::pair<const char*, bool> cases[] = {
        {"999999999.99", true},  {"-999999999.99", true}, {" 12.5 ", true},  {"0", true},
        {"999999999.995", false}, {"1000000000", false},  {"-1000000000", false},
        {"9999999999999999999", false}, {"1e3", false},   {"", false},
    };
    for (const auto& [text, fits] : cases)
        EXPECT_EQ(FitsAmount(QString::fromLatin1(text)), fits) << text;
    // The fourth field is the unit price and the fifth is the member price, as the two messages
    // show.
    const GoodsInput over{"B1", "b", "s", "1000000000", "1"};
    EXPECT_EQ(CheckGoodsInput(over), "单价超出范围!");
    const GoodsInput overMember{"B1", "b", "s", "1", "-1000000000"};
    EXPECT_EQ(CheckGoodsInput(overMember), "会员单价超出范围!");
}

TEST(HostileRules, ADateTakesOnlyATimeOfDayAfterIt)
{
    EXPECT_EQ(FormatDate("2021-12-31 23:59:59"), "2021-12-31");
    EXPECT_EQ(FormatDate("2021-12-31 9:05"), "2021-12-31");
    // Each text is a valid date followed by something that is not a single-space time of day, or
    // is itself a date that does not exist.
    for (const char* bad : {"2025-3-15 ';--", "2025-3-15 x", "2025-3-15 24:00:00", "2025-3-15 9:60",
                            "2025-3-15 1:2:3:4", "2025-3-15  9:00", "2024-2-30", "0-0-0", "2024-13-1"})
        EXPECT_FALSE(IsDate(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(IsDate("2025-3-15 "));  // spaces around the date are no time part
    // Junk after the date makes even a far-future validity invalid.
    EXPECT_FALSE(IsMemberValid("2099-1-1 junk", QDate(2024, 3, 15)));
}

TEST(HostileRules, UnpairedSurrogatesBecomeReplacementCharacters)
{
    const QString high(QChar(0xD800)), low(QChar(0xDC00));
    // An emoji is a valid surrogate pair, so it passes through unchanged.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(ui::WellFormed(high + QStringLiteral("a") + low), QStringLiteral("\uFFFDa\uFFFD"));
    EXPECT_EQ(ui::WellFormed(emoji), emoji);
    // A low surrogate followed by a high one is not a pair, so each is replaced.
    EXPECT_EQ(ui::WellFormed(low + high), QStringLiteral("\uFFFD\uFFFD"));
    EXPECT_EQ(ui::WellFormed(QStringLiteral("a") + high), QStringLiteral("a\uFFFD"));
    // A replaced character is not taken for "?" by the digest.
    EXPECT_NE(MD5String(ui::WellFormed(high)), MD5String(QStringLiteral("?")));

    ui::TextBox box(nullptr, QStringLiteral("box"));
    // Text set on a text box is read back with the same replacement that WellFormed applies.
    box.setText(high + QStringLiteral("x"));
    EXPECT_EQ(box.Text(), QStringLiteral("\uFFFDx"));
}

}  // namespace
