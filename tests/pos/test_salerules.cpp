/*
 * Checks the sale rules without any window: member validity against a fixed date, the default
 * validity a year on, and totals and change to the cent. It also covers summing typed amounts,
 * member numbers that must work as a single photo file name, typed 16-bit counts and fitting a
 * photo into a box. Each case pairs a literal input with its expected result.
 */
#include "pos/SaleRules.h"

#include <gtest/gtest.h>

namespace {

// A fixed date keeps the validity results independent of the clock.
const QDate kToday(2024, 3, 15);

TEST(SaleRules, ValidityRunsThroughItsLastDayAndUnreadableIsNotValid)
{
    // Dash and slash dates are both read, with or without leading zeros. Impossible dates and
    // day-first order can't be read and so are not valid.
    const std::pair<const char*, bool> cases[] = {
        {"2024-3-15", true},  {"2024-03-15", true}, {"2024/3/15", true}, {"2025-1-1", true},
        {"2024-3-14", false}, {"", false},          {"abc", false},      {"2024-2-30", false},
        {"15/3/2024", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsMemberValid(QString::fromUtf8(text), kToday), valid) << text;
    EXPECT_EQ(DefaultValidity(kToday), "2025-3-15");
    // A year on from 29 February lands on 28 February.
    EXPECT_EQ(DefaultValidity(QDate(2024, 2, 29)), "2025-2-28");
}

TEST(SaleRules, TotalsAndChangeToTheCent)
{
    std::vector<SaleLine> lines(3);
    lines[0].price = 0.1, lines[0].memberPrice = 0.07;
    lines[1].price = 0.2, lines[1].memberPrice = 0.1;
    lines[2].price = 99.6, lines[2].memberPrice = 80;
    // 0.1 + 0.2 + 99.6 equals 99.9 only to the cent. Member prices give 0.07 + 0.1 + 80 = 80.17.
    EXPECT_EQ(SaleTotal(lines, false), 99.9);
    EXPECT_EQ(SaleTotal(lines, true), 80.17);
    EXPECT_EQ(ChangeDue(100, 99.9), 0.1);
    EXPECT_EQ(ChangeDue(99.9, 99.9), 0);
    lines.pop_back();
    lines.pop_back();
    lines.pop_back();
    EXPECT_EQ(SaleTotal(lines, false), 0);
    // Empty and unparsable entries count as 0 and negatives subtract: 10 + 0.1 + 0.2 − 5 = 5.3.
    EXPECT_EQ(SumAmounts({"10", "abc", "0.1", "", "0.2", "-5"}), 5.3);
}

TEST(SaleRules, MemberNumberMustStayOneFileName)
{
    for (const char* ok : {"0012", "A-17", "会员 8", "x.y"})
        EXPECT_TRUE(MemberNumberProblem(QString::fromUtf8(ok)).isEmpty()) << ok;
    // Path separators, drive colons, wildcards, quotes, angle brackets, pipes, control characters
    // and any ".." are all refused.
    for (const char* bad : {"../x", "a/b", "a\\b", "c:x", "a*", "a?", "\"a", "<a>", "a|b", "a\tb", "a\nb", "..",
                            "a..b"})
        EXPECT_FALSE(MemberNumberProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
    EXPECT_FALSE(MemberNumberProblem(QString(QChar(0x7f))).isEmpty());
    EXPECT_TRUE(MemberNumberProblem(QString(251, u'9')).isEmpty());   // 255 bytes with ".jpg"
    EXPECT_FALSE(MemberNumberProblem(QString(252, u'9')).isEmpty());
    EXPECT_FALSE(MemberNumberProblem(QString(84, QChar(0x4f1a))).isEmpty());  // 3 bytes each
}

TEST(SaleRules, TypedCountsFitSixteenBits)
{
    // Halves go to the even neighbour, so 99.5 and 100.5 both give 100, and surrounding spaces and
    // a plus sign are accepted.
    const std::pair<const char*, int> fits[] = {{"99.5", 100}, {"100.5", 100}, {" 32767 ", 32767},
                                                {"-32768", -32768}, {"+7", 7}, {"-0.4", 0}};
    for (const auto& [text, value] : fits) {
        ASSERT_TRUE(ToInt16(QString::fromUtf8(text)).has_value()) << text;
        EXPECT_EQ(*ToInt16(QString::fromUtf8(text)), value) << text;
    }
    // These give no value: results out of range after rounding, empty or non-numeric text, and
    // exponent forms. 32767.5 rounds to 32768 and so fails.
    for (const char* bad : {"32767.5", "32768", "-32769", "", "abc", "1e3", "99999999999999999999999999999"})
        EXPECT_FALSE(ToInt16(QString::fromUtf8(bad)).has_value()) << bad;
    EXPECT_FALSE(ToInt16(QString(400, u'9')).has_value());
}

TEST(SaleRules, PhotoFitsTheBoxKeepingItsProportions)
{
    const QSize box(240, 133);
    struct Case {
        QSize picture, fitted;
    };
    // A picture larger than the box shrinks by the tighter ratio and keeps its proportions. For
    // 300x400 in 240x133 the height binds at 133/400, so the width is 99.75, rounded to 100.
    const Case cases[] = {
        {{200, 100}, {200, 100}},  // fits: keeps its size
        {{240, 133}, {240, 133}},
        {{100, 266}, {50, 133}},   // too high
        {{480, 100}, {240, 50}},   // too wide
        {{480, 200}, {240, 100}},  // both: the width decides
        {{300, 400}, {100, 133}},  // both: the height decides
        {{480, 266}, {240, 133}},  // both, a tie: by the height
        {{480, 101}, {240, 50}},   // 50.5: a half goes to the even neighbour
        {{480, 103}, {240, 52}},   // 51.5
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPhotoSize(c.picture, box), c.fitted) << c.picture.width() << "x" << c.picture.height();
}

}  // namespace
