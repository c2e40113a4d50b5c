/*
 * Reads and writes goods items and stock-in receipts in gDB, and builds their list rows. Every
 * receipt write goes through InCountChanges, which checks each affected item's new InCount against
 * FitsCounter before anything is written. Writes run inside a db::Transaction that is committed
 * only at the end, so an early return leaves it uncommitted. Rows are built into ui::ListRows cell
 * by cell. Single rows come from a Receipt or GoodsItem; whole lists come from an open recordset
 * plus figures read into one reused struct.
 */
#include "goods/Stock.h"

#include "core/Convert.h"
#include "core/DateSql.h"
#include "core/modMain.h"
#include "goods/Dict.h"

#include <vector>

namespace {

// Column order matters: 0 ID, 1 BarCode, 2 GoodsName, 3 GoodsSize, 4 InCount, 5 incost, 6
// UserName, 7 Date1. kReceiptTextColumns and ReadReceiptFigures index by position.
const QString kReceiptColumns =
    QStringLiteral("select ID, BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1 from tInGoods");

// The columns of a receipt's texts: bar code, name, size, operator, date.
constexpr int kReceiptTextColumns[] = {1, 2, 3, 6, 7};

// A receipt's ID, quantity and cost alone, into r (its texts stay as they are).
void ReadReceiptFigures(db::Recordset& rs, Receipt& r)
{
    r.id = rs[0].Int();
    r.quantity = rs[4].Int();
    r.cost = rs[5].Double();
}

// The receipt of one of the receipt list's rows.
Receipt ReadReceipt(db::Recordset& rs)
{
    // Texts pair in order with kReceiptTextColumns: bar code 1, name 2, size 3, operator 6, date
    // 7.
    Receipt r;
    int i = 0;
    for (QString* text : {&r.barCode, &r.name, &r.size, &r.userName, &r.date})
        *text = rs[kReceiptTextColumns[i++]].Text();
    ReadReceiptFigures(rs, r);
    return r;
}

// A receipt's row, its texts written by addText(i), i from 0 in the order of
// kReceiptTextColumns, its figures from the receipt.
template <class AddText>
void AddReceiptCells(ui::ListRows& rows, int number, const Receipt& figures, AddText addText)
{
    // Nine cells in all: number, bar code, brand, size, quantity, cost, operator, date, ID, as in
    // the receipt list's columns.
    rows.AddNumber(number);
    for (int i = 0; i < 3; ++i)
        addText(i);
    rows.AddNumber(figures.quantity);
    rows.AddField(db::Value(figures.cost));  // FormatAmount's text, written in place
    addText(3);
    addText(4);
    rows.AddNumber(figures.id);
    rows.EndRow();
}

std::optional<Receipt> FirstReceipt(const QString& where, const db::Params& params)
{
    db::Recordset rs(gDB);
    // where is appended directly, so it must begin with a space.
    rs.Open(kReceiptColumns + where, params);
    // Only the first row is read; no row gives nothing.
    if (rs.Eof())
        return std::nullopt;
    return ReadReceipt(rs);
}

// The InCount changes of one receipt operation, gathered per goods item: all are checked
// against the counter's range before any is written.
class InCountChanges {
public:
    // The item the bar code names gains delta; a bar code that names none changes nothing.
    void Add(const QString& barCode, qint64 delta)
    {
        // Each Add looks the item up. A bar code naming no item is skipped, so its change is
        // neither checked nor written.
        const std::optional<GoodsItem> g = GoodsByBarCode(barCode);
        if (!g)
            return;
        // Two changes to one item merge. Moving a receipt within item InCount 100 from quantity 5
        // to 8 gives 95 and then 103, written once.
        for (Item& item : items_)
            if (item.id == g->id) {
                item.count += delta;
                return;
            }
        // The running total starts from the item's current InCount.
        items_.push_back({g->id, g->inCount + delta});
    }

    bool Fit() const
    {
        for (const Item& item : items_)
            if (!FitsCounter(item.count))
                return false;
        return true;
    }

