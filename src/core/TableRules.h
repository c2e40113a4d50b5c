// The rules between tables that every committed save keeps: a sale and its lines, a line
// and its goods item's counters, a return line and the line it marks, the receipts of a
// goods item and its InCount.
#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <vector>

struct BrokenRule {
    QString what;  // the rule, in words
    qint64 rows;   // how many rows break it
};

// The rules the database on c breaks, in a fixed order; empty when it keeps them all.
std::vector<BrokenRule> BrokenTableRules(db::Connection& c);
