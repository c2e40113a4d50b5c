// The main window's list of today's sales without widgets: its rows from tSale.
#pragma once

#include "platform/db/Database.h"
#include "platform/ui/ListRows.h"


// The rows of today's sales list (number, time, member, goods, size, count, amount,
// operator, ID), numbered from 1, for the rows of rs from the current one.
ui::ListRows SaleRows(db::Recordset& rs);

// Today's sales, newest first, numbered from 1.
ui::ListRows TodaySaleRows();
// The row of the sale with this ID under that number; no row when there is no such sale.
ui::ListRows SaleRowOf(qint64 saleId, int number);
