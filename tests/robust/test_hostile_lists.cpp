// Hostile texts that the editors accept reach every list: each list shows a stored text in
// its own cell, whole, and no cell moves.
#include "robust/HostileHarness.h"

#include "admin/LogFrm.h"
#include "admin/UserFrm.h"
#include "admin/UserListFrm.h"
#include "core/Convert.h"
#include "goods/GoodsFrm.h"
#include "goods/GoodsListFrm.h"
#include "goods/InGoodsFrm.h"
#include "goods/InGoodsListFrm.h"
#include "goods/SettingFrm.h"
#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/CustomResumeListFrm.h"
#include "pos/SaleFrm.h"
#include "pos/SaleListFrm.h"
#include "pos/TongJiFrm.h"
#include "shell/LoginFrm.h"
#include "shell/MainFrm.h"

using namespace hostile;

namespace {

// The rows of one text: every text column of every table holds it.
struct Seeded {
    // IDs, as text, of the rows Seed inserts for one text.
    QString goods, receipt, card, sale, line;
};

// The text is bound as a parameter into every text column, with fixed numbers (price 1, member
// price 2, InCount 3 and so on) and a time of 10:00:00 today, which the list checks below expect.
Seeded Seed(const QString& t)
{
    const QString today = TodayKey();
    Seeded s;
    gDB.Execute("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                "ReturnCount) values (?, ?, ?, 1, 2, 3, 1, 0)",
                {t, t, t});
    // LastInsertId is read right after each insert; the sale ID and goods ID then tie the
    // tSaleGoods line to its sale and item.
    s.goods = QString::number(gDB.LastInsertId());
    gDB.Execute("insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1) "
                "values (?, ?, ?, 3, 4, ?, ?)",
                {t, t, t, t, today});
    s.receipt = QString::number(gDB.LastInsertId());
    gDB.Execute("insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                "values (?, ?, '女', 1990, ?, ?, 5)",
                {t, t, t, today});
    s.card = QString::number(gDB.LastInsertId());
    gDB.Execute("insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, nValue, Operator, "
                "Date1, Time1) values (?, ?, 1, ?, ?, 6, ?, ?, '10:00:00')",
                {t, t, t, t, t, today});
    s.sale = QString::number(gDB.LastInsertId());
    gDB.Execute("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, GoodsSize, nReturn, nType, "
                "Date1, Time1) values (?, ?, 6, ?, ?, ?, 0, 0, ?, '10:00:00')",
                {s.sale, s.goods, t, t, t, today});
    s.line = QString::number(gDB.LastInsertId());
    gDB.Execute("insert into tMemberCost (Name1, BarCode, Cost, Date1, Time1, OldDate, NewDate, Operator) "
                "values (?, ?, 7, ?, '10:00:00', ?, ?, ?)",
                {t, t, today, t, t, t});
    gDB.Execute("insert into tUser (UserName, Password, Name1, Note, LoginCount, qx) values (?, '', ?, ?, 0, '')",
                {t, t, t});
    gDB.Execute("insert into tLog (UserName, Date1, Time1) values (?, ?, '10:00:00')", {t, today});
    // The text becomes the third brand after two fixed entries.
    gDB.Execute("update tSetting set Value=? where Key='shoepinpai'", {QStringLiteral("耐克/阿迪/") + t});
    return s;
}

// Returns the first row whose cell in col equals text, or -1 when no row matches.
int RowWith(const ui::ListControl* list, int col, const QString& text)
{
    for (int row = 0; row < list->ListCount(); ++row)
        if (list->CellText(row, col) == text)
            return row;
    return -1;
}

// For row -1 the result is an empty list, so a missing row fails the comparison instead of being
// read.
QStringList Cells(const ui::ListControl* list, int row)
{
    return row < 0 ? QStringList() : RowCells(list, row);
}

QStringList Items(const ui::ComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->ListCount(); ++i)
        items << combo->List(i);
    return items;
}

}  // namespace

