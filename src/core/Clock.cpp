/*
 * Routes every time reading through one replaceable source: Now uses the function SetClock
 * installed, or the system clock when that function is empty.
 */
#include "core/Clock.h"

namespace {

std::function<QDateTime()>& Source()
{
    static std::function<QDateTime()> source;
    return source;
}

}  // namespace

QDateTime Now()
{
    return Source() ? Source()() : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

QTime NowTime()
{
    return Now().time();
}

void SetClock(std::function<QDateTime()> clock)
{
    Source() = std::move(clock);
}
