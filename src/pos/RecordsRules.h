// Rules of the renewal, the renewal and sales records and the monthly figures, without
// widgets: the new validity, the fee checks, the renewal's writes, day ranges and the
// queries and rows of the three record lists.
#pragma once

#include "core/DayTotals.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// A renewal runs one year from today, whatever the old validity (29 February gives
// 28 February), as a date text of the program's form.
QString RenewedValidity(const QDate& today);

// The member card holds its fee as a whole number (halves to the even one) in this range.
constexpr int kMinCardFee = -32768;
constexpr int kMaxCardFee = 32767;

enum class FeeProblem { None, NotNumeric, OutOfRange };
FeeProblem CheckFee(const QString& text);
// The fee as the member card keeps it.
int CardFee(double fee);

struct Renewal {
    QString barCode;   // the member number to renew
    QString name;      // the name shown, recorded with the renewal
    double fee = 0;    // a fee that passed CheckFee
    QString newDate;   // RenewedValidity of today
    QString operatorName;
};

// Sets the card's validity and fee, records the renewal and adds the fee to today's
// figures, in one transaction; publishes the figures after the commit. False when no
// card has the number (nothing is written).
bool RenewMember(const Renewal& r);

// An inclusive range of day numbers (DayNumber of DateKey texts).
struct DayRange {
    qint64 first = 0;
    qint64 last = 0;
};
// From month0/day0 to month1/day1 of the year, each bound used as written (2-31 too).
DayRange DaysBetween(int year, int month0, int day0, int month1, int day1);
// Every day of the month: day 0 to day 32.
DayRange MonthDays(int year, int month);

// The filter of the sales and renewal records; a member number is matched as typed.
struct RecordsFilter {
    std::optional<DayRange> days;
    std::optional<QString> member;
};

// A query with its parameters.
struct Query {
    QString sql;
    db::Params params;
};

// Sales records, newest first; the empty member number selects walk-in sales. Columns in
// the list's order: day and time (two columns, one cell), member, brand, size, count,
// value, operator, ID.
Query SalesQuery(const RecordsFilter& filter);

// Renewal records, newest first. Columns in the list's order: member number, name, old
// validity, new validity, fee, operator.
Query RenewalsQuery(const RecordsFilter& filter);

// The daily figures rows of a month of the year, by day. Columns in the list's order: day,
// then the eleven figures.
Query MonthFiguresQuery(int year, int month);
