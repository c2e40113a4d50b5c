// The member list's first opening in a new process (an empty page cache, memory fresh
// from the system) and its later opening in the same process, on 1,000 to 100,000 cards
// of a shop's shape and of scattered dates (Cards.h). Each iteration runs, as processes
// taking turns to go first: the bare engine's cold read of the cards in the list's order
// on a connection with the key only (the engine's defaults), the program, and the same
// program at the engine's default page cache. Each process measures itself, after its
// key is derived; the program's processes have a window shown before (as the main window
// is), so the fonts are loaded.
// Counters: bare_ms; for the program (ours) and the program at the default cache
// (default): the first and later openings' medians, and ours_ratio (first opening /
// bare read, median and quartiles), default_ratio, vs_default (ours / default first
// openings) and later_vs_default.
// Goals, on the shop's cards: ours_ratio at most 1.5, vs_default at most 1.
//   build/bin/bench_cards [--million] [--cache_kib=N,...] [--bare_cache_kib=N,...]
// (--million adds 1,000,000 cards; the others add sides with those page caches, in KiB.)
#include "BareRead.h"
#include "BenchPair.h"
#include "Cards.h"
#include "core/DbOpen.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "platform/ui/Memory.h"
#include "pos/CustomListFrm.h"
#include "pos/MemberRules.h"
#include "pos/CustomResumeListFrm.h"
#include "support/ScriptedInteraction.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

