/*
 * Builds each scenario's starting folders and runs a day without a fault in a child process,
 * reading the child's progress file to record what each operation left behind. RunReference copies
 * the base into a trial folder, starts the child with plan "none", and parses the child's progress
 * lines into a Reference; "broken" and "error" lines become test failures. RunTrials spreads
 * numbered trials over worker threads, and Where and Summary turn the results into text for a
 * test's record.
 */
#include "Trials.h"

#include "Child.h"
#include "Processes.h"

#include "core/modMain.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace robust {

using namespace std::chrono;

int Setting(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    // An unset or empty variable gives the fallback; text that is not a number gives 0 through
    // atoi.
    return v && *v ? std::atoi(v) : fallback;
}

QString ReadText(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void CopyTree(const QString& from, const QString& to)
{
    // Without overwrite options, copying onto a file that already exists throws, so the target
    // should not hold the same files.
    std::filesystem::copy(from.toStdString(), to.toStdString(), std::filesystem::copy_options::recursive);
}

const char* Name(Scenario s)
{
    switch (s) {
    case Scenario::Shop: return "shop";
    case Scenario::Admin: return "admin";
    case Scenario::Install: return "install";
    }
    return "";
}

std::vector<shop::Operation> Day(Scenario s, int variant, const QString& trial)
{
    switch (s) {
    case Scenario::Shop: return shop::ShopDay(variant);
    // Admin days keep their backup folders below the trial folder, so the list depends on it.
    case Scenario::Admin: return shop::AdminDay(variant, trial);
    case Scenario::Install: return shop::InstallDay();
    }
    return {};
}

void MakeBase(Scenario s, const QString& base)
{
    QDir().mkpath(base);
    switch (s) {
    case Scenario::Shop: shop::MakeShop(AppFolder(base)); break;
    case Scenario::Admin: shop::MakeAdminShop(base, AppFolder(base)); break;
    case Scenario::Install: QDir().mkpath(AppFolder(base)); break;
    }
    // MakeShop sets gAppPath; it is cleared so the parent keeps no program folder once the base is
    // made.
    gAppPath.clear();
}

QStringList ChildArgs(Scenario s, int variant, const QString& trial, const char* plan, std::uint64_t at)
{
    // Order: "--child", trial folder, scenario name, variant, fault plan, call number; main
    // dispatches on the first.
    return {QStringLiteral("--child"), trial, QString::fromLatin1(Name(s)), QString::number(variant),
            QString::fromLatin1(plan), QString::number(at)};
}

Reference RunReference(Scenario s, int variant, const QString& base, const QString& trial)
{
    Reference ref;
    CopyTree(base, trial);
    const auto start = steady_clock::now();
    // The extra "ref" argument follows the call number; the errors file named here is read back on
    // failure.
    const Ending e = Wait(Start(ChildArgs(s, variant, trial, "none", 0) << QStringLiteral("ref"), {}, trial + "/errors"));
    ref.time = duration_cast<milliseconds>(steady_clock::now() - start);
    const QString progress = ReadText(ProgressFile(trial));
    EXPECT_EQ(e.code, 0) << progress.toStdString() << ReadText(trial + "/errors").toStdString();
    // Names come from the parent's own list for the same trial folder, not from the child.
    for (const shop::Operation& op : Day(s, variant, trial)) {
        ref.names << op.name;
        ref.savesTwice.push_back(op.savesTwice);
    }
    for (const QString& line : progress.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList w = line.split(u' ');
        // Lines whose first word or field count matches none of the kinds below are skipped.
        if (w[0] == u"start" && w.size() == 3)
            ref.states.push_back(shop::ParseState(w[2]));
        else if (w[0] == u"photos" && w.size() == 3)
            ref.photos.push_back(shop::ParseState(w[2]));
        else if (w[0] == u"opened" && w.size() == 3)
            ref.opened.push_back(shop::ParseState(w[2]));
        else if (w[0] == u"begin" && w.size() == 3)
            ref.begins.push_back(w[2].toULongLong());
        else if (w[0] == u"end" && w.size() == 4) {
            // The state after the operation; the call count keeps the value of the last "end"
            // line.
            ref.states.push_back(shop::ParseState(w[3]));
            ref.calls = w[2].toULongLong();
        } else if (w[0] == u"calls" && w.size() == 2)
            ref.kinds = w[1];
        else if (w[0] == u"broken" || w[0] == u"error")
            ADD_FAILURE() << Name(s) << " day " << variant << ": " << line.toStdString();
    }
    // One state before the first operation plus one after each: a day of 10 operations gives 11.
    EXPECT_EQ(ref.states.size(), std::size_t(ref.names.size()) + 1) << progress.toStdString();
    EXPECT_EQ(ref.photos.size(), ref.states.size()) << progress.toStdString();
    // Each counted call leaves one letter, so the letters must match the final count.
    EXPECT_EQ(std::uint64_t(ref.kinds.size()), ref.calls);
    QDir(trial).removeRecursively();
    return ref;
}

void RunTrials(std::size_t count, int jobs, const std::function<void(std::size_t)>& trial)
{
    // Each increment hands one index to one worker, so every i below count runs exactly once.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < count;)
                trial(i);
        });
    for (std::thread& w : workers)
        w.join();
}

QString Where(Scenario s, const Reference& ref, int op)
{
    // For op -1 this gives "(start)"; an index past the names gives an empty name through value().
    return QString::fromLatin1(Name(s)) + u' ' + (op < 0 ? QStringLiteral("(start)") : ref.names.value(op));
}

QString Summary(const std::map<std::pair<Scenario, int>, Reference>& days, const std::map<QString, int>& places)
{
    QString summary;
    // Days come in key order: scenario, then variant.
    for (const auto& [key, ref] : days)
        summary += QStringLiteral("  %1 day %2: %3 operations, %4 counted calls, %5 ms\n")
                       .arg(QString::fromLatin1(Name(key.first)))
                       .arg(key.second)
                       .arg(ref.names.size())
                       .arg(ref.calls)
                       .arg(ref.time.count());
    for (const auto& [place, n] : places)
        summary += QStringLiteral("  %1: %2\n").arg(place).arg(n);
    return summary;
}

}  // namespace robust