    // Callers write only after Fit has passed, inside their transaction.
    void Write() const
    {
        for (const Item& item : items_)
            gDB.Execute(QStringLiteral("update tGoods set InCount=? where ID=?"), {item.count, item.id});
    }

private:
    struct Item {
        qint64 id;
        qint64 count;
    };
    std::vector<Item> items_;
};

void WriteGoods(db::Recordset& rs, const GoodsInput& in)
{
    rs["GoodsName"] = in.name.trimmed();
    rs["GoodsSize"] = in.size.trimmed();
    rs["Price"] = ToDouble(in.price);
    rs["MemberPrice"] = ToDouble(in.memberPrice);
    rs["BarCode"] = in.barCode.trimmed();
}

void AddToDictionaries(const GoodsInput& in)
{
    AddToDict(DictKind::Brand, in.name.trimmed());
    AddToDict(DictKind::Size, in.size.trimmed());
}

}  // namespace

bool FitsCounter(qint64 value)
{
    // The signed 16-bit range.
    return value >= -32768 && value <= 32767;
}

namespace {

// The cells after an item's bar code, brand and size; the row ends.
void AddGoodsFigures(ui::ListRows& rows, const GoodsItem& g)
{
    // Cells follow in order: price, member price, in, sell, return, stock on hand, ID.
    for (double amount : {g.price, g.memberPrice})
        rows.AddField(db::Value(amount));  // FormatAmount's text, written in place
    for (qint64 n : {g.inCount, g.sellCount, g.returnCount, g.StockOnHand(), g.id})
        rows.AddNumber(n);
    rows.EndRow();
}

}  // namespace

void AddGoodsRow(ui::ListRows& rows, const GoodsItem& g, int number)
{
    rows.AddNumber(number);
    for (const QString* text : {&g.barCode, &g.name, &g.size})
        rows.AddCell(*text);
    AddGoodsFigures(rows, g);
}

QStringList GoodsRowCells(const GoodsItem& g, int number)
{
    // One builds a single-row ListRows through AddGoodsRow, and Cells(0) gives that row's texts,
    // number first.
    return ui::ListRows::One(AddGoodsRow, g, number).Cells(0);
}

ui::ListRows GoodsListRows()
{
    ui::ListRows rows;
    db::Recordset rs(gDB);
    rs.Open(GoodsListSql());
    // The texts go from the query onto the row, the figures through one item.
    GoodsItem figures;
    for (int number = 1; !rs.Eof(); rs.MoveNext()) {
        rows.AddNumber(number++);
        // Three text columns from kGoodsTextColumn: bar code, brand, size, matching AddGoodsRow.
        for (int col = kGoodsTextColumn; col < kGoodsTextColumn + 3; ++col)
            rows.AddField(rs[col]);
        ReadGoodsFigures(rs, figures);
        AddGoodsFigures(rows, figures);
    }
    return rows;
}

QString CheckGoodsInput(const GoodsInput& in)
{
    // Checks run in order, and the first failure's message is returned; an empty string means all
    // passed.
    if (in.barCode.trimmed().isEmpty())
        return QStringLiteral("条码号不能为空!");
    if (in.name.trimmed().isEmpty())
        return QStringLiteral("商品名不能为空!");
    if (in.size.trimmed().isEmpty())
        return QStringLiteral("型号不能为空!");
    if (!IsNumeric(in.price))
        return QStringLiteral("单价必须是数字!");
    if (!FitsAmount(in.price))
        return QStringLiteral("单价超出范围!");
    if (!IsNumeric(in.memberPrice))
        return QStringLiteral("会员单价必须是数字!");
    if (!FitsAmount(in.memberPrice))
        return QStringLiteral("会员单价超出范围!");
    return {};
}

GoodsSave AddGoods(const GoodsInput& in)
{
    const QString code = in.barCode.trimmed(), name = in.name.trimmed(), size = in.size.trimmed();
    db::Transaction t(gDB);
    // Rejected when any item has this bar code or this brand and size pair.
    if (gDB.Exists(QStringLiteral("select 1 from tGoods where BarCode=? or (GoodsName=? and GoodsSize=?) limit 1"),
                   {code, name, size}))
        return GoodsSave::Exists;
    db::Recordset rs(gDB);
    // where 0 opens the table's columns with no rows, ready for AddNew.
    rs.Open(QStringLiteral("select * from tGoods where 0"));
    rs.AddNew();
    WriteGoods(rs, in);
    // A new item starts with every counter at 0.
    rs["InCount"] = 0;
    rs["ReturnCount"] = 0;
    rs["SellCount"] = 0;
    rs.Update();
    // The brand and size also go into their dictionaries, inside the same transaction.
    AddToDictionaries(in);
    t.Commit();
    return GoodsSave::Saved;
}

