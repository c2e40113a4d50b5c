/*
 * Runs the two subprocess roles of the robustness test: ChildMain drives one scripted day of
 * operations against a trial's app folder under the counting file layer, and CheckMain reports
 * what a trial left on disk. ChildMain reads its arguments, installs faultvfs and arms it for the
 * plan, and sends the program's own safefile steps onto the same call counter. For a "cut" plan it
 * also mirrors every completed file change into a powercut::Disk through Mirror. Progress lines
 * record where each operation began and ended, so a fault point can be matched to the operation it
 * hit. CheckMain prints tab-separated lines about the settings, the live database, backup
 * databases and photo folders.
 */
#include "Child.h"

#include "FaultVfs.h"
#include "PowerCut.h"
#include "Shop.h"
#include "Trials.h"

#include "core/Clock.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "platform/file/SafeFile.h"
#include "platform/ui/Events.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace robust {
namespace {

// Lines appended to the progress file, each on its way to the disk before the next step.
class Progress {
public:
    // Opened with O_APPEND and written with plain write(2), so each line is in the file before the
    // next step and is kept even though the child leaves through SIGKILL or _Exit, neither of
    // which flushes stdio buffers. The file is created with mode 0600.
    explicit Progress(const QString& file)
        : fd_(::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600))
    {
    }
    ~Progress() { ::close(fd_); }
    void Line(const QString& text)
    {
        const QByteArray line = text.toUtf8() + '\n';
        // A short or failed write ends the child with status 7 rather than carrying on with a
        // progress record that lacks this line.
        if (::write(fd_, line.constData(), std::size_t(line.size())) != line.size())
            std::_Exit(7);
    }

private:
    int fd_;
};

// Returns the whole file, or an empty array when it cannot be opened. CheckMain compares these
// arrays byte for byte to recognise backups that were left unchanged.
QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Print(const QString& line)
{
    // Goes through stdio; CheckMain flushes stdout before it returns.
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
}

// The letter a step of the program's own file work counts under (FaultVfs::Kinds).
char Letter(safefile::Step step)
{
    using safefile::Step;
    // Rename, Exchange and Link share 'R', and both removals share 'U'. These letters are appended
    // to faultvfs::Kinds() alongside the engine's own letters; 'f' covers any value outside the
    // listed steps.
    switch (step) {
    case Step::Create: return 'c';
    case Step::Write: return 'W';
    case Step::Flush: return 'S';
    case Step::FlushFolder: return 'D';
    case Step::Rename:
    case Step::Exchange:
    case Step::Link: return 'R';
    case Step::Remove:
    case Step::RemoveFolder: return 'U';
    case Step::MakeFolder: return 'M';
    }
    return 'f';
}

// What reaches the files, from the engine and from the program's own steps, mirrored
// on the disk a power cut is made on.
class Mirror : public faultvfs::Listener {
public:
    // Keeps a reference only, so the Disk must outlive the Mirror. ChildMain declares the disk
    // first, which makes the mirror the first of the two to be destroyed.
    explicit Mirror(powercut::Disk& disk) : disk_(disk) {}

    // newJournal lets the disk treat the journal's folder as flushed together with that journal's
    // first sync, which is how the system layer behaves.
    void Opened(const char* path, bool newJournal) override { disk_.Open(Q(path), newJournal); }
    void Wrote(const char* path, const void* data, int n, std::int64_t offset) override
    {
        disk_.Write(Q(path), offset, QByteArrayView(static_cast<const char*>(data), n));
    }
    void Truncated(const char* path, std::int64_t size) override { disk_.Truncate(Q(path), size); }
    void Synced(const char* path) override { disk_.Flush(Q(path)); }
    // folderSynced is set when the engine asked for the directory sync with the delete, which
    // makes the removal itself durable in the mirror.
    void Deleted(const char* path, bool folderSynced) override
    {
        disk_.Remove(Q(path));
        if (folderSynced)
            disk_.FlushFolder(QFileInfo(Q(path)).path());
    }

    // Called from the second safefile hook once a step of the program's own file work has
    // completed, so a step that failed or was killed before completing never reaches the disk.
    // Both kinds of removal map to Disk::Remove.
    void Done(const safefile::Event& e)
    {
        using safefile::Step;
        switch (e.step) {
        case Step::Create: disk_.Create(e.path); break;
        case Step::Write: disk_.Write(e.path, e.offset, e.data); break;
        case Step::Flush: disk_.Flush(e.path); break;
        case Step::FlushFolder: disk_.FlushFolder(e.path); break;
        case Step::Rename: disk_.Rename(e.from, e.path); break;
        case Step::Exchange: disk_.Exchange(e.from, e.path); break;
        case Step::Link: disk_.Link(e.from, e.path); break;
        case Step::Remove:
        case Step::RemoveFolder: disk_.Remove(e.path); break;
        case Step::MakeFolder: disk_.MakeFolder(e.path); break;
        }
    }

private:
    // The engine hands over paths in the local 8-bit encoding; decodeName converts them back to
    // the QString form the Disk uses.
    static QString Q(const char* path) { return QFile::decodeName(path); }
    powercut::Disk& disk_;
};

