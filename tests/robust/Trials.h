// What the kill and power-cut tests share: the days they run in a child, the run without
// a fault that they compare with, and small file chores.
#pragma once

#include "Shop.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace robust {

// An environment variable as a number, or the fallback.
int Setting(const char* name, int fallback);
QString ReadText(const QString& path);
void CopyTree(const QString& from, const QString& to);

enum class Scenario { Shop, Admin, Install };
const char* Name(Scenario s);
// The day's operations (the child's own list: they need the trial folder).
std::vector<shop::Operation> Day(Scenario s, int variant, const QString& trial);
// Makes the folders a scenario's trials start from, below base.
void MakeBase(Scenario s, const QString& base);

// The arguments of a child that runs the day in trial (Child.h).
QStringList ChildArgs(Scenario s, int variant, const QString& trial, const char* plan, std::uint64_t at);

// What a run without a fault went through.
struct Reference {
    QStringList names;                  // the operations
    std::vector<bool> savesTwice;       // Operation::savesTwice of each
    std::vector<shop::State> states;    // [0] before the first, [i + 1] after operation i
    std::vector<shop::State> photos;    // the photo folder, likewise
    std::vector<shop::State> opened;    // [i] once operation i's window opened
    std::vector<std::uint64_t> begins;  // the count when operation i began
    std::uint64_t calls = 0;
    QString kinds;                      // a letter per counted call
    std::chrono::milliseconds time{0};
};
// Runs the day without a fault in trial (a copy of base, removed afterwards); what goes
// wrong is a test failure.
Reference RunReference(Scenario s, int variant, const QString& base, const QString& trial);

// Runs trial(i) for every i below count, `jobs` at a time.
void RunTrials(std::size_t count, int jobs, const std::function<void(std::size_t)>& trial);
// "shop 结账": where a trial ended (op -1: before the first operation).
QString Where(Scenario s, const Reference& ref, int op);
// A line per day run and a line per place counted, for a test's record.
QString Summary(const std::map<std::pair<Scenario, int>, Reference>& days, const std::map<QString, int>& places);

}  // namespace robust
