// The main window's list of today's sales without widgets: its rows from tSale.
#pragma once

#include "platform/db/Database.h"
#include "platform/ui/ListRows.h"

#include <QStringList>

#include <optional>
#include <vector>

// The cells of one today's-sales row for the current tSale row of rs: number, time,
// member, goods, size, count, amount, operator, ID.
QStringList SaleRowCells(db::Recordset& rs, int number);
// The rows of today's sales list, numbered from 1, for the rows of rs from the current one.
ui::ListRows SaleRows(db::Recordset& rs);

// Today's sales, newest first, numbered from 1.
ui::ListRows TodaySaleRows();
// The row of the sale with this ID under that number, none when there is no such sale.
std::optional<QStringList> SaleRowOf(qint64 saleId, int number);