// Whether the operator was told that the operation is done: "结账成功！", a message titled
// "成功", the restore's completion, or what the operation reports otherwise.
bool Confirmed(const shop::Operation& op, const ui::ScriptedInteraction& script, std::size_t shownBefore)
{
    // Only messages shown since shownBefore are examined, so a confirmation left over from an
    // earlier operation is not credited to the one in flight.
    const auto& shown = script.Messages();
    for (std::size_t i = shownBefore; i < shown.size(); ++i) {
        if (shown[i].text == QStringLiteral("结账成功！") || shown[i].title == QStringLiteral("成功") ||
            shown[i].text == QStringLiteral("从指定的备份恢复到当前成功!"))
            return true;
    }
    // reported is an optional callback: when it is empty, the operation counts as unconfirmed
    // unless one of the messages above was shown.
    return op.reported && op.reported();
}

}  // namespace

QString AppFolder(const QString& trial)
{
    return trial + QStringLiteral("/app");
}

QString ProgressFile(const QString& trial)
{
    return trial + QStringLiteral("/progress");
}

int ChildMain(int argc, char** argv)
{
    // argv[1] is the role flag, so trial, scenario, variant, plan and at must all be present in
    // argv[2..6].
    if (argc < 7)
        return 2;
    const QString trial = QString::fromLocal8Bit(argv[2]);
    const std::string scenario = argv[3];
    const int variant = std::atoi(argv[4]);
    const std::string plan = argv[5];
    // Take increments the count before it compares, so the first counted call is number 1. An at
    // of 0 therefore never fires for kill or torn, and for cut it means that the power goes off
    // after the whole day.
    const auto at = std::strtoull(argv[6], nullptr, 10);
    bool ref = false;
    std::uint32_t seed = 0;
    // Trailing flags may come in any order and unknown ones are ignored. The seed is read from the
    // text after the five characters of "seed=".
    for (int i = 7; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "ref")
            ref = true;
        else if (a.rfind("seed=", 0) == 0)
            seed = std::uint32_t(std::strtoul(a.c_str() + 5, nullptr, 10));
    }

    ::umask(077);
    // For a power cut, the disk as it stands now counts as flushed.
    std::unique_ptr<powercut::Disk> disk;
    std::unique_ptr<Mirror> mirror;
    // The disk is built before QApplication and before any file work, so its starting picture is
    // the trial as it stands at this point.
    if (plan == "cut") {
        disk = std::make_unique<powercut::Disk>(trial, QStringList{"progress", "errors", "check", "cut"});
        mirror = std::make_unique<Mirror>(*disk);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvaro POS"));
    // Installed before OpenDB so that the database is opened through the counting layer. When the
    // plan is not "cut", mirror is null and the listener is cleared.
    faultvfs::Install();
    faultvfs::SetListener(mirror.get());
    // A cut armed at 0 is left unarmed here; instead, cut() runs explicitly after the loop.
    if (plan == "kill" || plan == "torn")
        faultvfs::Arm(plan == "torn" ? faultvfs::Action::KillTorn : faultvfs::Action::Kill, at);
    else if (plan == "cut" && at > 0)
        faultvfs::Arm(faultvfs::Action::Cut, at);
    // The program's own file work counts on the same counter.
    safefile::SetHook({[](const safefile::Event& e) {
                           // Each safefile step advances the shared counter; faultvfs::Step kills
                           // the process when the step is the armed one, and returning 0 lets the
                           // step go ahead.
                           faultvfs::Step(Letter(e.step));
                           return 0;
                       },
                       [&mirror](const safefile::Event& e) {
                           if (mirror)
                               mirror->Done(e);
                       }});
    SetClock([] { return shop::TestNow(); });
    // Points the program at <trial>/app; the trailing slash is part of the value.
    gAppPath = AppFolder(trial) + u'/';

    Progress progress(ProgressFile(trial));
    ui::ScriptedInteraction script;
    // A fatal error is logged and the child ends with status 5, without returning into the
    // program.
    SetFatalErrorHook([&](const QString& message) {
        progress.Line(QStringLiteral("fatal ") + message);
        std::_Exit(5);
    });
    // Reported errors are only logged; the run carries on.
    ui::SetErrorReporter([&](const QString& text) { progress.Line(QStringLiteral("error ") + text); });
    // The install scenario starts without a database, so the open is skipped. Any other scenario
    // that cannot open the database logs the reason and ends with status 6.
    const bool install = scenario == "install";
    if (!install) {
        try {
            OpenDB();
        } catch (const std::exception& e) {
            progress.Line(QStringLiteral("fatal ") + QString::fromUtf8(e.what()));
            return 6;
        }
    }

    // Any scenario name other than "install" or "admin" runs the shop day.
    const std::vector<shop::Operation> ops =
        Day(install ? Scenario::Install : scenario == "admin" ? Scenario::Admin : Scenario::Shop, variant, trial);
    // Both stay at -1 until an operation starts or finishes. For example, a cut during operation
    // 2, after operation 1 has ended, logs begun 2 and ended 1.
    int begun = -1, ended = -1;
    std::size_t shownBefore = 0;
    // The power goes off: what the disk holds goes to <trial>/cut, as the next start finds it.
    auto cut = [&] {
        // Only the operation that began last is checked for confirmation, using the messages shown
        // since it began.
        const bool confirmed = begun >= 0 && Confirmed(ops[std::size_t(begun)], script, shownBefore);
        progress.Line(QStringLiteral("cut %1 %2 %3 %4 %5")
                          .arg(faultvfs::Count())
                          .arg(begun)
                          .arg(ended)
                          .arg(confirmed ? 1 : 0)
                          .arg(disk->Pending()));
        // cut ends with _Exit(9), so when it runs from inside faultvfs's Take, the Die call that
        // follows it there is not reached.
        progress.Line(disk->Cut(trial + QStringLiteral("/cut"), seed) ? QStringLiteral("imaged")
                                                                      : QStringLiteral("image failed"));
        std::_Exit(9);
    };
    // Registered only after progress, ops and script exist, because the lambda refers to all of
    // them.
    faultvfs::OnCut(cut);

    // Yields an empty state while the database is not open, as in the install scenario before it
    // is created.
    auto stateNow = [] { return gDB.IsOpen() ? shop::StateText(shop::ReadState(gDB)) : QString(); };
    auto photos = [&](int i) {
        progress.Line(QStringLiteral("photos %1 %2").arg(i).arg(shop::PhotoState(PictureFolder())));
    };
    if (ref) {
        progress.Line(QStringLiteral("start %1 %2").arg(faultvfs::Count()).arg(stateNow()));
        photos(-1);
    }
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const shop::Operation& op = ops[i];
        progress.Line(QStringLiteral("begin %1 %2").arg(i).arg(faultvfs::Count()));
        begun = int(i);
        // The message count is taken before the window opens, so that Confirmed and the failure
        // text see only this operation's messages.
        shownBefore = script.Messages().size();
        op.open(script);
        if (ref)  // a window may save as it opens
            progress.Line(QStringLiteral("opened %1 %2").arg(i).arg(stateNow()));
        op.submit(script);
        // An operation that does not complete ends the child with status 4, logging the text of
        // the last message shown, if any.
        if (!op.done(script)) {
            progress.Line(QStringLiteral("failed %1 %2").arg(i).arg(
                script.Messages().empty() ? QString() : script.Messages().back().text));
            return 4;
        }
        ended = int(i);
        // Without "ref", the end line carries only the counter, which is enough to place a fault
        // point between operations.
        if (!ref) {
            progress.Line(QStringLiteral("end %1 %2").arg(i).arg(faultvfs::Count()));
            continue;
        }
        progress.Line(QStringLiteral("end %1 %2 %3").arg(i).arg(faultvfs::Count()).arg(stateNow()));
        photos(int(i));
        for (const QString& broken : shop::BrokenRules())
            progress.Line(QStringLiteral("broken %1 %2").arg(i).arg(broken));
    }
    // One letter per counted call over the whole run, in call order.
    if (ref)
        progress.Line(QStringLiteral("calls ") + QString::fromStdString(faultvfs::Kinds()));
    // This is the cut for a plan armed at 0; a cut armed at a call number has already ended the
    // process by this point.
    if (plan == "cut")
        cut();  // at the end of the day
    // _Exit skips destructors and stdio flushing, so the database is closed and all streams are
    // flushed explicitly first.
    gDB.Close();
    std::fflush(nullptr);
    std::_Exit(0);
}

