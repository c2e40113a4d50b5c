// The two shapes of the benchmarks' data, and member cards of each. A shop's: cards
// enrolled over ten years, the card date (Date1) and the validity rising with the number,
// a tenth of them edited later (their card date moved to a later day). Scattered: card
// dates spread over the months of one year whatever the number, so the list's order
// jumps about the table.
#pragma once

#include "core/Convert.h"

#include <QDate>
#include <QString>
#include <sqlite3.h>

#include <random>
#include <stdexcept>

namespace bench {

enum class Shape { Shop, Scattered };

inline const char* ShapeName(Shape shape)
{
    return shape == Shape::Shop ? "shop" : "scattered";
}

// Adds n cards of the shape through the bare engine, in one transaction.
inline void FillCards(sqlite3* db, int n, Shape shape)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                               "values (?, ?, ?, ?, ?, ?, ?)", -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const auto text = [st](int i, const QString& v) {
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    const QDate first(2015, 1, 1);
    const int days = 3650;
    std::mt19937 rng(11);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
        QDate card, validity;
        if (shape == Shape::Shop) {
            const int enrolled = int(qint64(i) * days / n);
            card = first.addDays(enrolled);
            validity = card.addYears(1);
            if (rng() % 10 == 0)
                card = first.addDays(enrolled + int(rng() % unsigned(days - enrolled)));
        } else {
            card = QDate(2024, 1 + i % 12, 1 + i % 28);
            validity = QDate(2030, 1 + i % 12, 1 + i % 28);
        }
        text(1, QString::number(100000 + i));
        text(2, QStringLiteral("会员%1").arg(i));
        text(3, i % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        sqlite3_bind_int(st, 4, 1950 + i % 50);
        text(5, DateKey(validity));
        text(6, DateKey(card));
        sqlite3_bind_double(st, 7, 100 + i % 5);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

}  // namespace bench
