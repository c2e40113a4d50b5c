// Hostile texts in the member box of the main window, the sale window, the member card
// editor, the refund of a return, the renewal and the two record lists.
#include "robust/HostileHarness.h"

#include "core/Convert.h"
#include "core/DayTotals.h"
#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/CustomResumeFrm.h"
#include "pos/CustomResumeListFrm.h"
#include "pos/SaleFrm.h"
#include "pos/SaleListFrm.h"
#include "shell/MainFrm.h"

#include <QRegularExpression>

using namespace hostile;

namespace {

// before + the text as a whole-number fee, less the fee the card had.
Expect PlusFee(int oldFee = 0)
{
    // The card's old fee is taken off the typed one, so only the difference reaches the day's
    // figures. For example, editing a card whose fee was 100 to "120" with 500 stored before
    // expects AddCents(500, 20). A text ReadCount cannot read gives nullopt, so no value is
    // expected for it.
    return [oldFee](const QString& typed, const db::Value& before) -> std::optional<db::Value> {
        if (const auto fee = ReadCount(typed))
            return db::Value(AddCents(before.Double(), *fee - oldFee));
        return std::nullopt;
    };
}

// A validity is stored as typed, and only when it is a date: year, month and day joined by
// "-" or "/", optionally followed by a time of day.
Expect ValidityText()
{
    return [](const QString& typed, const db::Value&) -> std::optional<db::Value> {
        // The pattern is static, so it is compiled once for every call. The \2 backreference makes
        // both joints use the same sign, so "2025-6/1" does not match. Groups 6, 7 and 9 are hour,
        // minute and the optional second, and exactly one space may come before the time.
        static const QRegularExpression form(
            QStringLiteral("^(\\d{3,4})([-/])(\\d{1,2})\\2(\\d{1,2})( (\\d{1,2}):(\\d{1,2})(:(\\d{1,2}))?)?$"));
        // The match is made on the trimmed text, but the value returned below is the text as
        // typed, spaces included.
        const QRegularExpressionMatch m = form.match(typed.trimmed());
        // QDate rejects days that no month has, so "2024-2-30" gives nullopt even though the
        // pattern matches. A three-digit year such as "999-1-1" is accepted.
        if (!m.hasMatch() || !QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt()).isValid())
            return std::nullopt;
        // A missing second reads as an empty capture, which toInt turns into 0, so "9:05" becomes
        // QTime(9, 5, 0).
        const QTime time(m.captured(6).toInt(), m.captured(7).toInt(), m.captured(9).toInt());
        // The time is checked only when a time part was typed. "2025-6-1 24:00" fails here because
        // QTime(24, 0) is invalid.
        if (m.capturedLength(5) > 0 && !time.isValid())
            return std::nullopt;
        // The untrimmed text is what the validity column is expected to hold.
        return db::Value(typed);
    };
}

// The type, operation and ID are all set before Load is called.
CustomFrm& OpenCustom(quint8 type, CustomOperate operate, const QString& id)
{
    CustomFrm& f = ui::Instance<CustomFrm>();
    f.g_CustomType = type;
    f.g_CustomOperate = operate;
    f.g_CustomID = id;
    f.Load();
    return f;
}

// Each box gives a control, its default text, and the table columns its text should reach. The fee
// box feeds three columns: the card's Cost, and the day's member-cost and cash figures, which grow
// only by the difference from oldFee.
std::vector<Box> CardBoxes(int oldFee, bool withNumber)
{
    std::vector<Box> boxes = {
        {"txtName", QStringLiteral("李四"), {{"tCustomer", "Name1", Trimmed()}}},
        {"comYear", QStringLiteral("1980"), {{"tCustomer", "Birth", Count16()}}},
        {"txtCost", QStringLiteral("120"),
         {{"tCustomer", "Cost", Count16()},
          {"tTongJi", "nMemberCost", PlusFee(oldFee)},
          {"tTongJi", "nCash", PlusFee(oldFee)}}},
        {"comValidate", QStringLiteral("2025-6-1"), {{"tCustomer", "Validate", ValidityText()}}},
    };
    // Only the add form gets a number box; the edit form keeps the card's barcode.
    if (withNumber)
        boxes.push_back({"txtNo", QStringLiteral("2001"), {{"tCustomer", "BarCode", Trimmed()}}});
    return boxes;
}

}  // namespace

