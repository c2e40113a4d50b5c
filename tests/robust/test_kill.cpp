// Kills: the shop's day runs in a child process on a real database file, and SIGKILL
// ends it before a chosen write, sync or truncation of the file layer (or halfway into
// a write), before a step of the backup's and restore's own file work, or at a random
// moment. Then the file is opened as the program opens it, and it must be sound and hold
// the state before or after the operation that was running: never a part of one.
//
// KELVARO_KILLS (at least this many kills; default 1000), KELVARO_KILL_SEED (the first
// variant of the day; default 1) and KELVARO_KILL_JOBS (processes at a time; default the
// cores) set a longer run.
#include "Child.h"
#include "Processes.h"
#include "Shop.h"
#include "Trials.h"

#include "core/DbOpen.h"
#include "core/modMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace {

using namespace std::chrono;
using robust::AppFolder;
using robust::CopyTree;
using robust::Name;
using robust::ProgressFile;
using robust::ReadText;
using robust::Reference;
using robust::Scenario;
using robust::Setting;

// Where the child ended: the last operation begun and the last one ended (-1: none).
struct Reached {
    int begun = -1;
    int ended = -1;
};

Reached ReadProgress(const QString& trial)
{
    Reached r;
    for (const QString& line : ReadText(ProgressFile(trial)).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList w = line.split(u' ');
        if (w.size() >= 2 && w[0] == u"begin")
            r.begun = w[1].toInt();
        else if (w.size() >= 2 && w[0] == u"end")
            r.ended = w[1].toInt();
    }
    return r;
}

// What the check report of a trial shows wrong: the live file must open, be sound, keep
// the rules between tables and hold one of the allowed states of the day; every other
// file must be sound and hold a state the day had.
QStringList ReportProblems(const QString& report, const Reference& ref, const std::vector<int>& allowed)
{
    QStringList problems;
    bool opened = false;
    for (const QString& line : report.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList w = line.split(u'\t');
        if (line == u"open ok") {
            opened = true;
        } else if (line.startsWith(u"open failed") || line.startsWith(u"rule ")) {
            problems << line;
        } else if (w.size() == 3 && w[0] == u"integrity" && w[2] != u"ok") {
            problems << QStringLiteral("%1: %2").arg(w[1], w[2]);
        } else if (w.size() == 3 && w[0] == u"state") {
            const shop::State state = shop::ParseState(w[2]);
            const bool live = w[1] == u"live";
            bool found = false;
            for (std::size_t i = 0; i < ref.states.size() && !found; ++i)
                found = state == ref.states[i] &&
                        (!live || std::find(allowed.begin(), allowed.end(), int(i)) != allowed.end());
            if (!found) {
                QStringList near;
                for (int i : allowed)
                    if (i >= 0 && i < int(ref.states.size()))
                        near << QStringLiteral("state %1 differs in %2").arg(i).arg(
                            shop::Differences(ref.states[std::size_t(i)], state).join(u','));
                problems << QStringLiteral("%1 holds a state the day never had (%2)").arg(w[1], near.join(u"; "));
            }
        }
    }
    if (!opened && problems.isEmpty())
        problems << QStringLiteral("no check report: ") + report;
    return problems;
}

struct Trial {
    Scenario scenario;
    int variant;
    enum { Call, Torn, Delay } how;
    std::uint64_t at = 0;     // the counted call it ends before
    milliseconds delay{0};
    QString Text() const
    {
        const char* hows[] = {"before call", "halfway into call", "after ms"};
        return QStringLiteral("%1 day %2, kill %3 %4")
            .arg(QString::fromLatin1(Name(scenario)))
            .arg(variant)
            .arg(QString::fromLatin1(hows[how]))
            .arg(how == Delay ? qint64(delay.count()) : qint64(at));
    }
};

class KillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        for (Scenario s : {Scenario::Shop, Scenario::Admin})
            robust::MakeBase(s, Base(s));
    }

    QString Base(Scenario s) const { return work.path() + QStringLiteral("/base-") + QString::fromLatin1(Name(s)); }

    QString NewTrialFolder()
    {
        return work.path() + QStringLiteral("/trial-%1").arg(next_++);
    }

    // Runs the day without a kill, noting its states and calls.
    Reference RunReference(Scenario s, int variant) { return robust::RunReference(s, variant, Base(s), NewTrialFolder()); }

    // Runs one trial; "" when the file held up, else what went wrong.
    QString RunTrial(const Trial& t, const Reference& ref, bool* killed, int* op)
    {
        const QString dir = NewTrialFolderLocked();
        CopyTree(Base(t.scenario), dir);
        const char* plan = t.how == Trial::Call ? "kill" : t.how == Trial::Torn ? "torn" : "none";
        const pid_t pid = robust::Start(robust::ChildArgs(t.scenario, t.variant, dir, plan, t.at), {}, dir + "/errors");
        if (pid < 0)
            return QStringLiteral("the child did not start");
        if (t.how == Trial::Delay) {
            std::this_thread::sleep_for(t.delay);
            ::kill(pid, SIGKILL);
        }
        const robust::Ending ending = robust::Wait(pid);
        *killed = ending.killed;
        if (!ending.killed && (t.how != Trial::Delay || ending.code != 0))
            return QStringLiteral("the child ended (%1) before the kill: %2")
                .arg(ending.Text(), ReadText(ProgressFile(dir)) + ReadText(dir + "/errors"));
        const Reached reached = ReadProgress(dir);
        *op = reached.begun;

        const robust::Ending checked =
            robust::Wait(robust::Start({QStringLiteral("--check"), dir,
                                        shop::NewBackupFolder(Base(Scenario::Admin)) + QStringLiteral("/DB.Qmd"),
                                        shop::OtherBackupFolder(Base(Scenario::Admin)) + QStringLiteral("/DB.Qmd")},
                                       dir + "/check", dir + "/errors"));
        const QString report = ReadText(dir + "/check");
        if (checked.code != 0)
            return QStringLiteral("the check ended (%1): %2").arg(checked.Text(), report + ReadText(dir + "/errors"));

        // The live file holds the state before the operation that ran or after it.
        std::vector<int> allowed;
        if (!ending.killed)
            allowed = {int(ref.states.size()) - 1};
        else if (reached.ended == reached.begun)
            allowed = {reached.begun + 1};
        else
            allowed = {reached.begun, reached.begun + 1};
        const QStringList problems = ReportProblems(report, ref, allowed);
        if (!problems.isEmpty()) {
            const QString during = reached.begun < 0 ? QStringLiteral("before the first operation")
                                                     : QStringLiteral("during %1 (operation %2)")
                                                           .arg(ref.names.value(reached.begun))
                                                           .arg(reached.begun);
            return QStringLiteral("%1, %2: %3 [kept in %4]").arg(t.Text(), during, problems.join(u"; "), dir);
        }
        QDir(dir).removeRecursively();
        return {};
    }

    QString NewTrialFolderLocked()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return NewTrialFolder();
    }

    QTemporaryDir work;
    int next_ = 0;
    std::mutex mutex_;
};