namespace {

QString gExe;

// A process of one side: the bare engine or the program, with a page cache of its own
// ("default", "program" or a size in KiB).
struct Process {
    bool bare;
    QString cache;
    std::string name;
};
std::vector<Process> gSides = {{true, QStringLiteral("default"), "bare"},
                            {false, QStringLiteral("program"), "ours"},
                            {false, QStringLiteral("2000"), "default"}};  // the engine's default: 2000 KiB

// ---- the child processes

// The bare engine at the defaults (or with a page cache of `cache` KiB): its cold read,
// then the same read again.
int BareChild(const QString& file, const QString& password, const QString& cache)
{
    bench::KeyOnly db(file, password);
    sqlite3_exec(db.handle(), "select count(*) from sqlite_master", nullptr, nullptr, nullptr);  // derives the key
    if (cache != QStringLiteral("default"))
        sqlite3_exec(db.handle(), QStringLiteral("pragma cache_size = -%1").arg(cache).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
    bench::ColdCache(db.handle());
    const QString sql = MemberListSql();
    double t[2];
    for (double& ti : t) {
        const double start = bench::Seconds(bench::Clock::Wall);
        bench::BareRead(db.handle(), sql);
        ti = bench::Seconds(bench::Clock::Wall) - start;
    }
    std::printf("%.6f %.6f\n", t[0], t[1]);
    return 0;
}

// The program on its folder: the member list opened, closed and opened again.
int ListChild(int argc, char** argv, const QString& folder, const QString& cache)
{
    ui::KeepFreedMemory();  // as the program does
    QApplication app(argc, argv);
    ui::ScriptedInteraction script;
    gUserName = kAdminName;
    SetAllRights(1);
    gAppPath = folder + QStringLiteral("/");
    OpenDB();
    if (cache != QStringLiteral("program"))
        gDB.Execute(QStringLiteral("pragma cache_size = -%1").arg(cache));
    const auto close = [](ui::Form& f) {
        f.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    ui::Use<CustomResumeListFrm>().Show();
    QApplication::processEvents();
    close(ui::Instance<CustomResumeListFrm>());
    double t[2];
    for (double& ti : t) {
        const double start = bench::Seconds(bench::Clock::Wall);
        ui::Use<CustomListFrm>().Show();
        QApplication::processEvents();  // laid out and painted
        ti = bench::Seconds(bench::Clock::Wall) - start;
        if (ui::Instance<CustomListFrm>().ctList1->ListCount() <= 0)
            return 1;
        close(ui::Instance<CustomListFrm>());
    }
    std::printf("%.6f %.6f\n", t[0], t[1]);
    ui::ResetForms();
    gDB.Close();
    return 0;
}

// ---- the parent

struct Times {
    double first = -1, later = -1;
};

Times RunChild(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(gExe, args);
    Times t;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return t;
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() == 2) {
        t.first = parts[0].toDouble();
        t.later = parts[1].toDouble();
    }
    return t;
}

struct Folder {
    QTemporaryDir dir;
    QString password;
};

// A program folder with n cards of the shape, made once.
const Folder& CardsFolder(int n, bench::Shape shape)
{
    static std::map<std::pair<int, bench::Shape>, std::unique_ptr<Folder>> folders;
    auto& f = folders[{n, shape}];
    if (!f) {
        f = std::make_unique<Folder>();
        QString error;
        if (!CreateProgramDatabase(f->dir.path(), &error))
            throw std::runtime_error(error.toStdString());
        gAppPath = f->dir.path() + QStringLiteral("/");
        OpenDB();
        bench::FillCards(gDB.handle(), n, shape);
        gDB.Close();
        ReleaseRunLock();  // for the children
        f->password = ReadAppSettings().dbPassword;
    }
    return *f;
}

void BM_MemberListOpenings(benchmark::State& state)
{
    const auto shape = bench::Shape(state.range(1));
    const Folder& folder = CardsFolder(int(state.range(0)), shape);
    const QString file = folder.dir.path() + QStringLiteral("/DB/DB.qmd");
    // The first side turns each iteration.
    const int sides = int(gSides.size());
    std::vector<std::vector<Times>> times;
    times.resize(size_t(sides));
    int turn = 0;
    for (auto _ : state) {
        double spent = 0;
        for (int k = 0; k < sides; ++k) {
            const int s = (turn + k) % sides;
            const Process& side = gSides[size_t(s)];
            const Times t = side.bare ? RunChild({QStringLiteral("--bare"), file, folder.password, side.cache})
                                      : RunChild({QStringLiteral("--list"), folder.dir.path(), side.cache});
            if (t.first < 0) {
                state.SkipWithError("a child process failed");
                return;
            }
            times[size_t(s)].push_back(t);
            spent += t.first;
        }
        ++turn;
        state.SetIterationTime(spent);
    }
    const auto column = [&](int s, double Times::*field) {
        std::vector<double> v;
        for (const Times& t : times[size_t(s)])
            v.push_back(t.*field);
        return v;
    };
    const auto ratios = [&](int a, double Times::*fa, int b, double Times::*fb, const std::string& name,
                            bool spread) {
        std::vector<double> r;
        for (size_t i = 0; i < times[0].size(); ++i)
            r.push_back(times[size_t(a)][i].*fa / (times[size_t(b)][i].*fb));
        state.counters[name] = bench::Median(r);
        if (spread) {
            state.counters[name + "_q1"] = bench::Quantile(r, 0.25);
            state.counters[name + "_q3"] = bench::Quantile(r, 0.75);
        }
    };
    state.counters["file_mib"] = double(QFileInfo(file).size()) / (1 << 20);
    state.counters["bare_ms"] = bench::Median(column(0, &Times::first)) * 1e3;
    for (int s = 1; s < sides; ++s) {
        const std::string& name = gSides[size_t(s)].name;
        state.counters[name + "_ms"] = bench::Median(column(s, &Times::first)) * 1e3;
        state.counters[name + "_later_ms"] = bench::Median(column(s, &Times::later)) * 1e3;
        if (gSides[size_t(s)].bare)
            continue;
        ratios(s, &Times::first, 0, &Times::first, name + "_ratio", s == 1);
        if (s != 2) {
            const std::string prefix = s == 1 ? "" : name + "_";
            ratios(s, &Times::first, 2, &Times::first, prefix + "vs_default", s == 1);
            ratios(s, &Times::later, 2, &Times::later, prefix + "later_vs_default", s == 1);
        }
    }
}

void Register(bool million)
{
    for (const bench::Shape shape : {bench::Shape::Shop, bench::Shape::Scattered})
        for (const int n : {1000, 10000, 100000, 1000000}) {
            if (n == 1000000 && !million)
                continue;
            benchmark::RegisterBenchmark((std::string("BM_MemberListOpenings/") + bench::ShapeName(shape)).c_str(),
                                         BM_MemberListOpenings)
                ->Args({n, int(shape)})
                ->UseManualTime()
                ->Iterations(n == 1000000 ? 5 : 11)
                ->Unit(benchmark::kMillisecond);
        }
}

}  // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QStringLiteral("--bare") && argc == 5)
        return BareChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (mode == QStringLiteral("--list") && argc == 4)
        return ListChild(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    gExe = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    bool million = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--million"))
            million = true;
        else if (arg.startsWith(QStringLiteral("--cache_kib=")) || arg.startsWith(QStringLiteral("--bare_cache_kib="))) {
            const bool bare = arg.startsWith(QStringLiteral("--bare"));
            for (const QString& kib : arg.mid(arg.indexOf(u'=') + 1).split(u','))
                gSides.push_back({bare, kib, (bare ? "bare_kib" : "kib") + kib.toStdString()});
        }
    }
    Register(million);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
