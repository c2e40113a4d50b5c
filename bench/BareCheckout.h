// The writes of a checkout (one sale, a line and a sold-piece count per piece, today's
// figures) as the bare engine does them: statements prepared once, bound and stepped in
// one transaction.
#pragma once

#include "core/Clock.h"
#include "core/Convert.h"
#include "pos/SaleRules.h"

#include <QByteArray>
#include <sqlite3.h>

#include <vector>

namespace bench {

class BareCheckout {
public:
    // Prepares the five statements that Run reuses, then makes sure a tTongJi row exists for the
    // construction day, so the figures update in Run always has a row to change.
    BareCheckout(sqlite3* db, std::vector<SaleLine> lines) : db_(db), lines_(std::move(lines))
    {
        // Nine placeholders, bound in Run in this order: member card, member name, line count,
        // first piece's name and size, total, operator, date, time.
        sale_ = Prepare("insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, "
                        "nValue, Operator, Date1, Time1) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // nReturn and nType are written as 0 by the statement itself, which leaves eight
        // placeholders to bind.
        line_ = Prepare("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, "
                        "GoodsSize, nReturn, nType, Date1, Time1) values (?, ?, ?, ?, ?, ?, 0, 0, ?, ?)");
        // coalesce makes a null SellCount count as 0, so a piece's first sale stores 1 rather than
        // null.
        sold_ = Prepare("update tGoods set SellCount=coalesce(SellCount,0)+1 where ID=?");
        day_ = Prepare("select 1 from tTongJi where Date1=?");
        // Only the earliest row of the date (lowest rowid) is changed, so duplicate rows for one
        // day keep their old figures.
        figures_ = Prepare("update tTongJi set nCount=?, nMemberCount=?, nCommCount=?, nMemberInCome=?, "
                           "nCommInCome=?, nInCome=?, nCash=? where rowid=(select min(rowid) from tTongJi "
                           "where Date1=?)");
        // Today's figures row, as the program's first save of the day makes it.
        sqlite3_stmt* row = Prepare("insert into tTongJi (Date1) select ?1 where not exists "
                                    "(select 1 from tTongJi where Date1=?1)");
        // ?1 appears twice in the statement but is bound once. date_ is already set here, because
        // members are initialized before the constructor body runs.
        Text(row, 1, date_);
        Step(row);
        sqlite3_finalize(row);
    }
    ~BareCheckout()
    {
        for (sqlite3_stmt* st : {sale_, line_, sold_, day_, figures_})
            sqlite3_finalize(st);
    }
    BareCheckout(const BareCheckout&) = delete;
    BareCheckout& operator=(const BareCheckout&) = delete;

    // Needs at least one line, because lines_[0] is read. Order: the sale, then every line, then
    // every sold count, then the day check and the figures, all inside one transaction.
    void Run()
    {
        sqlite3_exec(db_, "begin", nullptr, nullptr, nullptr);
        double total = 0;
        for (const SaleLine& l : lines_)
            total += l.memberPrice;
        // These must stay alive until Step(sale_), because Text binds without copying the bytes.
        const QByteArray firstName = lines_[0].goodsName.toUtf8(), firstSize = lines_[0].goodsSize.toUtf8();
        Text(sale_, 1, member_), Text(sale_, 2, name_);
        sqlite3_bind_int(sale_, 3, int(lines_.size()));
        Text(sale_, 4, firstName), Text(sale_, 5, firstSize);
        sqlite3_bind_double(sale_, 6, total);
        Text(sale_, 7, operator_), Text(sale_, 8, date_), Text(sale_, 9, time_);
        Step(sale_);
        // The rowid of the sale just inserted, used as each line's SaleID.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
        for (const SaleLine& l : lines_) {
            const QByteArray n = l.goodsName.toUtf8(), s = l.goodsSize.toUtf8();
            sqlite3_bind_int64(line_, 1, id);
            sqlite3_bind_int64(line_, 2, l.goodsId);
            sqlite3_bind_double(line_, 3, l.memberPrice);
            Text(line_, 4, member_), Text(line_, 5, n), Text(line_, 6, s), Text(line_, 7, date_), Text(line_, 8, time_);
            Step(line_);
            // count_ keeps growing across calls: three lines per Run give 3 after the first call
            // and 6 after the second.
            ++count_;
        }
        for (const SaleLine& l : lines_) {
            sqlite3_bind_int64(sold_, 1, l.goodsId);
            Step(sold_);
        }
        Text(day_, 1, date_);
        // The row the select returns is never read.
        Step(day_);
        for (int i = 1; i <= 3; ++i)
            sqlite3_bind_int(figures_, i, count_);
        // Each income column gets total times the running count. For example, a total of 200 with
        // count_ at 3 stores 600 in columns 4 to 7.
        for (int i = 4; i <= 7; ++i)
            sqlite3_bind_double(figures_, i, total * count_);
        Text(figures_, 8, date_);
        Step(figures_);
        sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr);
    }

private:
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        return st;
    }
    // With SQLITE_STATIC the engine reads v's bytes when the statement is stepped, so v must
    // outlive the step or the next bind of that slot.
    static void Text(sqlite3_stmt* st, int i, const QByteArray& v)
    {
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_STATIC);
    }
    static void Step(sqlite3_stmt* st)
    {
        sqlite3_step(st);
        // The reset lets the same statement be stepped again. Its bindings stay in place until
        // they are bound again.
        sqlite3_reset(st);
    }

    sqlite3* db_;
    std::vector<SaleLine> lines_;
    sqlite3_stmt *sale_, *line_, *sold_, *day_, *figures_;
    const QByteArray member_ = QByteArray("100012"), name_ = QByteArray("会员12"), operator_ = QByteArray("管理员");
    // The date is fixed when the object is made, so runs after midnight still write the
    // construction day.
    const QByteArray date_ = DateKey(Today()).toUtf8(), time_ = QByteArray("10:30:00");
    int count_ = 0;
};

}  // namespace bench