TEST_F(KillTest, TheCheckFailsAFileHalfWritten)
{
    // Files that saves cut in two would leave, made by hand from the shop (its earlier sale,
    // ID 1, sold goods items 1 and 2 on 2024-3-10). Even with its state taken for one the
    // day had, the check fails each by the rules it breaks.
    struct Case {
        const char* what;
        QStringList sql;
        QStringList rules;
    };
    const Case cases[] = {
        {"a sale without its lines", {"delete from tSaleGoods where SaleID=1"},
         {"a sale without all its lines (1)", "a sold or returned piece without its counter (2)"}},
        {"a sale's lines without the sale", {"delete from tSale"}, {"a line without its sale (2)"}},
        {"a line without its counter", {"update tGoods set SellCount=0 where ID=1"},
         {"a sold or returned piece without its counter (1)"}},
        {"a return line without its mark",
         {"insert into tSaleGoods (SaleID, GoodsID, Price, nReturn, nType, Date1) values (1, 1, -50, 0, 1, '2024-3-10')",
          "update tGoods set ReturnCount=1 where ID=1"},
         {"a return line without its line marked returned (1)"}},
        {"a receipt without its InCount", {"insert into tInGoods (BarCode, InCount) values ('6901', 3)"},
         {"a receipt without its InCount (1)"}},
        {"a login without its count", {"insert into tLog (UserName, Date1) values ('op1', '2024-3-15')"},
         {"a login count without its log rows (1)"}},
        {"a renewal without its card", {"insert into tMemberCost (BarCode, Cost, NewDate) values ('0012', 80, '2025-3-15')"},
         {"a renewal without its card's validity (1)"}},
        {"a goods size gone from the dictionary", {"update tSetting set Value='34/35' where Key='shoesize'"},
         {"a goods item whose brand or size is missing from the dictionary (3)"}},
        {"a second figures row", {"insert into tTongJi (Date1) values ('2024-3-15')"},
         {"more than one figures row for a day (1)"}},
        {"today's cash without its lines", {"update tTongJi set nCash=5"},
         {"today's figures without their rows (stored 0/0/0/5, counted 0/0/0/0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = NewTrialFolder();
        CopyTree(Base(Scenario::Shop), dir);
        Reference ref;
        gAppPath = AppFolder(dir) + u'/';
        OpenDB();
        for (const QString& sql : c.sql)
            gDB.Execute(sql);
        ref.states.push_back(shop::ReadState(gDB));
        gDB.Close();
        ReleaseRunLock();
        gAppPath.clear();
        const robust::Ending checked =
            robust::Wait(robust::Start({QStringLiteral("--check"), dir}, dir + "/check", dir + "/errors"));
        ASSERT_EQ(checked.code, 0) << ReadText(dir + "/errors").toStdString();
        QStringList expected;
        for (const QString& rule : c.rules)
            expected << QStringLiteral("rule ") + rule;
        EXPECT_EQ(ReportProblems(ReadText(dir + "/check"), ref, {0}), expected);
    }
}

TEST_F(KillTest, EveryOperationIsWhollyThereOrWhollyAbsent)
{
    const int wanted = Setting("KELVARO_KILLS", 1000);
    const int seed = Setting("KELVARO_KILL_SEED", 1);
    const int jobs = std::max(1, Setting("KELVARO_KILL_JOBS", int(std::thread::hardware_concurrency())));
    std::mt19937 rng{std::uint32_t(seed)};

    // The counted calls of each operation (at most kPerOperation of them, evenly spread),
    // a write also torn halfway; the days of further variants until there are enough,
    // then as many as asked for, drawn at random. On top, one in sixteen at a random
    // moment of the day (which may come after the child's end).
    constexpr std::size_t kPerOperation = 80;
    std::map<std::pair<Scenario, int>, Reference> refs;
    std::vector<Trial> trials, moments;
    for (int variant = seed; int(trials.size()) < wanted; ++variant) {
        for (Scenario s : {Scenario::Shop, Scenario::Admin}) {
            const Reference& ref = refs[{s, variant}] = RunReference(s, variant);
            if (HasFailure())
                return;
            for (std::size_t op = 0; op < ref.begins.size(); ++op) {
                std::vector<Trial> calls;
                const std::uint64_t end = op + 1 < ref.begins.size() ? ref.begins[op + 1] : ref.calls;
                for (std::uint64_t at = ref.begins[op] + 1; at <= end; ++at) {
                    calls.push_back({s, variant, Trial::Call, at});
                    if (QStringLiteral("wjo").contains(ref.kinds[qsizetype(at - 1)]))
                        calls.push_back({s, variant, Trial::Torn, at});
                }
                const std::size_t n = std::min(calls.size(), kPerOperation);
                for (std::size_t i = 0; i < n; ++i)
                    trials.push_back(calls[i * calls.size() / n]);
                for (int i = 0; i < 4; ++i)
                    moments.push_back({s, variant, Trial::Delay, 0,
                                       milliseconds(std::uniform_int_distribution<int>(0, int(ref.time.count()))(rng))});
            }
        }
    }
    std::shuffle(trials.begin(), trials.end(), rng);
    std::shuffle(moments.begin(), moments.end(), rng);
    trials.resize(std::size_t(wanted));
    trials.insert(trials.end(), moments.begin(), moments.begin() + std::min(moments.size(), std::size_t(wanted) / 16));
    std::shuffle(trials.begin(), trials.end(), rng);  // the slow and the quick spread over the jobs

    std::atomic<int> kills{0};
    std::mutex results;
    std::map<QString, int> killsPerOperation;
    QStringList failures;
    robust::RunTrials(trials.size(), jobs, [&](std::size_t i) {
        const Trial& t = trials[i];
        const Reference& ref = refs.at({t.scenario, t.variant});
        bool killed = false;
        int op = -1;
        const QString failure = RunTrial(t, ref, &killed, &op);
        std::lock_guard<std::mutex> lock(results);
        if (killed) {
            ++kills;
            ++killsPerOperation[robust::Where(t.scenario, ref, op)];
        }
        if (!failure.isEmpty())
            failures << failure;
    });

    const QString summary = robust::Summary(refs, killsPerOperation);
    std::printf("%d kills (seed %d, %zu trials, %d at a time):\n%s", kills.load(), seed, trials.size(), jobs,
                summary.toUtf8().constData());
    EXPECT_GE(kills.load(), wanted);
    for (const QString& f : failures.mid(0, 20))
        ADD_FAILURE() << f.toStdString();
    EXPECT_EQ(failures.size(), 0);
    if (failures.isEmpty())
        work.setAutoRemove(true);
    else
        work.setAutoRemove(false);
}

}  // namespace
