// Date1 columns hold DateKey text ("2024-3-5"), which does not sort as text. Ranges and
// date order use the day number year * 10000 + month * 100 + day: in SQL through DayOf
// (an expression of built-in functions that every table indexes, so stock tools read
// and check the file), in C++ through DayNumber. Day 0 and day 32 of a month are valid
// bounds: "2024-3-0" to "2024-3-32" is the whole of March.
#pragma once

#include <QString>

// The SQL expression of a column's day number; the indexed form is DayOf() of "Date1".
QString DayOf(const QString& column = QStringLiteral("Date1"));
// The day number of a DateKey (0 when it is not one).
qint64 DayNumber(const QString& dateKey);
