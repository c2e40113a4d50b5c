// Start to login window shown, as processes, against the honest bare start: bare Qt
// showing a window like it while a second thread opens the same keyed database (open,
// key, first read), as a program would. Each iteration starts both (in alternating
// order) on the offscreen platform and waits until the window has been painted and the
// database is open. The program runs from a temporary folder with a fresh database.
// Goal: ratio (the median of kelvaro / bare) at most 1.2. key_ms is the bare engine's
// open, key and first read of the same file alone (the key derivation).
//   build/bin/bench_startup
#include "BenchPair.h"
#include "core/Schema.h"
#include "core/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

QByteArray ReadAppSettingsOf(const QString& folder)
{
    AppSettings s;
    ReadSettings(folder + "/kelvaro.ini", s);
    return s.dbPassword.toUtf8();
}

std::string BinFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// Wall time of one run in milliseconds; negative when it did not end well.
double Run(const std::string& exe, std::vector<std::string> args = {})
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), exe);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The engine alone: open, key, first read.
double KeyAndFirstRead(const QString& file, const QByteArray& password)
{
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_key(db, password.constData(), int(password.size())) == SQLITE_OK &&
              sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    const auto end = std::chrono::steady_clock::now();
    return ok ? std::chrono::duration<double, std::milli>(end - start).count() : -1;
}

void BM_StartToLoginWindow(benchmark::State& state)
{
    static QTemporaryDir folder;
    const std::string bare = BinFolder() + "/startup_bare";
    const std::string kelvaro = folder.path().toStdString() + "/startup_kelvaro";
    if (!QFile::exists(QString::fromStdString(kelvaro))) {
        QString error;
        if (!QFile::copy(QString::fromStdString(BinFolder() + "/startup_kelvaro"), QString::fromStdString(kelvaro)) ||
            !CreateProgramDatabase(folder.path(), &error)) {
            state.SkipWithError("cannot set up the program folder");
            return;
        }
    }
    const QString dbFile = folder.path() + "/DB/DB.qmd";
    const QByteArray password = ReadAppSettingsOf(folder.path());
    const std::vector<std::string> bareArgs = {QFile::encodeName(dbFile).toStdString(), password.toStdString()};
    std::vector<double> keys;
    bool failed = false;
    const auto seconds = [&](double ms) {
        failed = failed || ms < 0;
        return ms / 1000;
    };
    bench::RunMeasuredPair(
        state,
        [&] {
            keys.push_back(KeyAndFirstRead(dbFile, password));
            return seconds(Run(bare, bareArgs));
        },
        [&] { return seconds(Run(kelvaro)); }, "bare", "kelvaro");
    if (failed || std::any_of(keys.begin(), keys.end(), [](double k) { return k < 0; }))
        state.SkipWithError("a start did not end with its window shown");
    state.counters["key_ms"] = bench::Median(keys);
}
BENCHMARK(BM_StartToLoginWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
