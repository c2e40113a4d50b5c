// The one clock of the program: every date and time it takes comes from here, so
// tests can set the day and the time.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

QDateTime Now();
QDate Today();
QTime NowTime();

// Tests: a fixed or moving clock; an empty function goes back to the system clock.
void SetClock(std::function<QDateTime()> clock);
