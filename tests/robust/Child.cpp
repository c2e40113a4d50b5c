#include "Child.h"

#include "FaultVfs.h"
#include "Shop.h"

#include "platform/file/SafeFile.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "core/modMain.h"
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
    explicit Progress(const QString& file)
        : fd_(::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600))
    {
    }
    ~Progress() { ::close(fd_); }
    void Line(const QString& text)
    {
        const QByteArray line = text.toUtf8() + '\n';
        if (::write(fd_, line.constData(), std::size_t(line.size())) != line.size())
            std::_Exit(7);
    }

private:
    int fd_;
};

QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Print(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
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
    if (argc < 7)
        return 2;
    const QString trial = QString::fromLocal8Bit(argv[2]);
    const bool admin = std::string(argv[3]) == "admin";
    const int variant = std::atoi(argv[4]);
    const std::string plan = argv[5];
    const auto at = std::strtoull(argv[6], nullptr, 10);
    const bool ref = argc > 7 && std::string(argv[7]) == "ref";

    ::umask(077);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvaro POS"));
    faultvfs::Install();
    if (plan != "none")
        faultvfs::Arm(plan == "torn" ? faultvfs::Action::KillTorn : faultvfs::Action::Kill, at);
    // The file work of backup and restore counts on the same counter.
    safefile::SetHook({[](const safefile::Event&) {
                           faultvfs::Step();
                           return 0;
                       },
                       {}});
    SetClock([] { return shop::TestNow(); });
    gAppPath = AppFolder(trial) + u'/';

    Progress progress(ProgressFile(trial));
    ui::ScriptedInteraction script;
    SetFatalErrorHook([&](const QString& message) {
        progress.Line(QStringLiteral("fatal ") + message);
        std::_Exit(5);
    });
    ui::SetErrorReporter([&](const QString& text) { progress.Line(QStringLiteral("error ") + text); });
    RegisterRightsTargets();
    try {
        OpenDB();
    } catch (const std::exception& e) {
        progress.Line(QStringLiteral("fatal ") + QString::fromUtf8(e.what()));
        return 6;
    }

    const std::vector<shop::Operation> ops = admin ? shop::AdminDay(variant, trial) : shop::ShopDay(variant);
    if (ref)
        progress.Line(QStringLiteral("start %1 %2").arg(faultvfs::Count()).arg(shop::StateText(shop::ReadState(gDB))));
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const shop::Operation& op = ops[i];
        progress.Line(QStringLiteral("begin %1 %2").arg(i).arg(faultvfs::Count()));
        op.open(script);
        op.submit(script);
        if (!op.done(script)) {
            progress.Line(QStringLiteral("failed %1 %2").arg(i).arg(
                script.Messages().empty() ? QString() : script.Messages().back().text));
            return 4;
        }
        if (!ref) {
            progress.Line(QStringLiteral("end %1 %2").arg(i).arg(faultvfs::Count()));
            continue;
        }
        progress.Line(
            QStringLiteral("end %1 %2 %3").arg(i).arg(faultvfs::Count()).arg(shop::StateText(shop::ReadState(gDB))));
        for (const QString& broken : shop::BrokenRules())
            progress.Line(QStringLiteral("broken %1 %2").arg(i).arg(broken));
    }
    if (ref)
        progress.Line(QStringLiteral("calls ") + QString::fromStdString(faultvfs::Kinds()));
    gDB.Close();
    std::fflush(nullptr);
    std::_Exit(0);
}

int CheckMain(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    QCoreApplication app(argc, argv);
    const QString trial = QString::fromLocal8Bit(argv[2]);
    SetClock([] { return shop::TestNow(); });
    gAppPath = AppFolder(trial) + u'/';
    try {
        OpenDB();
    } catch (const std::exception& e) {
        Print(QStringLiteral("open failed ") + QString::fromUtf8(e.what()).replace(u'\n', u' '));
        return 0;
    }
    Print(QStringLiteral("open ok"));
    Print(QStringLiteral("integrity\tlive\t") + gDB.Scalar(QStringLiteral("pragma integrity_check")).Text());
    Print(QStringLiteral("state\tlive\t") + shop::StateText(shop::ReadState(gDB)));
    for (const QString& broken : shop::BrokenRules())
        Print(QStringLiteral("rule ") + broken);
    gDB.Close();

    // Every other database file: the backups and the copies a restore keeps.
    QStringList files;
    for (const QString& folder : {shop::NewBackupFolder(trial), shop::OtherBackupFolder(trial)})
        if (QFileInfo::exists(folder + QStringLiteral("/DB.Qmd")))
            files << folder + QStringLiteral("/DB.Qmd");
    const QString dbFolder = QFileInfo(DatabaseFile()).absolutePath();
    for (const QString& name : QDir(dbFolder).entryList({QStringLiteral("*.zrk")}, QDir::Files))
        files << dbFolder + u'/' + name;
    // A file the same as a known one (a backup left as it was) needs no second look.
    std::vector<QByteArray> known;
    for (int i = 3; i < argc; ++i)
        known.push_back(Bytes(QString::fromLocal8Bit(argv[i])));
    const QString password = ReadAppSettings().dbPassword;
    for (const QString& file : files) {
        const QString name = QDir(trial).relativeFilePath(file);
        if (std::find(known.begin(), known.end(), Bytes(file)) != known.end()) {
            Print(QStringLiteral("known\t") + name);
            continue;
        }
        // A backup opens with the password of the settings file beside it.
        AppSettings beside;
        const bool own = LoadSettings(QFileInfo(file).absolutePath() + QStringLiteral("/kelvaro.ini"), beside);
        db::Connection c;
        try {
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
