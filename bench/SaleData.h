// A database holding 100,000 rows of today's sales (the main window's tSale rows), and
// the bare engine's read of them: sqlite3_step and each column into the same value our
// layer gives (integer, double, or a QString of the UTF-8 text).
#pragma once

#include "core/Schema.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace bench {

constexpr int kSaleRows = 100000;
inline const QString kSaleQuery = QStringLiteral("select * from tSale where Date1=? order by ID desc");
inline const QString kSaleDay = QStringLiteral("2026-12-17");

inline db::Connection& SaleDb()
{
    static QTemporaryDir dir;
    static db::Connection c;
    if (!c.IsOpen()) {
        const QString path = dir.path() + QStringLiteral("/DB.qmd");
        CreateDatabase(path, QStringLiteral("12345678"));
        c.Open(path, QStringLiteral("12345678"));
        db::Transaction t(c);
        for (int i = 0; i < kSaleRows; ++i)
            c.Execute(QStringLiteral("insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, "
                                     "nValue, Operator, Date1, Time1) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {QString::number(100000 + i), QStringLiteral("会员%1").arg(i), 1 + i % 3,
                       QStringLiteral("品牌%1").arg(i % 50), QString::number(35 + i % 10), 99.5 + i % 7,
                       QStringLiteral("op1"), kSaleDay, QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'))});
        t.Commit();
    }
    return c;
}

// The bare read of the sales rows through a statement prepared once.
class BareSaleRead {
public:
    explicit BareSaleRead(db::Connection& c) : db_(c.handle())
    {
        const QByteArray sql = kSaleQuery.toUtf8();
        sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st_, nullptr);
    }
    ~BareSaleRead() { sqlite3_finalize(st_); }
    BareSaleRead(const BareSaleRead&) = delete;
    BareSaleRead& operator=(const BareSaleRead&) = delete;

    // Calls row() after each step with the statement on the row; returns the row count.
    template <class Row>
    int Run(Row&& row)
    {
        const QByteArray day = kSaleDay.toUtf8();
        sqlite3_bind_text(st_, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        int n = 0;
        while (sqlite3_step(st_) == SQLITE_ROW) {
            row(st_);
            ++n;
        }
        sqlite3_reset(st_);
        return n;
    }

    // Every column read into its value, or (with `values` false) only as the engine holds
    // it, making no QString of a text.
    int Read(bool values = true)
    {
        return Run([values](sqlite3_stmt* st) {
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(st, i));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(st, i));
                    break;
                case SQLITE_NULL:
                    break;
                default: {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    const int bytes = sqlite3_column_bytes(st, i);
                    if (values) {
                        QString s = QString::fromUtf8(p, bytes);
                        benchmark::DoNotOptimize(s);
                    } else {
                        benchmark::DoNotOptimize(p);
                        benchmark::DoNotOptimize(bytes);
                    }
                }
                }
            }
        });
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

}  // namespace bench