TEST_F(HostileTest, MainWindowMemberBox)
{
    Check({"main window member box",
           [] () -> ui::Form& { return ui::Use<MainFrm>(); },
           {{"txtNo", QStringLiteral("1001")}},
           [](ui::Form& f, const Attempt& run) {
               bool shown = false, member = false;
               // The callback runs when the member form is shown modally; it records whether that
               // form saw a member.
               run.script->OnModal<CustomFrm>([&](CustomFrm& sale) {
                   shown = true;
                   member = sale.IsMember();
               });
               Click(f, "cmdSale");
               // Every text, found or not, must still bring up the member form.
               EXPECT_TRUE(shown);
               // Only the number exactly as stored finds the member.
               EXPECT_EQ(member, run.Text("txtNo") == u"1001");
           },
           false});
}

TEST_F(HostileTest, SaleWindow)
{
    const QString id = QString::number(memberId);
    Check({"sale window",
           [id] () -> ui::Form& { return OpenCustom(1, CustomOperate::None, id); },
           {{"txtBarCode", QStringLiteral("B001")}, {"txtCash", QStringLiteral("100")}},
           [](ui::Form& f, const Attempt& run) {
               // The barcode is entered before the cash, so an item is on the sale when the change
               // is worked out.
               Click(f, "cmdBarCode");
               Click(f, "cmdCash");
               // The change shown is the cash less the member price of 90.
               for (const ui::ShownMessage& m : run.script->Messages()) {
                   // Only the change question is checked; other messages are passed over.
                   if (!m.text.startsWith(u"应找零:"))
                       continue;
                   const std::optional<double> cash = ReadAmount(run.Text("txtCash"));
                   ASSERT_TRUE(cash.has_value()) << "a cash text no amount reads as came to the question";
                   // With cash "100", the expected text is the prefix, FormatAmount(AddCents(100,
                   // -90)), and the closing question.
                   EXPECT_EQ(m.text, QStringLiteral("应找零:") + FormatAmount(AddCents(*cash, -90)) +
                                         QStringLiteral(",\u3000确定结账?"));
               }
           }});
}

TEST_F(HostileTest, MemberEditorAdd)
{
    Check({"member editor, add",
           [] () -> ui::Form& { return OpenCustom(0, CustomOperate::Add, {}); },
           CardBoxes(0, true),
           [](ui::Form& f, const Attempt&) { Click(f, "cmdSave"); },
           true,
           {},
           [](const Attempt& run) {
               // When nothing was written, there is no new row to look at.
               if (!run.written)
                   return;
               // The member list shows the new card whole.
               const ui::ListControl* list = ui::Instance<CustomListFrm>().ctList1;
               ASSERT_GT(list->ListCount(), 0);
               // The new card is expected as the last row of the list.
               const QStringList cells = RowCells(list, list->ListCount() - 1);
               EXPECT_EQ(cells.size(), 8);
               // The number and name are compared trimmed, but the validity in cell 5 is compared
               // exactly as typed, as ValidityText expects it stored.
               EXPECT_EQ(cells[1], run.Text("txtNo").trimmed());
               EXPECT_EQ(cells[2], run.Text("txtName").trimmed());
               EXPECT_EQ(cells[5], run.Text("comValidate"));
           }});
}

TEST_F(HostileTest, MemberEditorEdit)
{
    const QString id = QString::number(memberId);
    Check({"member editor, edit",
           [id] () -> ui::Form& { return OpenCustom(0, CustomOperate::Edit, id); },
           CardBoxes(100, false),
           [](ui::Form& f, const Attempt&) { Click(f, "cmdSave"); }});
}

TEST_F(HostileTest, MemberEditorLook)
{
    const QString id = QString::number(memberId);
    Check({"member editor, look",
           [id] () -> ui::Form& { return OpenCustom(0, CustomOperate::Look, id); },
           {{"comValidate", QStringLiteral("2025-3-15")}},
           [](ui::Form& f, const Attempt&) { Click(f, "cmdSave"); },
           false});
}

