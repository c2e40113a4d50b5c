/*
 * Tests the pure rules behind user administration. They cover the conversion between the rights
 * check boxes and their stored qx text, how login names are normalised and which ones are
 * reserved, and the order of the checks for a new operator and for a password change. Each check
 * returns the message for the first rule that fails, or an empty string when all pass, so each
 * case is built to show one message.
 */
#include "admin/UserRules.h"

#include <gtest/gtest.h>

namespace {

// One-letter aliases keep the tables of boxes lined up as groups of three.
constexpr bool T = true, F = false;

TEST(RightsText, WrittenFromTheBoxesGroupByGroup)
{
    // RightsText writes each of the four groups as three "1"/"0" digits joined by "/", and joins
    // the groups with ",".
    const RightsBoxes all{{{T, T, T}, {T, T, T}, {T, T, T}, {T, T, T}}};
    EXPECT_EQ(RightsText(all), "1/1/1,1/1/1,1/1/1,1/1/1");
    // A partial initialiser leaves the later groups all false, so they are written as 0/0/0.
    EXPECT_EQ(RightsText(RightsBoxes{{{T, T, F}}}), "1/1/0,0/0/0,0/0/0,0/0/0");
    EXPECT_EQ(RightsText(RightsBoxes{}), "0/0/0,0/0/0,0/0/0,0/0/0");
    const RightsBoxes mixed{{{T, F, T}, {F, F, F}, {T, T, T}, {F, T, F}}};
    EXPECT_EQ(RightsText(mixed), "1/0/1,0/0/0,1/1/1,0/1/0");
    // Parsing the written text gives back the same boxes.
    EXPECT_EQ(RightsBoxesOf(RightsText(mixed)), mixed);
}

TEST(RightsText, StoredTextsTickTheBoxes)
{
    const RightsBoxes none{};
    struct Case {
        const char* qx;
        RightsBoxes boxes;
    };
    // A bad whole text, such as the wrong group count or the wrong separator, clears every box. A
    // group with the wrong number of parts clears only that group. Within a good group only the
    // exact text "1" ticks a box. For example, "1/1/1 " gives true, true, false, and "x/1/1" gives
    // false, true, true.
    const Case cases[] = {
        {"", none},
        {"1/1/1,1/1/1,1/1/1", none},                          // three groups
        {"1/1/1,1/1/1,1/1/1,1/1/1,", none},                   // a trailing "," makes five
        {"1/1,0/0/0,1/1/1,0/0/0", {{{F, F, F}, {F, F, F}, {T, T, T}, {F, F, F}}}},
        {"1/1/1,1/1,1/1/1,1/1/1", {{{T, T, T}, {F, F, F}, {T, T, T}, {T, T, T}}}},
        {"1/0/1,0/0/0,1/1/1,0/1/0", {{{T, F, T}, {F, F, F}, {T, T, T}, {F, T, F}}}},
        {"2/ 1/01,1/1/1 ,1/1/1,x/1/1", {{{F, F, F}, {T, T, F}, {T, T, T}, {F, T, T}}}},  // only "1" ticks
        {"1/1/1;1/1/1;1/1/1;1/1/1", none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RightsBoxesOf(QString::fromLatin1(c.qx)), c.boxes) << c.qx;
}

TEST(LoginNames, StoredTrimmedInLowerCaseAndAdministratorNamesReserved)
{
    // Login names are trimmed and lowered before they are stored.
    EXPECT_EQ(LoginNameOf(" Bob "), "bob");
    struct Case {
        const char* name;
        bool reserved;
    };
    // A name is reserved only when it matches exactly after trimming and case folding. Longer
    // names and names with an inner space are ordinary.
    const Case cases[] = {{"admin", T},         {"ADMIN", T},  {"  Admin ", T}, {"管理员", T},
                          {" 管理员 ", T},      {"administrator", F}, {"管理员2", F}, {"ad min", F}};
    for (const Case& c : cases)
        EXPECT_EQ(IsReservedLoginName(QString::fromUtf8(c.name)), c.reserved) << c.name;
}

TEST(OperatorChecks, FirstFailingCheckInOrder)
{
    struct Case {
        const char* user;
        const char* name;
        const char* password;
        const char* message;
    };
    // The reserved-name check runs first, then the name, the login name and the password. A
    // password that is only blanks is refused, but " pw" passes with its leading space kept.
    const Case cases[] = {
        {" admin ", "", "", "此用户名保留不能注册!"},  // before the empty checks
        {"", "", "", "姓名不能为空!"},
        {"bob", "   ", "pw", "姓名不能为空!"},
        {"  ", "Bob", "pw", "用户名不能为空!"},
        {"bob", "Bob", "", "口令不能为空!"},
        {"bob", "Bob", "   ", "口令不能为空!"},
        {"bob", "Bob", " pw", ""},
        {"管理员2", "Bob", "pw", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckUserInput(QString::fromUtf8(c.user), QString::fromUtf8(c.name), QString::fromUtf8(c.password)),
                  QString::fromUtf8(c.message))
            << c.user << "|" << c.name << "|" << c.password;
}

TEST(PasswordChangeChecks, FirstFailingCheckInOrder)
{
    struct Case {
        const char* old;
        const char* pass0;
        const char* pass1;
        const char* message;
    };
    // Nothing is trimmed here: an old password of one blank passes, and so does a new password of
    // blanks. The two new entries must match exactly, including case and trailing spaces.
    const Case cases[] = {
        {"", "a", "b", "原口令不能为空!"},  // only the first problem is told
        {"x", "", "", "新口令不能为空!"},
        {"x", "", "a", "新口令两次输入不一致!"},
        {"x", "Abc", "abc", "新口令两次输入不一致!"},
        {"x", "a ", "a", "新口令两次输入不一致!"},
        {"x", "   ", "   ", ""},  // blanks are a password here
        {" ", "new", "new", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPasswordChange(c.old, c.pass0, c.pass1), QString::fromUtf8(c.message))
            << c.old << "|" << c.pass0 << "|" << c.pass1;
}

}  // namespace