GoodsSave EditGoods(const QString& id, const GoodsInput& in)
{
    const QString code = in.barCode.trimmed(), name = in.name.trimmed(), size = in.size.trimmed();
    db::Transaction t(gDB);
    // Only other items conflict, so an item may keep its own bar code or brand and size.
    if (gDB.Exists(QStringLiteral("select 1 from tGoods where ID<>? and (BarCode=? or (GoodsName=? and GoodsSize=?)) "
                                  "limit 1"),
                   {id, code, name, size}))
        return GoodsSave::Exists;
    if (!gDB.Exists(QStringLiteral("select 1 from tGoods where ID=? and (BarCode=? or (GoodsName=? and GoodsSize=?))"),
                    {id, code, name, size}))
        return GoodsSave::NotFound;
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tGoods where ID=?"), {id});
    // Read before WriteGoods overwrites it.
    const QString oldCode = rs["BarCode"].Text();
    // The receipts of the old bar code counted towards this item when it was the item
    // that code named; they follow it to the new code.
    const bool carryReceipts =
        oldCode != code &&
        gDB.Scalar(QStringLiteral("select min(ID) from tGoods where BarCode=?"), {oldCode}).Int() == rs["ID"].Int();
    WriteGoods(rs, in);
    rs.Update();
    if (carryReceipts)
        gDB.Execute(QStringLiteral("update tInGoods set BarCode=? where BarCode=?"), {code, oldCode});
    AddToDictionaries(in);
    t.Commit();
    return GoodsSave::Saved;
}

bool GoodsInUse(const QString& id)
{
    // An item is in use when any sale line names its ID.
    return gDB.Exists(QStringLiteral("select 1 from tSaleGoods where GoodsID=? limit 1"), {id});
}

void DeleteGoods(const QString& id)
{
    // Deletes the goods row alone; receipts under its bar code stay.
    gDB.Execute(QStringLiteral("delete from tGoods where ID=?"), {id});
}

std::optional<Receipt> ReceiptById(const QString& id)
{
    return FirstReceipt(QStringLiteral(" where ID=?"), {id});
}

std::optional<Receipt> NewestReceipt(const QString& barCode)
{
    // The newest receipt is the one with the highest ID.
    return FirstReceipt(QStringLiteral(" where BarCode=? order by ID desc limit 1"), {barCode});
}

QString ReceiptListSql()
{
    // Sorted newest day first, and within a day by highest ID.
    return kReceiptColumns + QStringLiteral(" order by ") + DayOf() + QStringLiteral(" desc, ID desc");
}

void AddReceiptRow(ui::ListRows& rows, const Receipt& r, int number)
{
    const QString* texts[] = {&r.barCode, &r.name, &r.size, &r.userName, &r.date};
    // Cells come from the receipt's own strings, not from a recordset.
    AddReceiptCells(rows, number, r, [&](int i) { rows.AddCell(*texts[i]); });
}

QStringList ReceiptRowCells(const Receipt& r, int number)
{
    return ui::ListRows::One(AddReceiptRow, r, number).Cells(0);
}

ui::ListRows ReceiptListRows()
{
    ui::ListRows rows;
    db::Recordset rs(gDB);
    rs.Open(ReceiptListSql());
    // The texts go from the query onto the row, the figures through one receipt.
    Receipt figures;
    for (int number = 1; !rs.Eof(); rs.MoveNext()) {
        ReadReceiptFigures(rs, figures);
        // Text cells are copied straight from the recordset's fields, while the figures go through
        // the reused receipt.
        AddReceiptCells(rows, number++, figures, [&](int i) { rows.AddField(rs[kReceiptTextColumns[i]]); });
    }
    return rows;
}

