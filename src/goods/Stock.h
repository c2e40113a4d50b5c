// Goods list rows, the goods editor's saves and stock-in receipts. tGoods.InCount is the sum of
// the quantities of the item's receipts: the receipt operations here are the only code
// that changes it, each inside one transaction with the receipt it writes.
#pragma once

#include "core/GoodsCatalog.h"
#include "platform/ui/ListRows.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Quantities and the goods counters are 16-bit.
bool FitsCounter(qint64 value);

// The eleven cells of a goods list row, as a row of rows or as a list.
void AddGoodsRow(ui::ListRows& rows, const GoodsItem& g, int number);
QStringList GoodsRowCells(const GoodsItem& g, int number);

// Every goods list row, numbered from 1, by brand, then size.
ui::ListRows GoodsListRows();

// The goods editor's input, as typed.
struct GoodsInput {
    QString barCode, name, size, price, memberPrice;
};
// The message of the first failing input check; empty when the input passes. Each price
// must be numeric, then an amount (core/Convert.h).
QString CheckGoodsInput(const GoodsInput& in);

enum class GoodsSave { Saved, Exists, NotFound };
// Adds the item (counters at 0) and puts a new brand or size into its dictionary, in one
// transaction. Exists: another item has the bar code, or the brand and size.
GoodsSave AddGoods(const GoodsInput& in);
// Rewrites item id (counters unchanged) and its dictionaries in one transaction.
// Exists: another item has the typed bar code, or the typed brand and size. NotFound:
// the item is gone, or neither its bar code nor its brand and size are the typed ones.
// A changed bar code takes the item's receipts along.
GoodsSave EditGoods(const QString& id, const GoodsInput& in);
// A sale or return line names the item.
bool GoodsInUse(const QString& id);
void DeleteGoods(const QString& id);

struct Receipt {
    qint64 id = 0;
    QString barCode, name, size;
    qint64 quantity = 0;
    double cost = 0;  // of the whole delivery
    QString userName, date;
};

std::optional<Receipt> ReceiptById(const QString& id);
// The newest receipt (highest ID) of a bar code.
std::optional<Receipt> NewestReceipt(const QString& barCode);
// The receipt list's query, newest day first.
QString ReceiptListSql();
// The nine cells of a receipt list row, as a row of rows or as a list.
void AddReceiptRow(ui::ListRows& rows, const Receipt& r, int number);
QStringList ReceiptRowCells(const Receipt& r, int number);

// Every receipt list row, numbered from 1, newest day first.
ui::ListRows ReceiptListRows();

// The stock-in editor's input checks, in order; the message of the first failing one,
// empty when all pass. The quantity must be a number that fits a counter once rounded,
// the cost an amount (core/Convert.h).
QString CheckReceiptInput(const QString& barCode, const QString& name, const QString& size,
                          const QString& quantity, const QString& cost);

enum class ReceiptSave { Saved, NoGoods, OutOfRange, NotFound };
// The receipt's bar code names its goods item, whose brand and size it takes. A new
// receipt adds its quantity to the item's InCount; an edit moves the old quantity off the
// item it named and the new one onto the item it names; a deletion takes it off. Nothing
// is written when a counter would leave its range (OutOfRange), when the bar code names no
// item (NoGoods) or when the receipt is gone (NotFound).
ReceiptSave AddReceipt(const QString& barCode, qint64 quantity, double cost, const QString& userName,
                       const QString& date);
ReceiptSave EditReceipt(const QString& id, const QString& barCode, qint64 quantity, double cost,
                        const QString& userName);
ReceiptSave DeleteReceipt(const QString& id);
