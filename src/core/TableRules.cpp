/*
 * Checks that the tables agree with one another. Each rule is one count query whose result is the
 * number of rows breaking it. BrokenRules runs the rules in order on the given connection and
 * keeps only those with a non-zero count, together with their text. In these queries, nType 0
 * marks a sold line and nType 1 a return line.
 */
#include "core/TableRules.h"

std::vector<BrokenRule> BrokenTableRules(db::Connection& c)
{
    // total() gives 0.0 for a sale with no lines, and the 0.005 allowance absorbs rounding in the
    // summed prices. coalesce lets a NULL counter compare as 0. Receipts are matched to goods by
    // bar code, not by ID.
    static const TableRule rules[] = {
        {"a sale without all its lines",
         "select count(*) from tSale s where nCount <> (select count(*) from tSaleGoods g where g.SaleID=s.ID and "
         "g.nType=0) or abs(nValue - (select total(Price) from tSaleGoods g where g.SaleID=s.ID and g.nType=0)) > 0.005"},
        {"a line without its sale",
         "select count(*) from tSaleGoods g where not exists (select 1 from tSale s where s.ID=g.SaleID)"},
        {"a sold or returned piece without its counter",
         "select count(*) from tGoods g where coalesce(SellCount,0) <> (select count(*) from tSaleGoods l where "
         "l.GoodsID=g.ID and l.nType=0) or coalesce(ReturnCount,0) <> (select count(*) from tSaleGoods l where "
         "l.GoodsID=g.ID and l.nType=1)"},
        {"a return line without its line marked returned",
         "select count(*) from tSale s where (select count(*) from tSaleGoods g where g.SaleID=s.ID and g.nType=0 and "
         "g.nReturn=1) <> (select count(*) from tSaleGoods g where g.SaleID=s.ID and g.nType=1)"},
        {"a receipt without its InCount",
         "select count(*) from tGoods g where coalesce(InCount,0) <> (select total(InCount) from tInGoods r where "
         "r.BarCode=g.BarCode)"},
    };
    return BrokenRules(c, rules);
}

std::vector<BrokenRule> BrokenRules(db::Connection& c, std::span<const TableRule> rules)
{
    std::vector<BrokenRule> broken;
    for (const TableRule& r : rules) {
        const qint64 n = c.Scalar(QString::fromUtf8(r.sql)).Int();
        if (n != 0)
            broken.push_back({QString::fromUtf8(r.what), n});
    }
    return broken;
}