QString CheckReceiptInput(const QString& barCode, const QString& name, const QString& size,
                          const QString& quantity, const QString& cost)
{
    // The texts are checked untrimmed. The bar code must name an item, and this is checked last,
    // after the figures' format and range.
    if (barCode.isEmpty())
        return QStringLiteral("条形码号不能为空!");
    if (name.isEmpty())
        return QStringLiteral("商品名称不能为空!");
    if (size.isEmpty())
        return QStringLiteral("商品规格不能为空!");
    if (!IsNumeric(quantity))
        return QStringLiteral("进货数量只能是数字!");
    if (!FitsCounter(ToCount(quantity)))
        return QStringLiteral("进货数量超出范围!");
    if (!IsNumeric(cost))
        return QStringLiteral("总成本只能是数字!");
    if (!FitsAmount(cost))
        return QStringLiteral("总成本超出范围!");
    if (!GoodsByBarCode(barCode))
        return QStringLiteral("该条形码的存货不存在,请检查条形码是否正确或检查有无该条形码的存货!");
    return {};
}

ReceiptSave AddReceipt(const QString& barCode, qint64 quantity, double cost, const QString& userName,
                       const QString& date)
{
    // A quantity outside the range fails before any database work.
    if (!FitsCounter(quantity))
        return ReceiptSave::OutOfRange;
    db::Transaction t(gDB);
    const std::optional<GoodsItem> g = GoodsByBarCode(barCode);
    if (!g)
        return ReceiptSave::NoGoods;
    // Example: InCount 32000 plus 1000 is 33000, above 32767, so the result is OutOfRange and
    // nothing is written.
    InCountChanges counts;
    counts.Add(barCode, quantity);
    if (!counts.Fit())
        return ReceiptSave::OutOfRange;
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tInGoods where 0"));
    rs.AddNew();
    rs["BarCode"] = barCode;
    // Brand and size are copied from the catalogue item, not from the form.
    rs["GoodsName"] = g->name;
    rs["GoodsSize"] = g->size;
    rs["InCount"] = quantity;
    rs["incost"] = cost;
    rs["UserName"] = userName;
    rs["Date1"] = date;
    rs.Update();
    counts.Write();
    t.Commit();
    return ReceiptSave::Saved;
}

ReceiptSave EditReceipt(const QString& id, const QString& barCode, qint64 quantity, double cost,
                        const QString& userName)
{
    if (!FitsCounter(quantity))
        return ReceiptSave::OutOfRange;
    db::Transaction t(gDB);
    const std::optional<Receipt> old = ReceiptById(id);
    if (!old)
        return ReceiptSave::NotFound;
    const std::optional<GoodsItem> g = GoodsByBarCode(barCode);
    if (!g)
        return ReceiptSave::NoGoods;
    InCountChanges counts;
    // The old quantity leaves the old item and the new quantity joins the new one; the same item
    // merges into one change.
    counts.Add(old->barCode, -old->quantity);
    counts.Add(barCode, quantity);
    if (!counts.Fit())
        return ReceiptSave::OutOfRange;
    // Date1 is not in the update, so the receipt keeps its date.
    gDB.Execute(QStringLiteral("update tInGoods set BarCode=?, GoodsName=?, GoodsSize=?, InCount=?, incost=?, "
                               "UserName=? where ID=?"),
                {barCode, g->name, g->size, quantity, cost, userName, old->id});
    counts.Write();
    t.Commit();
    return ReceiptSave::Saved;
}

ReceiptSave DeleteReceipt(const QString& id)
{
    db::Transaction t(gDB);
    const std::optional<Receipt> old = ReceiptById(id);
    if (!old)
        return ReceiptSave::NotFound;
    InCountChanges counts;
    // Example: an InCount of -32760 minus a quantity of 20 gives -32780, below -32768, so the
    // result is OutOfRange and the receipt stays.
    counts.Add(old->barCode, -old->quantity);
    if (!counts.Fit())
        return ReceiptSave::OutOfRange;
    gDB.Execute(QStringLiteral("delete from tInGoods where ID=?"), {old->id});
    counts.Write();
    t.Commit();
    return ReceiptSave::Saved;
}
