// The login log without widgets: its rows by month or day of the current year.
#pragma once

#include "platform/ui/ListRows.h"

#include <QString>
#include <QStringList>

#include <vector>

// Which logins to list: every one, one day or one month of the current year.
struct LogFilter {
    enum Kind { None, Day, Month } kind = None;
    int month = 0;
    int day = 0;
};

// The log list's rows, newest first and numbered from 1: number, "date time", login name.
// The administrator sees every login, an operator only the own ones.
ui::ListRows LoginLogRows(const LogFilter& filter, const QString& viewer);
