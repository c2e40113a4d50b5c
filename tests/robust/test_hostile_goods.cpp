// Hostile texts in the goods editor, the stock-in receipt editor and the dictionary's
// input boxes.
#include "robust/HostileHarness.h"

#include "goods/GoodsFrm.h"
#include "goods/GoodsListFrm.h"
#include "goods/InGoodsFrm.h"
#include "goods/InGoodsListFrm.h"
#include "goods/SettingFrm.h"

using namespace hostile;

namespace {

// An empty stored value gives no entries rather than one empty entry; otherwise the text is split
// at "/".
QStringList Entries(const QString& stored)
{
    return stored.isEmpty() ? QStringList() : stored.split(u'/');
}

// A dictionary after an entry is appended: unchanged when the entry is listed.
Expect Appended()
{
    // Example: with "a/b" stored, typing " c " gives "a/b/c", typing "b" or only spaces leaves
    // "a/b", and with nothing stored, typing "c" gives "c".
    return [](const QString& typed, const db::Value& before) {
        const QString entry = typed.trimmed(), text = before.Text();
        if (entry.isEmpty() || Entries(text).contains(entry))
            return db::Value(text);
        return db::Value(text.isEmpty() ? entry : text + u'/' + entry);
    };
}

// A dictionary after its first entry equal to old is changed into the typed one.
Expect Replaced(const QString& old)
{
    // Example: with "42/43" stored and old "42", typing "44" gives "44/43". old must be among the
    // entries, because its index is used directly.
    return [old](const QString& typed, const db::Value& before) {
        const QString entry = typed.trimmed();
        QStringList entries = Entries(before.Text());
        if (entry.isEmpty() || entries.contains(entry))
            return db::Value(before.Text());
        entries[entries.indexOf(old)] = entry;
        return db::Value(entries.join(u'/'));
    };
}

// InCount of the goods item after the receipt's quantity moves from old to the typed one.
Expect InCountMoved(int oldQuantity)
{
    // No value results when the text does not read as a count, or when the moved total leaves
    // -32768..32767. Example: before 15, old quantity 10, typed 7 gives 12. The sum is taken in
    // qint64 so it cannot overflow.
    return [oldQuantity](const QString& typed, const db::Value& before) -> std::optional<db::Value> {
        const std::optional<int> q = ReadCount(typed);
        const qint64 v = before.Int() - oldQuantity + q.value_or(0);
        if (!q || v < -32768 || v > 32767)
            return std::nullopt;
        return db::Value(v);
    };
}

GoodsFrm& OpenGoods(EditorMode type, const QString& id)
{
    GoodsFrm& f = ui::Instance<GoodsFrm>();
    // The mode and ID are set before Load because Load reads them.
    f.g_GoodsType = type;
    f.g_GoodsID = id;
    f.Load();
    return f;
}

// The brand and size are also expected to be appended to the dictionary rows with Key shoepinpai
// and shoesize.
std::vector<Box> GoodsBoxes(const char* barCode)
{
    return {
        {"txtNo", QString::fromLatin1(barCode), {{"tGoods", "BarCode", Trimmed()}}},
        {"comName", QStringLiteral("新品牌"),
         {{"tGoods", "GoodsName", Trimmed()}, {"tSetting", "Value", Appended(), "Key", "shoepinpai"}}},
        {"comNormal", QStringLiteral("44"),
         {{"tGoods", "GoodsSize", Trimmed()}, {"tSetting", "Value", Appended(), "Key", "shoesize"}}},
        {"txtPrice", QStringLiteral("120"), {{"tGoods", "Price", Number()}}},
        {"txtCustomPrice", QStringLiteral("100"), {{"tGoods", "MemberPrice", Number()}}},
    };
}

InGoodsFrm& OpenReceipt(EditorMode type, const QString& id)
{
    InGoodsFrm& f = ui::Instance<InGoodsFrm>();
    // The mode and ID are set before Load because Load reads them.
    f.g_InGoodsType = type;
    f.g_InGoodsId = id;
    f.Load();
    return f;
}

// oldQuantity is the receipt's quantity before the edit, 0 when adding; the typed quantity moves
// the InCount of goods item B001 by the difference.
std::vector<Box> ReceiptBoxes(int oldQuantity)
{
    return {
        {"txtNo", QStringLiteral("B001"), {{"tInGoods", "BarCode", AsTyped()}}},
        {"txtInCount", QStringLiteral("7"),
         {{"tInGoods", "InCount", Count16()}, {"tGoods", "InCount", InCountMoved(oldQuantity), "BarCode", "B001"}}},
        {"txtCost", QStringLiteral("300"), {{"tInGoods", "incost", Number()}}},
    };
}

void SaveReceipt(ui::Form& f, const Attempt&)
{
    Click(f, "cmdBarCode");
    Click(f, "cmdSave");
}

// The dictionary window asks an entry through the input box; its list keeps every other
// entry and shows the new one whole.
Case DictCase(const char* name, const char* key, bool sizes, bool change)
{
    // old is the first entry of each listed dictionary, matching row 0, which the change case
    // selects.
    const QString old = sizes ? QStringLiteral("42") : QStringLiteral("耐克");
    const QStringList listed =
        sizes ? QStringList{"42", "43"} : QStringList{QStringLiteral("耐克"), QStringLiteral("阿迪")};
    return {QString::fromLatin1(name),
            [] () -> ui::Form& { return ui::Use<SettingFrm>(); },
            {{"@entry", QStringLiteral("新条目"),
              {{"tSetting", "Value", change ? Replaced(old) : Appended(), "Key", QString::fromLatin1(key)}}}},
            [=](ui::Form& form, const Attempt& run) {
                auto& f = static_cast<SettingFrm&>(form);
                // Sizes use ctList2 with Command4 to add and Command5 to change; brands use
                // ctList1 with Command1 and Command2.
                ui::ListControl* list = sizes ? f.ctList2 : f.ctList1;
                // The answer is queued before the click because the button asks for the entry
                // through the input box.
                run.script->QueueInput(run.Text("@entry"));
                if (change) {
                    list->SetListIndex(0);
                    Click(f, sizes ? "Command5" : "Command2");
                } else {
                    Click(f, sizes ? "Command4" : "Command1");
                }
                // A blank entry, or one already listed, leaves the list as it was; otherwise a
                // change replaces the first entry and an add appends at the end.
                const QString entry = run.Text("@entry").trimmed();
                QStringList expected = listed;
                if (!entry.isEmpty() && !listed.contains(entry)) {
                    if (change)
                        expected[0] = entry;
                    else
                        expected << entry;
                }
                QStringList shown;
                // Entries are read from column 2 of each row.
                for (int row = 0; row < list->ListCount(); ++row)
                    shown << list->CellText(row, 2);
                EXPECT_EQ(shown, expected);
            },
            true,
            [](const QString& typed) { return typed.trimmed().isEmpty(); }};
}

}  // namespace