TEST_F(HostileTest, EveryListShowsStoredTextsWhole)
{
    const QString today = TodayKey();
    const QString at = today + QStringLiteral(" 10:00:00");
    for (const Text& text : Texts()) {
        SCOPED_TRACE(text.label.toStdString());
        Reset();
        // Seeding stores the text in the form the boxes hand over, so it matches what an editor
        // would have stored.
        const QString t = ui::WellFormed(text.text);  // as the boxes hand it over
        const Seeded s = Seed(t);

        const ui::ListControl* main = ui::Use<MainFrm>().ctList1;
        // Row 0 of the main window is expected to show the seeded sale, with count 1, value 6 and
        // the sale ID last.
        EXPECT_EQ(Cells(main, 0), (QStringList{"1", "10:00:00", t, t, t, "1", "6", t, s.sale}));

        // The sales records of the member number (a box holds at most 32767 characters).
        ui::Instance<SaleListFrm>().g_SaleListCustomBarCode = t;
        const ui::ListControl* sales = ui::Use<SaleListFrm>().ctList1;
        // A member number longer than 32767 characters cannot be set through the box, so the sales
        // list check is skipped for it.
        if (t.size() <= 32767) {
            EXPECT_EQ(Cells(sales, RowWith(sales, 9, s.sale)), (QStringList{"1", at, t, t, t, "1", "6", t, s.sale}));
        }

        ui::Instance<SaleFrm>().g_SaleId = s.sale;
        const ui::ListControl* lines = ui::Use<SaleFrm>().ctList1;
        // The sale line shows its date and time together; nType 0 and nReturn 0 appear as the
        // texts in the last cells before the goods ID.
        EXPECT_EQ(Cells(lines, 0), (QStringList{"1", t, t, "6", at, s.line, "销售", "否", s.goods}));

        const ui::ListControl* cards = ui::Use<CustomListFrm>().ctList1;
        // The age cell is the current year minus the birth year 1990.
        EXPECT_EQ(Cells(cards, RowWith(cards, 8, s.card)),
                  (QStringList{"1", t, t, "女", QString::number(Today().year() - 1990), t, "5", s.card}));

        const ui::ListControl* renewals = ui::Use<CustomResumeListFrm>().ctList1;
        EXPECT_EQ(Cells(renewals, 0), (QStringList{"1", t, t, t, t, "7", t}));

        const ui::ListControl* goods = ui::Use<GoodsListFrm>().ctList1;
        // The row is found by goods ID in column 11; its first cell is its position, counted from
        // 1.
        const int g = RowWith(goods, 11, s.goods);
        EXPECT_EQ(Cells(goods, g),
                  (QStringList{QString::number(g + 1), t, t, t, "1", "2", "3", "1", "0", "2", s.goods}));

        const ui::ListControl* receipts = ui::Use<InGoodsListFrm>().ctList1;
        EXPECT_EQ(Cells(receipts, 0), (QStringList{"1", t, t, t, "3", "4", t, today, s.receipt}));

        const ui::ListControl* users = ui::Use<UserListFrm>().ctList1;
        // The seeded operator is expected last, numbered by the row count.
        EXPECT_EQ(Cells(users, users->ListCount() - 1),
                  (QStringList{QString::number(users->ListCount()), t, t, "0", t}));

        const ui::ListControl* logins = ui::Use<LogFrm>().ctList1;
        EXPECT_EQ(Cells(logins, 0), (QStringList{"1", at, t}));

        // A dictionary entry holding "/" reads back as several entries; none of the others moves.
        const QStringList entries = QStringList{QStringLiteral("耐克"), QStringLiteral("阿迪")} + t.split(u'/');
        const ui::ListControl* brands = ui::Use<SettingFrm>().ctList1;
        QStringList listed;
        for (int row = 0; row < brands->ListCount(); ++row)
            listed << brands->CellText(row, 2);
        EXPECT_EQ(listed, entries);
        EXPECT_EQ(Items(ui::Use<GoodsFrm>().comName), entries);

        // The login combo lists the administrator, op1 and then t.
        EXPECT_EQ(Items(ui::Use<LoginFrm>().UserName), (QStringList{kAdminName, QStringLiteral("op1"), t}));

        // The sale window lists the scanned item in its own cells.
        CustomFrm& sale = ui::Instance<CustomFrm>();
        sale.g_CustomType = 1;
        sale.Load();
        sale.txtBarCode->SetText(t);
        // Scanning is skipped for an empty text, or for one the box does not hold exactly, since
        // that barcode cannot be typed.
        if (!t.isEmpty() && sale.txtBarCode->Text() == t) {
            sale.cmdBarCode->click();
            EXPECT_EQ(Cells(sale.ctList1, 0), (QStringList{"1", t, t, "1", "2", s.goods}));
        }
    }
}

// The windows the other tests feed no text: lists, figures and the view modes of the
// editors offer no box to type into.
TEST_F(HostileTest, ListsAndViewsHaveNoBoxToTypeInto)
{
    // Every window must show no box to type into; the name labels each failure.
    auto none = [](const char* name, ui::Form& form) { EXPECT_EQ(TypingBoxes(form), QStringList()) << name; };
    none("member list", ui::Use<CustomListFrm>());
    none("monthly figures", ui::Use<TongJiFrm>());
    none("goods list", ui::Use<GoodsListFrm>());
    none("stock-in list", ui::Use<InGoodsListFrm>());
    none("operator list", ui::Use<UserListFrm>());
    none("login log", ui::Use<LogFrm>());
    none("sale detail", ui::Use<SaleFrm>());
    none("dictionary", ui::Use<SettingFrm>());
    GoodsFrm& goods = ui::Instance<GoodsFrm>();
    // View mode and the row ID are set before ui::Use opens the editor, so it loads in view mode.
    goods.g_GoodsType = EditorMode::View;
    goods.g_GoodsID = QString::number(goodsId);
    none("goods editor, view", ui::Use<GoodsFrm>());
    InGoodsFrm& receipt = ui::Instance<InGoodsFrm>();
    receipt.g_InGoodsType = EditorMode::View;
    receipt.g_InGoodsId = QString::number(receiptId);
    none("stock-in editor, view", ui::Use<InGoodsFrm>());
    UserFrm& user = ui::Instance<UserFrm>();
    user.g_UserType = EditorMode::View;
    user.g_UserNameA = QStringLiteral("op1");
    none("operator editor, view", ui::Use<UserFrm>());
}
