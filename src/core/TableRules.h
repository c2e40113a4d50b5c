// The rules between tables that every committed save keeps: a sale and its lines, a line
// and its goods item's counters, a return line and the line it marks, the receipts of a
// goods item and its InCount.
#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <span>
#include <vector>

struct TableRule {
    const char* what;  // the rule, in words
    const char* sql;   // counts the rows that break it
};

struct BrokenRule {
    QString what;
    qint64 rows;  // how many rows break it
};

// The rules above that the database on c breaks, in a fixed order; empty when it keeps
// them all.
std::vector<BrokenRule> BrokenTableRules(db::Connection& c);
// Those of the given rules that the database on c breaks, in their order.
std::vector<BrokenRule> BrokenRules(db::Connection& c, std::span<const TableRule> rules);
