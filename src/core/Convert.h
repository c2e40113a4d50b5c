// The program's text conversions: numeric input, amounts and counts shown as text,
// the system date and time forms, and the DateKey of a day.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// Surrounding spaces, an optional sign, digits with at most one decimal point.
// No grouping, currency or exponent; the empty text is not numeric.
bool IsNumeric(const QString& text);
// The number a numeric text reads as (0 for any other text; an infinity for a number too
// large for a double, which every range check refuses).
double ToDouble(const QString& text);
// Amounts (prices, cash, refunds, costs) are added up to the cent in the day's figures:
// at most nine whole digits either way.
constexpr double kMaxAmount = 999999999.99;
// A numeric text whose amount lies within kMaxAmount either way.
bool FitsAmount(const QString& text);
// A count: the number rounded to the nearest whole number, a half to the even one.
int ToCount(const QString& text);
int RoundCount(double value);

// Shortest decimal form with at most 15 significant digits: "12.5", "100", "0".
QString FormatAmount(double value);

// System date "yyyy-M-d", time "H:mm:ss", and both together (the general date form).
QString DateText(const QDate& d);
QString TimeText(const QTime& t);
QString DateTimeText(const QDateTime& dt);
QString TodayText();    // from the program clock
QString NowTimeText();

// Reads "yyyy-M-d" or "yyyy/M/d" (leading zeros allowed, an optional time of day "H:mm"
// or "H:mm:ss" after one space).
std::optional<QDate> ParseDate(const QString& text);
bool IsDate(const QString& text);

// The DateKey of a day: "2020-2-1", no leading zeros; and today's.
QString DateKey(const QDate& d);
QString TodayKey();
