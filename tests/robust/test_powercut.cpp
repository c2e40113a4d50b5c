// Power cuts: the shop's day (every save of every window, backup, restore, compaction)
// and a new installation run in a child process whose file work, the engine's and the
// program's own, is mirrored on a model disk. At a chosen call (each flush, rename and
// deletion, and writes drawn at random) or at the end of the day the power goes off: the
// model writes out what the disk may hold then (changes since the last flush kept, lost
// or torn into sectors) and the program starts on it, as after a real cut.
//
// What must hold after every cut (c is the operation running at the cut; it is done when
// the operator was told so, or it had ended):
//   - the database file opens, is whole and keeps the rules between tables; the settings
//     file gives its password (a new installation not yet done may have neither);
//   - the live file holds the state after c when c is done, else the state before or
//     after c; every photo likewise (the old picture or the new one, whole);
//   - a backup reported done opens with the password beside it and holds the rows and
//     photos of the moment it was made; a backup not reported done left the earlier
//     backup, or a complete new one;
//   - a restore reported done kept the replaced file beside the live one;
//   - every other database file holds a state the day had.
//
// KELVARO_CUTS (at least this many cuts; default 1000), KELVARO_CUT_SEED (the first
// variant and the seed of the draws; default 1) and KELVARO_CUT_JOBS (processes at a
// time; default the cores) set a longer run.
#include "Child.h"
#include "Processes.h"
#include "Shop.h"
#include "Trials.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <mutex>
#include <random>
#include <thread>

#include <sys/statvfs.h>

namespace {

using namespace robust;

const QString kNoFile = QStringLiteral("-");

struct Cut {
    Scenario scenario;
    int variant;
    std::uint64_t at;  // the counted call the power goes off before; 0: after the day
    std::uint32_t seed;
    QString Text() const
    {
        return QStringLiteral("%1 day %2, cut %3 (seed %4)")
            .arg(QString::fromLatin1(Name(scenario)))
            .arg(variant)
            .arg(at ? QStringLiteral("before call %1").arg(at) : QStringLiteral("after the day"))
            .arg(seed);
    }
};

// The child's record of the cut.
struct AtCut {
    int begun = -1, ended = -1;
    bool confirmed = false;
    int pending = 0;
    bool imaged = false;
};

AtCut ReadCut(const QString& trial)
{
    AtCut a;
    for (const QString& line : ReadText(ProgressFile(trial)).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList w = line.split(u' ');
        if (w[0] == u"cut" && w.size() == 6) {
            a.begun = w[2].toInt();
            a.ended = w[3].toInt();
            a.confirmed = w[4] == u"1";
            a.pending = w[5].toInt();
        } else if (line == u"imaged") {
            a.imaged = true;
        }
    }
    return a;
}

// The checker's report, by line kind and name.
struct Report {
    QString open, settings;
    std::map<QString, QString> integrity, states, photos;
    QStringList known, rules;
};

Report ReadReport(const QString& text)
{
    Report r;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList w = line.split(u'\t');
        if (line.startsWith(u"open "))
            r.open = line.mid(5);
        else if (line.startsWith(u"rule "))
            r.rules << line.mid(5);
        else if (w[0] == u"settings" && w.size() == 2)
            r.settings = w[1];
        else if (w[0] == u"known" && w.size() == 2)
            r.known << w[1];
        else if (w.size() == 3 && w[0] == u"integrity")
            r.integrity[w[1]] = w[2];
        else if (w.size() == 3 && w[0] == u"state")
            r.states[w[1]] = w[2];
        else if (w.size() == 3 && w[0] == u"photos")
            r.photos[w[1]] = w[2];
    }
    return r;
}

QString At(const std::map<QString, QString>& m, const QString& key, const QString& none = {})
{
    auto it = m.find(key);
    return it == m.end() ? none : it->second;
}

QString Join(const std::vector<int>& states)
{
    QStringList s;
    for (int i : states)
        s << QString::number(i);
    return s.join(u'/');
}