TEST_F(HostileTest, GoodsEditorAdd)
{
    Check({"goods editor, add",
           [] () -> ui::Form& { return OpenGoods(EditorMode::Add, {}); },
           GoodsBoxes("G900"),
           [](ui::Form& f, const Attempt&) { Click(f, "cmdSave"); },
           true,
           {},
           [](const Attempt& run) {
               if (!run.written)
                   return;
               // The new goods item is expected in the last row, with 11 cells; cells 1 to 3 hold
               // the barcode, brand and size, trimmed.
               const ui::ListControl* list = ui::Instance<GoodsListFrm>().ctList1;
               ASSERT_GT(list->ListCount(), 0);
               const QStringList cells = RowCells(list, list->ListCount() - 1);
               EXPECT_EQ(cells.size(), 11);
               EXPECT_EQ(cells.mid(1, 3), (QStringList{run.Text("txtNo").trimmed(), run.Text("comName").trimmed(),
                                                       run.Text("comNormal").trimmed()}));
           }});
}

TEST_F(HostileTest, GoodsEditorEdit)
{
    // goodsId is the goods item the edit case loads; its boxes type barcode B001.
    const QString id = QString::number(goodsId);
    Check({"goods editor, edit",
           [id] () -> ui::Form& { return OpenGoods(EditorMode::Edit, id); },
           GoodsBoxes("B001"),
           [](ui::Form& f, const Attempt&) { Click(f, "cmdSave"); }});
}

TEST_F(HostileTest, StockInEditorAdd)
{
    Check({"stock-in editor, add",
           [] () -> ui::Form& { return OpenReceipt(EditorMode::Add, {}); },
           ReceiptBoxes(0),
           SaveReceipt,
           true,
           {},
           [](const Attempt& run) {
               if (!run.written)
                   return;
               // The list, loaded by the save, shows the new receipt first, whole.
               const ui::ListControl* list = ui::Instance<InGoodsListFrm>().ctList1;
               ASSERT_GT(list->ListCount(), 0);
               // cells[1] must hold the barcode exactly as typed, untrimmed, and cells[4] the
               // quantity as ReadCount reads it, printed as a plain number.
               const QStringList cells = RowCells(list, 0);
               EXPECT_EQ(cells.size(), 9);
               EXPECT_EQ(cells[1], run.Text("txtNo"));
               const std::optional<int> quantity = ReadCount(run.Text("txtInCount"));
               ASSERT_TRUE(quantity.has_value());
               EXPECT_EQ(cells[4], QString::number(*quantity));
           }});
}

TEST_F(HostileTest, StockInEditorEdit)
{
    // receiptId is the receipt the edit case loads; ReceiptBoxes(10) gives 10 as that receipt's
    // quantity before the edit.
    const QString id = QString::number(receiptId);
    Check({"stock-in editor, edit",
           [id] () -> ui::Form& { return OpenReceipt(EditorMode::Edit, id); },
           ReceiptBoxes(10),
           SaveReceipt});
}

TEST_F(HostileTest, DictionaryEntries)
{
    // Each dictionary is covered for both adding and changing an entry.
    Check(DictCase("brand, add", "shoepinpai", false, false));
    Check(DictCase("brand, change", "shoepinpai", false, true));
    Check(DictCase("size, add", "shoesize", true, false));
    Check(DictCase("size, change", "shoesize", true, true));
}
