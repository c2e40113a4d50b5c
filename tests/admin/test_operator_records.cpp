/*
 * Tests the operator and log record functions directly against the database, with no window
 * involved. Stored() joins five tUser columns with '|', so one string comparison checks a whole
 * saved account. The tests cover adding and rewriting accounts, listing and deleting them,
 * password changes that must match the caller's own old password, and log rows picked by filter
 * and viewer.
 */
#include "AdminFixture.h"

#include "admin/LogRules.h"
#include "admin/UserRules.h"

namespace {

using OperatorRecordsTest = AdminTest;

QString Stored(const QString& user)
{
    return gDB
        .Scalar("select Name1||'|'||Password||'|'||Note||'|'||LoginCount||'|'||qx from tUser where UserName=?", {user})
        .Text();
}

TEST_F(OperatorRecordsTest, SavesAddOrRewriteOneAccount)
{
    // Fields are user name, name, password, note and qx, in that order.
    const OperatorInput bob{"bob", " 张三 ", " pw", " 夜班 ", "1/1/0,0/0/0,0/0/0,0/0/0"};
    EXPECT_EQ(SaveNewOperator(bob), "");
    // The name is trimmed, the password is hashed with its leading blank kept, the note keeps its
    // blanks, and LoginCount starts at 0.
    const QString saved = "张三|" + MD5String(" pw") + "| 夜班 |0|1/1/0,0/0/0,0/0/0,0/0/0";
    EXPECT_EQ(Stored("bob"), saved);
    // A duplicate user name is refused and the stored record is left as it was.
    EXPECT_EQ(SaveNewOperator({"bob", "x", "y", "", ""}), "已经存在此用户名!");
    EXPECT_EQ(Stored("bob"), saved);

    EXPECT_EQ(SaveOperatorChange({"carol", "x", "y", "", ""}), "不存在此用户名!");
    // The failed change to a missing user added no row.
    EXPECT_EQ(Scalar("select count(*) from tUser"), "1");
    gDB.Execute("update tUser set LoginCount=7");
    // Rewriting resets LoginCount from 7 to 0 and trims "丙 " to "丙".
    EXPECT_EQ(SaveOperatorChange({"bob", "丙 ", "new", "新", "0/0/0,0/0/0,1/1/1,0/0/1"}), "");
    EXPECT_EQ(Stored("bob"), "丙|" + MD5String("new") + "|新|0|0/0/0,0/0/0,1/1/1,0/0/1");

    const std::optional<OperatorRecord> r = ReadOperator("bob");
    ASSERT_TRUE(r);
    // The row number comes first, followed by name, user, login count and note.
    EXPECT_EQ(OperatorListCells(4, *r), (QStringList{"4", "丙", "bob", "0", "新"}));
    EXPECT_EQ(r->qx, "0/0/0,0/0/0,1/1/1,0/0/1");
    // The lookup is case sensitive.
    EXPECT_FALSE(ReadOperator("Bob"));
}

TEST_F(OperatorRecordsTest, ListRowsInStoredOrderAndDeleteKeepsTheLog)
{
    AddOperator("op2", "p", "乙", "", 3, "早班");
    AddOperator("op1", "p", "甲");
    gDB.Execute("insert into tLog (UserName, Date1, Time1) values ('op2', '2024-3-15', '9:00:00')");
    // Rows follow storage order, so op2, added first, stays ahead of op1. Numbering restarts at 1.
    EXPECT_EQ(OperatorListRows().Lists(),
              (std::vector<QStringList>{{"1", "乙", "op2", "3", "早班"}, {"2", "甲", "op1", "0", ""}}));
    DeleteOperator("op2");
    EXPECT_EQ(OperatorListRows().Lists(), (std::vector<QStringList>{{"1", "甲", "op1", "0", ""}}));
    // Deleting the operator leaves its log rows in place.
    EXPECT_EQ(Scalar("select count(*) from tLog where UserName='op2'"), "1");
}

TEST_F(OperatorRecordsTest, PasswordChangeNeedsTheOwnOldPassword)
{
    AddOperator("op1", "pw");
    AddOperator("op2", "pw");
    struct Case {
        const char* user;
        const char* old;
        bool changed;
    };
    // Cases run in order, so op1's password is still "pw" until the fifth case. A trailing blank
    // fails, and the administrator name does not accept an operator's password.
    const Case cases[] = {
        {"op1", "888888", false},  // the administrator's password opens nothing else
        {"op1", "pw ", false},
        {"管理员", "pw", false},
        {"nobody", "pw", false},
        {"op1", "pw", true},
        {"管理员", "888888", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChangePassword(QString::fromUtf8(c.user), QString::fromUtf8(c.old), "新"), c.changed) << c.user;
    EXPECT_EQ(Scalar("select Password from tUser where UserName='op1'"), MD5String("新"));
    EXPECT_EQ(Scalar("select Password from tUser where UserName='op2'"), MD5String("pw"));
    // The administrator's hash lives in tSetting, not tUser.
    EXPECT_EQ(Scalar("select Value from tSetting where Key='admin'"), MD5String("新"));
}

TEST_F(OperatorRecordsTest, LogRowsByFilterAndViewer)
{
    // Today is 2024-3-15.
    const char* const logins[][3] = {
        {"管理员", "2023-3-15", "8:00:00"}, {"op1", "2024-3-5", "9:00:00"}, {"op2", "2024-3-15", "9:30:00"},
        {"op1", "2024-3-15", "10:00:00"},   {"op1", "2024-4-30", "11:00:00"},
    };
    for (const auto& l : logins)
        gDB.Execute("insert into tLog (UserName, Date1, Time1) values (?,?,?)", {QString::fromUtf8(l[0]), l[1], l[2]});
    // Flattens the rows to "n/date time/user" and joins them with commas, so an empty result is
    // "".
    const auto listed = [](const LogFilter& filter, const QString& viewer) {
        QStringList rows;
        for (const QStringList& row : LoginLogRows(filter, viewer).Lists())
            rows << row.join(u'/');
        return rows.join(u',');
    };
    struct Case {
        LogFilter filter;
        const char* viewer;
        const char* rows;
    };
    // A default filter lists everything. Month 3 drops both the 2023 row and 4-30. A day that does
    // not exist, or an unknown viewer, lists nothing.
    const Case cases[] = {
        {{}, "管理员",
         "1/2024-4-30 11:00:00/op1,2/2024-3-15 10:00:00/op1,3/2024-3-15 9:30:00/op2,4/2024-3-5 9:00:00/op1,"
         "5/2023-3-15 8:00:00/管理员"},
        {{}, "op1", "1/2024-4-30 11:00:00/op1,2/2024-3-15 10:00:00/op1,3/2024-3-5 9:00:00/op1"},
        {{LogFilter::Month, 3, 0}, "管理员",
         "1/2024-3-15 10:00:00/op1,2/2024-3-15 9:30:00/op2,3/2024-3-5 9:00:00/op1"},
        {{LogFilter::Month, 3, 0}, "op2", "1/2024-3-15 9:30:00/op2"},
        {{LogFilter::Day, 3, 15}, "管理员", "1/2024-3-15 10:00:00/op1,2/2024-3-15 9:30:00/op2"},
        {{LogFilter::Day, 4, 31}, "管理员", ""},
        {{LogFilter::Day, 3, 15}, "nobody", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(c.filter, QString::fromUtf8(c.viewer)), QString::fromUtf8(c.rows))
            << c.filter.kind << ' ' << c.filter.month << ' ' << c.viewer;
}

}  // namespace