// The trials' folder: in memory when there is room, since what reaches the disk is the
// model's to say and the system's flushes would only cost time.
QString WorkTemplate()
{
    struct statvfs fs {};
    const bool room = ::statvfs("/dev/shm", &fs) == 0 && quint64(fs.f_bavail) * fs.f_frsize >= (quint64(512) << 20);
    return (room ? QStringLiteral("/dev/shm") : QDir::tempPath()) + QStringLiteral("/kelvaro-powercut-XXXXXX");
}

class PowerCutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        for (Scenario s : {Scenario::Shop, Scenario::Admin, Scenario::Install})
            MakeBase(s, Base(s));
        earlierBackup = shop::PhotoState(shop::NewBackupFolder(Base(Scenario::Admin)) + QStringLiteral("/Pic"));
    }

    QString Base(Scenario s) const { return work.path() + QStringLiteral("/base-") + QString::fromLatin1(Name(s)); }
    QString NewTrialFolder()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return work.path() + QStringLiteral("/trial-%1").arg(next_++);
    }
    // The backups the day starts with: the earlier one of this shop, another installation's.
    QStringList Known() const
    {
        const QString admin = Base(Scenario::Admin);
        return {shop::NewBackupFolder(admin) + QStringLiteral("/DB.Qmd"),
                shop::OtherBackupFolder(admin) + QStringLiteral("/DB.Qmd")};
    }

    // Runs one cut; "" when everything held, else what did not.
    QString RunCut(const Cut& c, const Reference& ref, AtCut* at)
    {
        const QString dir = NewTrialFolder();
        CopyTree(Base(c.scenario), dir);
        const Ending ending = Wait(Start(ChildArgs(c.scenario, c.variant, dir, "cut", c.at)
                                             << QStringLiteral("seed=%1").arg(c.seed),
                                         {}, dir + "/errors"));
        *at = ReadCut(dir);
        if (ending.code != 9 || !at->imaged)
            return QStringLiteral("%1: the child ended (%2) without its cut: %3 [kept in %4]")
                .arg(c.Text(), ending.Text(), ReadText(ProgressFile(dir)) + ReadText(dir + "/errors"), dir);
        const QString image = dir + QStringLiteral("/cut");
        const Ending checked = Wait(Start(QStringList{QStringLiteral("--check"), image} << Known(), image + "/check",
                                          image + "/errors"));
        if (checked.code != 0)
            return QStringLiteral("%1: the check ended (%2): %3 [kept in %4]")
                .arg(c.Text(), checked.Text(), ReadText(image + "/check") + ReadText(image + "/errors"), dir);

        const QStringList problems = Problems(c, ref, *at, ReadReport(ReadText(image + "/check")));
        if (!problems.isEmpty()) {
            const QString during = at->begun < 0 ? QStringLiteral("before the first operation")
                                                 : QStringLiteral("during %1 (operation %2%3)")
                                                       .arg(ref.names.value(at->begun))
                                                       .arg(at->begun)
                                                       .arg(at->confirmed ? QStringLiteral(", reported done") : QString());
            return QStringLiteral("%1, %2: %3 [kept in %4]").arg(c.Text(), during, problems.join(u"; "), dir);
        }
        QDir(dir).removeRecursively();
        return {};
    }

    // The oracle at the top of this file, for one cut.
    QStringList Problems(const Cut& c, const Reference& ref, const AtCut& at, const Report& r) const
    {
        QStringList p;
        const int op = at.begun;
        const bool done = op >= 0 && (at.confirmed || at.ended == op);
        // The states the live file may hold, and whether an operation is behind the cut.
        const std::vector<int> allowed =
            op < 0 ? std::vector<int>{0} : done ? std::vector<int>{op + 1} : std::vector<int>{op, op + 1};
        auto finished = [&](int i) { return op > i || (op == i && done); };
        auto state = [&](int i) { return shop::StateText(ref.states[std::size_t(i)]); };

        const bool installing = c.scenario == Scenario::Install && !finished(0);
        if (r.open == u"absent" && installing) {
            if (r.settings != u"ok" && r.settings != u"missing")
                p << QStringLiteral("settings file %1 before the database").arg(r.settings);
        } else if (r.open != u"ok") {
            p << QStringLiteral("open %1").arg(r.open);
        } else if (r.settings != u"ok") {
            p << QStringLiteral("settings file %1").arg(r.settings);
        }
        for (const auto& [file, result] : r.integrity)
            if (result != u"ok")
                p << QStringLiteral("%1: %2").arg(file, result);
        p << r.rules;

        // The live file and the photos.
        if (r.open == u"ok") {
            const QString live = At(r.states, QStringLiteral("live"));
            // Of an operation that saves twice, the first save may stand alone: all but the figures.
            const bool firstStands = !done && op >= 0 && ref.savesTwice[std::size_t(op)] &&
                                     shop::Differences(ref.states[std::size_t(op) + 1], shop::ParseState(live)) ==
                                         QStringList{QStringLiteral("tTongJi")};
            // A window may save as it opens, before the operation proper.
            const bool opened = !done && op >= 0 && live == shop::StateText(ref.opened[std::size_t(op)]);
            if (!firstStands && !opened &&
                std::none_of(allowed.begin(), allowed.end(), [&](int i) { return live == state(i); })) {
                QStringList near;
                for (int i : allowed)
                    near << QStringLiteral("state %1 differs in %2")
                                .arg(i)
                                .arg(shop::Differences(ref.states[std::size_t(i)], shop::ParseState(live)).join(u','));
                p << QStringLiteral("the live file holds a state the day never had there (%1)").arg(near.join(u"; "));
            }
            const shop::State photos = shop::ParseState(At(r.photos, QStringLiteral("live")));
            std::set<QString> names;
            for (int i : allowed)
                for (const auto& [name, sum] : ref.photos[std::size_t(i)])
                    names.insert(name);
            for (const auto& [name, sum] : photos)
                names.insert(name);
            for (const QString& name : names) {
                auto sumIn = [&](const shop::State& s) { return At(s, name, kNoFile); };
                const QString found = sumIn(photos);
                if (std::none_of(allowed.begin(), allowed.end(),
                                 [&](int i) { return found == sumIn(ref.photos[std::size_t(i)]); }))
                    p << QStringLiteral("photo %1 is %2, not as in state %3").arg(name, found, Join(allowed));
            }
        }

        // Backups and restores.
        for (int i = 0; i < ref.names.size(); ++i) {
            if (ref.names[i] == u"备份") {
                const QString folder = QDir(work.path()).relativeFilePath(shop::NewBackupFolder(work.path()));
                const QString file = folder + QStringLiteral("/DB.Qmd");
                const bool earlier = r.known.contains(file);
                const bool whole = At(r.states, file, kNoFile) == state(i);
                const QString photos = At(r.photos, folder, kNoFile);
                const QString nowPhotos = shop::StateText(ref.photos[std::size_t(i)]);
                const QString which = earlier ? QStringLiteral("the earlier one")
                                      : whole ? QStringLiteral("the day's")
                                              : QStringLiteral("neither the earlier nor the day's");
                if (finished(i) && (!whole || photos != nowPhotos))
                    p << QStringLiteral("the backup reported done is %1, its photos %2").arg(which, photos);
                if (!finished(i) && !(earlier && photos == earlierBackup) && !(whole && photos == nowPhotos))
                    p << QStringLiteral("a backup not reported done is %1, its photos %2").arg(which, photos);
            }
            if (ref.names[i] == u"恢复" && finished(i)) {
                int kept = 0;
                for (const auto& [file, s] : r.states)
                    kept += file.endsWith(QStringLiteral(".zrk")) && s == state(i);
                if (kept == 0)
                    p << QStringLiteral("the file replaced by restore %1 is not kept").arg(i);
            }
        }
        // Every other database file holds a state the day had.
        for (const auto& [file, s] : r.states) {
            if (file == u"live")
                continue;
            if (std::none_of(ref.states.begin(), ref.states.end(),
                             [&](const shop::State& st) { return shop::StateText(st) == s; }))
                p << QStringLiteral("%1 holds a state the day never had").arg(file);
        }
        return p;
    }

    QTemporaryDir work{WorkTemplate()};
    QString earlierBackup;  // the photos of the earlier backup
    int next_ = 0;
    std::mutex mutex_;
};

