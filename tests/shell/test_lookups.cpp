#include "support/AppFixture.h"

#include "goods/InGoodsFrm.h"
#include "goods/Stock.h"
#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "shell/MainFrm.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// The look-ups the counter waits on (a scanned bar code, a member number) read through an
// index: the plan of every statement they run searches, it never scans a whole table.
class LookupTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        gUserName = kAdminName;
        SetAllRights(1);
        gDB.Execute("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                    "ReturnCount) values ('111', '耐克', '40', 100, 90, 50, 0, 0)");
        gDB.Execute("insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                    "values ('0012', '张三', '男', 1980, '2025-1-1', '2024-1-5', 100)");
    }

    // The statements (as prepared) that ran during `action`.
    static QStringList Run(const std::function<void()>& action)
    {
        QStringList statements;
        sqlite3_trace_v2(
            gDB.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* out, void* stmt, void*) {
                static_cast<QStringList*>(out)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
                return 0;
            },
            &statements);
        action();
        sqlite3_trace_v2(gDB.handle(), 0, nullptr, nullptr);
        return statements;
    }

    // The query plans of the statements that read a table, one line per step.
    static QStringList Plans(const QStringList& statements)
    {
        QStringList plans;
        for (const QString& sql : statements) {
            const QString verb = sql.trimmed().section(' ', 0, 0).toLower();
            if (verb != "select" && verb != "update" && verb != "delete")
                continue;
            sqlite3_stmt* st = nullptr;
            const QByteArray text = ("explain query plan " + sql).toUtf8();
            EXPECT_EQ(sqlite3_prepare_v2(gDB.handle(), text.constData(), -1, &st, nullptr), SQLITE_OK) << text.data();
            while (st && sqlite3_step(st) == SQLITE_ROW)
                plans << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "  <- " + sql;
            sqlite3_finalize(st);
        }
        return plans;
    }

    static void ExpectIndexed(const QStringList& statements, const QString& table)
    {
        const QStringList plans = Plans(statements);
        EXPECT_FALSE(plans.filter(QRegularExpression("^SEARCH (TABLE )?" + table + " ")).isEmpty())
            << table.toStdString() << " not read:\n" << statements.join('\n').toStdString();
        for (const QString& step : plans)
            EXPECT_FALSE(step.startsWith("SCAN")) << step.toStdString();
    }
};

TEST_F(LookupTest, ScanningInTheSaleWindowSearchesTheBarCodeIndex)
{
    CustomFrm& f = ui::Instance<CustomFrm>();
    f.g_CustomType = 1;
    f.g_CustomID.clear();
    f.Show();
    f.txtBarCode->SetText("111");
    ExpectIndexed(Run([&] { f.cmdBarCode_Click(); }), "tGoods");
    EXPECT_EQ(f.ctList1->ListCount(), 1);
}

TEST_F(LookupTest, StockInLookUpSearchesTheBarCodeIndex)
{
    InGoodsFrm& f = ui::Instance<InGoodsFrm>();
    f.g_InGoodsType = EditorMode::Add;
    f.Show();
    f.txtNo->SetText("111");
    ExpectIndexed(Run([&] { f.cmdBarCode_Click(); }), "tGoods");
    EXPECT_EQ(f.comName->Text(), "耐克");
}

TEST_F(LookupTest, MemberNumberSearchesTheMemberIndex)
{
    MainFrm& m = ui::Use<MainFrm>();
    ui::Use<CustomListFrm>();  // loaded already, as after the first sale
    m.txtNo->SetText("0012");
    script.OnModal<CustomFrm>([](CustomFrm& f) { EXPECT_TRUE(f.IsMember()); });
    ExpectIndexed(Run([&] { m.cmdSale_Click(); }), "tCustomer");
    EXPECT_EQ(script.ModalShows().size(), 1u);
}

// A shop's catalogue grows to many thousands of items: the goods list reads them in its
// order through an index instead of sorting them all, and a save's uniqueness checks search.
TEST_F(LookupTest, GoodsListOrderAndGoodsSavesUseIndexes)
{
    QStringList plans = Plans(Run([] { EXPECT_EQ(GoodsListRows().Count(), 1); }));
    ASSERT_FALSE(plans.isEmpty());
    for (const QString& step : plans)
        EXPECT_FALSE(step.contains("TEMP B-TREE")) << step.toStdString();

    const GoodsInput item{"222", "李宁", "41", "120", "110"};
    QStringList statements = Run([&] { EXPECT_EQ(AddGoods(item), GoodsSave::Saved); });
    const QString id = gDB.Scalar("select ID from tGoods where BarCode='222'").Text();
    statements += Run([&] { EXPECT_EQ(EditGoods(id, item), GoodsSave::Saved); });
    // The empty result a new row is added through reads nothing.
    statements = statements.filter(QRegularExpression(" where (?!0$)"));
    ASSERT_GE(statements.size(), 3);
    ExpectIndexed(statements, "tGoods");
}

}  // namespace