int CheckMain(int argc, char** argv)
{
    // argv[2] is the trial, and any arguments after it are known files.
    if (argc < 3)
        return 2;
    // faultvfs is not installed here, so the check reads the files through the engine's default
    // layer.
    QCoreApplication app(argc, argv);
    const QString trial = QString::fromLocal8Bit(argv[2]);
    SetClock([] { return shop::TestNow(); });
    gAppPath = AppFolder(trial) + u'/';
    // Indexed by the value ReadSettings returns, so the order of these names must follow that
    // result's order.
    static const char* const faults[] = {"ok", "missing", "unreadable", "empty", "no password"};
    AppSettings settings;
    Print(QStringLiteral("settings\t") + QString::fromLatin1(faults[int(ReadSettings(SettingsFile(), settings))]));
    for (const QString& folder : {shop::NewBackupFolder(trial), shop::OtherBackupFolder(trial)})
        if (QFileInfo(folder + QStringLiteral("/Pic")).isDir())
            Print(QStringLiteral("photos\t%1\t%2")
                      .arg(QDir(trial).relativeFilePath(folder), shop::PhotoState(folder + QStringLiteral("/Pic"))));
    // Without a database file, the check prints "open absent" and stops. Every reported outcome,
    // including a failed open, returns 0, so the printed lines carry the result.
    if (!QFileInfo::exists(DatabaseFile())) {
        Print(QStringLiteral("open absent"));
        std::fflush(stdout);
        return 0;
    }
    try {
        OpenDB();
    } catch (const std::exception& e) {
        // Newlines in the error are replaced so that the reason stays on a single output line.
        Print(QStringLiteral("open failed ") + QString::fromUtf8(e.what()).replace(u'\n', u' '));
        return 0;
    }
    Print(QStringLiteral("open ok"));
    try {
        // The engine answers integrity_check with "ok" for a sound file, and with one or more
        // problem descriptions otherwise.
        Print(QStringLiteral("integrity\tlive\t") + gDB.Scalar(QStringLiteral("pragma integrity_check")).Text());
        Print(QStringLiteral("state\tlive\t") + shop::StateText(shop::ReadState(gDB)));
        Print(QStringLiteral("photos\tlive\t") + shop::PhotoState(PictureFolder()));
        for (const QString& broken : shop::BrokenRules())
            Print(QStringLiteral("rule ") + broken);
    } catch (const std::exception& e) {  // a file that opens but is not the program's
        Print(QStringLiteral("integrity\tlive\t") + QString::fromUtf8(e.what()));
    }
    gDB.Close();

    // Every other database file: the backups and the copies a restore keeps.
    QStringList files;
    // The candidates are DB.Qmd in each backup folder that has one, plus every *.zrk file beside
    // the live database.
    for (const QString& folder : {shop::NewBackupFolder(trial), shop::OtherBackupFolder(trial)})
        if (QFileInfo::exists(folder + QStringLiteral("/DB.Qmd")))
            files << folder + QStringLiteral("/DB.Qmd");
    const QString dbFolder = QFileInfo(DatabaseFile()).absolutePath();
    for (const QString& name : QDir(dbFolder).entryList({QStringLiteral("*.zrk")}, QDir::Files))
        files << dbFolder + u'/' + name;
    // A file the same as a known one (a backup left as it was) needs no second look.
    std::vector<QByteArray> known;
    // Each argument from argv[3] onward is read in full; a candidate that is byte-identical to any
    // of them is printed as "known" and is not opened.
    for (int i = 3; i < argc; ++i)
        known.push_back(Bytes(QString::fromLocal8Bit(argv[i])));
    // The live settings' password is the fallback for a file that has no readable settings file
    // beside it.
    const QString password = ReadAppSettings().dbPassword;
    for (const QString& file : files) {
        const QString name = QDir(trial).relativeFilePath(file);
        if (std::find(known.begin(), known.end(), Bytes(file)) != known.end()) {
            Print(QStringLiteral("known\t") + name);
            continue;
        }
        // A backup opens with the password of the settings file beside it.
        AppSettings beside;
        // When the kelvaro.ini beside the file cannot be loaded, own is false and the live
        // password is used instead.
        const bool own = LoadSettings(QFileInfo(file).absolutePath() + QStringLiteral("/kelvaro.ini"), beside);
        db::Connection c;
        try {
            // A failed open and a failed query both land in the catch block, and the error text is
            // printed as that file's integrity result.
            c.Open(file, own ? beside.dbPassword : password);
            Print(QStringLiteral("integrity\t%1\t%2").arg(name, c.Scalar(QStringLiteral("pragma integrity_check")).Text()));
            Print(QStringLiteral("state\t%1\t%2").arg(name, shop::StateText(shop::ReadState(c))));
        } catch (const std::exception& e) {
            Print(QStringLiteral("integrity\t%1\t%2").arg(name, QString::fromUtf8(e.what())));
        }
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace robust