// The calls to cut before: every flush, rename, removal and truncation, and writes drawn
// at random.
bool AlwaysCut(QChar kind)
{
    return QStringLiteral("syzSDRUdt").contains(kind);
}

TEST_F(PowerCutTest, WhatWasConfirmedIsThereAndNothingIsHalfThere)
{
    const int wanted = Setting("KELVARO_CUTS", 1000);
    const int seed = Setting("KELVARO_CUT_SEED", 1);
    const int jobs = std::max(1, Setting("KELVARO_CUT_JOBS", int(std::thread::hardware_concurrency())));
    std::mt19937 rng{std::uint32_t(seed)};
    auto draw = [&] { return std::uint32_t(rng()); };

    // The first day's every flush, rename and removal, and a few of its writes per
    // operation, then further days' calls drawn at random until there are enough; each
    // day also cut at its end.
    constexpr std::size_t kWritesPerOperation = 4;
    std::map<std::pair<Scenario, int>, Reference> refs;
    std::vector<Cut> cuts, more;
    for (int variant = seed; int(cuts.size() + more.size()) < wanted; ++variant) {
        for (Scenario s : {Scenario::Shop, Scenario::Admin, Scenario::Install}) {
            if (s == Scenario::Install && variant != seed)
                continue;  // the same every time
            const Reference& ref = refs[{s, variant}] = RunReference(s, variant, Base(s), NewTrialFolder());
            if (HasFailure())
                return;
            std::vector<Cut>& to = variant == seed ? cuts : more;
            to.push_back({s, variant, 0, draw()});
            for (std::size_t op = 0; op < ref.begins.size(); ++op) {
                const std::uint64_t end = op + 1 < ref.begins.size() ? ref.begins[op + 1] : ref.calls;
                std::vector<std::uint64_t> writes;
                for (std::uint64_t at = ref.begins[op] + 1; at <= end; ++at) {
                    if (AlwaysCut(ref.kinds[qsizetype(at - 1)]))
                        to.push_back({s, variant, at, draw()});
                    else
                        writes.push_back(at);
                }
                std::shuffle(writes.begin(), writes.end(), rng);
                for (std::size_t i = 0; i < std::min(writes.size(), kWritesPerOperation); ++i)
                    to.push_back({s, variant, writes[i], draw()});
            }
        }
    }
    std::shuffle(more.begin(), more.end(), rng);
    if (int(cuts.size()) < wanted)
        cuts.insert(cuts.end(), more.begin(), more.begin() + (wanted - int(cuts.size())));
    std::shuffle(cuts.begin(), cuts.end(), rng);  // the slow and the quick spread over the jobs

    std::mutex results;
    std::map<QString, int> perOperation;
    int withPending = 0, reportedDone = 0;
    QStringList failures;
    RunTrials(cuts.size(), jobs, [&](std::size_t i) {
        const Cut& c = cuts[i];
        const Reference& ref = refs.at({c.scenario, c.variant});
        AtCut at;
        const QString failure = RunCut(c, ref, &at);
        std::lock_guard<std::mutex> lock(results);
        ++perOperation[Where(c.scenario, ref, at.begun)];
        withPending += at.pending > 0;
        reportedDone += at.confirmed;
        if (!failure.isEmpty())
            failures << failure;
    });

    std::map<std::pair<Scenario, int>, Reference> firstDays;
    for (const auto& [key, ref] : refs)
        if (key.second == seed)
            firstDays[key] = ref;
    const QString summary = Summary(firstDays, perOperation);
    std::printf("%zu cuts (seed %d, %d at a time), %d with changes not yet flushed, %d after the operator was told:\n%s",
                cuts.size(), seed, jobs, withPending, reportedDone, summary.toUtf8().constData());
    EXPECT_GE(int(cuts.size()), wanted);
    for (const QString& f : failures.mid(0, 20))
        ADD_FAILURE() << f.toStdString();
    EXPECT_EQ(failures.size(), 0);
    work.setAutoRemove(failures.isEmpty());
}

}  // namespace