TEST_F(HostileTest, ReturnRefund)
{
    const QString id = QString::number(saleId);
    // A readable refund is expected as a negative price, and zero stays 0.0 rather than negative
    // zero.
    auto negated = [](const QString& typed, const db::Value&) -> std::optional<db::Value> {
        if (const auto v = ReadAmount(typed))
            return db::Value(*v == 0 ? 0.0 : -*v);
        return std::nullopt;
    };
    // The refund raises the day's returned money and lowers its cash by the amount typed.
    Check({"return refund",
           [id] () -> ui::Form& {
               SaleFrm& f = ui::Instance<SaleFrm>();
               f.g_SaleId = id;
               f.Load();
               return f;
           },
           {{"@refund", QStringLiteral("30"),
             {{"tSaleGoods", "Price", negated, "nType", "1"},
              {"tTongJi", "nReturnMoney", PlusAmount(1)},
              {"tTongJi", "nCash", PlusAmount(-1)}}}},
           [](ui::Form& form, const Attempt& run) {
               auto& f = static_cast<SaleFrm&>(form);
               // The refund text is queued as the answer to the question that the double-click
               // below asks.
               run.script->QueueInput(run.Text("@refund"));
               DoubleClick(f.ctList1, 0);
               // The pending row shows the refund exactly as typed.
               if (f.ctList2->ListCount() > 0) {
                   // Column 7 of the pending row shows the refund text with nothing trimmed or
                   // reformatted.
                   EXPECT_EQ(f.ctList2->CellText(0, 7), run.Text("@refund"));
                   EXPECT_EQ(RowCells(f.ctList2, 0).size(), 8);
               }
               // The return is confirmed only after the pending row is checked.
               Click(f, "cmdReturn");
           }});
}

TEST_F(HostileTest, Renewal)
{
    Check({"renewal",
           [] () -> ui::Form& {
               CustomResumeFrm& f = ui::Instance<CustomResumeFrm>();
               // The barcode is set before Load, which opens the renewal for that card.
               f.g_CustomResumeBarCode = QStringLiteral("1001");
               f.Load();
               return f;
           },
           {{"txtCost", QStringLiteral("80"),
             {{"tCustomer", "Cost", Count16()},
              {"tMemberCost", "Cost", Number()},
              {"tTongJi", "nMemberCost", PlusAmount()},
              {"tTongJi", "nCash", PlusAmount()}}},
            {"txtOperator", QStringLiteral("管理员")}},
           [](ui::Form& f, const Attempt&) { Click(f, "cmdOk"); }});
}

TEST_F(HostileTest, RenewalRecords)
{
    Check({"renewal records",
           [] () -> ui::Form& { return ui::Use<CustomResumeListFrm>(); },
           {{"txtCustomBarCode", QStringLiteral("1001")}},
           [](ui::Form& form, const Attempt& run) {
               auto& f = static_cast<CustomResumeListFrm&>(form);
               // The member filter is on and the date filter is off, so only the typed number
               // decides which rows are listed.
               f.Window()->findChild<ui::CheckBox*>("chkMember")->SetValue(1);
               f.Window()->findChild<ui::CheckBox*>("chkDate")->SetValue(0);
               Click(f, "Command1");
               const QString typed = run.Text("txtCustomBarCode");
               // Only the exact stored number "1001" lists a row, and then exactly one.
               EXPECT_EQ(f.ctList1->ListCount(), typed == u"1001" ? 1 : 0);
               // Column 2 of each listed row must equal the typed number.
               for (int row = 0; row < f.ctList1->ListCount(); ++row)
                   EXPECT_EQ(f.ctList1->CellText(row, 2), typed);
           },
           false});
}

TEST_F(HostileTest, SalesRecords)
{
    Check({"sales records",
           [] () -> ui::Form& { return ui::Use<SaleListFrm>(); },
           {{"txtCustomBarCode", QStringLiteral("1001")}},
           [](ui::Form& form, const Attempt& run) {
               auto& f = static_cast<SaleListFrm&>(form);
               f.Window()->findChild<ui::CheckBox*>("chkMember")->SetValue(1);
               f.Window()->findChild<ui::CheckBox*>("chkDate")->SetValue(0);
               // The typed number is read back after the search so that it can be compared with
               // the row count.
               Click(f, "Command1");
               // Only the empty number finds the walk-in sale; no number finds a sale.
               EXPECT_EQ(f.ctList1->ListCount(), run.Text("txtCustomBarCode").isEmpty() ? 1 : 0);
           },
           false});
}
