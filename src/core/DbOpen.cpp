#include "core/DbOpen.h"

#include "core/Clock.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/TableRules.h"
#include "platform/file/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

QString SystemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString Shown(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// ---- the run lock --------------------------------------------------------------------

struct RunLock {
    int fd = -1;
    QString file;
};

RunLock& TheRunLock()
{
    static RunLock lock;
    return lock;
}

// flock belongs to the open file: it ends with the process (a killed one too), and
// children never inherit the descriptor.
void TakeRunLock(const QString& dbFile)
{
    RunLock& lock = TheRunLock();
    const QString file = RunLockFile(dbFile);
    if (lock.fd >= 0 && lock.file == file)
        return;
    ReleaseRunLock();
    const int fd = ::open(Native(file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw OpenDbError(OpenFault::Engine,
                          QStringLiteral("无法创建锁文件 %1 (%2)。").arg(Shown(file), SystemText(errno)));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        throw OpenDbError(OpenFault::InUse,
                          QStringLiteral("另一个 Kelvaro POS 程序正在使用数据库 %1。\r\n"
                                         "同一个数据库不能同时由两个程序打开，请先关闭另一个程序。")
                              .arg(Shown(dbFile)));
    }
    // Any other failure (a file system without locks) leaves the program usable.
    lock = {fd, file};
}

// ---- a hot journal -------------------------------------------------------------------

// The engine's own test: the journal has content whose first byte is not zero, the
// database is not empty, and no connection holds the reserved lock (byte 2^30 + 1).
bool IsHotJournal(const QString& dbFile, const QString& journal)
{
    struct stat js {}, ds {};
    if (::stat(Native(journal).constData(), &js) != 0 || !S_ISREG(js.st_mode) || js.st_size == 0)
        return false;
    if (::stat(Native(dbFile).constData(), &ds) != 0 || ds.st_size == 0)
        return false;
    char first = 0;
    const int jfd = ::open(Native(journal).constData(), O_RDONLY | O_CLOEXEC);
    if (jfd < 0)
        return true;  // the engine treats an unreadable journal as hot: so do we
    const bool content = ::read(jfd, &first, 1) == 1 && first != 0;
    ::close(jfd);
    if (!content)
        return false;
    const int dfd = ::open(Native(dbFile).constData(), O_RDONLY | O_CLOEXEC);
    if (dfd < 0)
        return true;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0x40000001;
    fl.l_len = 1;
    const bool reserved = ::fcntl(dfd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(dfd);
    return !reserved;
}

[[noreturn]] void SafetyFailed(const QString& what, int err)
{
    throw OpenDbError(OpenFault::Journal,
                      QStringLiteral("数据库旁边有未完成的日志文件，但无法先保存安全副本：%1 (%2)。\r\n"
                                     "为了不丢失数据，程序没有打开数据库。")
                          .arg(what, SystemText(err)));
}

// A file step of the safety copies; its failure keeps the database closed.
template <class F>
auto Safely(F&& step)
{
    try {
        return step();
    } catch (const safefile::FileError& e) {
        SafetyFailed(Shown(e.path()), e.code());
    }
}

// Copies a file to a new private file (never over an existing one) and syncs it.
void CopyPrivate(const QString& from, const QString& to)
{
    Safely([&] { safefile::CopyFile(from, to); });
}

// DB/safety/<date-time>, or with "-2", "-3", ... when that one exists.
QString NewSafetyFolder(const QString& dbFolder)
{
    const QString base = ResolvePath(dbFolder, QStringLiteral("safety"));
    Safely([&] { safefile::MakeFolder(base); });
    KeepPrivate(base);
    const QString stamp = Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int i = 1;; ++i) {
        const QString dir = base + u'/' + stamp + (i > 1 ? QStringLiteral("-%1").arg(i) : QString());
        if (Safely([&] { return safefile::MakeFolder(dir); }))
            return dir;
    }
}

// A folder for trial copies, removed with its contents when it goes.
struct TrialFolder {
    explicit TrialFolder(const QString& dbFolder)
        : path(safefile::UniqueName(dbFolder, QStringLiteral(".trial-")))
    {
        Safely([&] { safefile::MakeFolder(path); });
    }
    ~TrialFolder() { safefile::RemoveTree(path); }
    TrialFolder(const TrialFolder&) = delete;
    TrialFolder& operator=(const TrialFolder&) = delete;
    QString path;
};

enum class Trial { Sound, Broken, Unopenable };

struct TrialResult {
    Trial trial = Trial::Unopenable;
    QStringList broken;  // the rules between tables a sound copy breaks
};

// Opens private copies of the file (and the journal, which the engine then rolls back)
// and checks the result: the file's own structure, then the rules between tables.
TrialResult TryCopy(const QString& dbFolder, const QString& dbFile, const QString& journal, const QString& password,
                    db::Error* openError)
{
    const TrialFolder dir(dbFolder);
    const QString copy = dir.path + QStringLiteral("/DB.qmd");
    CopyPrivate(dbFile, copy);
    if (!journal.isEmpty())
        CopyPrivate(journal, copy + QStringLiteral("-journal"));
    db::Connection c;
    try {
        c.Open(copy, password);
    } catch (const db::Error& e) {
        if (openError)
            *openError = e;
        return {};
    }
    TrialResult r;
    try {
        if (c.Scalar(QStringLiteral("pragma integrity_check")).Text() != u"ok")
            return {Trial::Broken, {}};
        for (const BrokenRule& rule : BrokenTableRules(c))
            r.broken << rule.what;
    } catch (const db::Error&) {
        return {Trial::Broken, {}};
    }
    r.trial = Trial::Sound;
    return r;
}

[[noreturn]] void ThrowOpenFailure(const db::Error& e, const QString& dbFile, const QString& settingsFile);

// A journal left by a writer that ended mid-transaction is rolled back by the engine on
// the first read, before the key is even checked, and whatever pages it holds are
// written into the file. So the file and the journal are first copied to a safety
// folder, and the roll-back is tried on further copies: when it gives a sound database
// that keeps the rules between tables, the engine may do it for real. When it does not
// (a journal of another file, or of an earlier copy of this one) but the file alone is
// sound and keeps every rule the roll-back breaks, the journal is set aside.
QString RescueHotJournal(const QString& dbFile, const QString& settingsFile, const QString& password)
{
    const QString journal = dbFile + QStringLiteral("-journal");
    if (!IsHotJournal(dbFile, journal))
        return {};
    const QString dbFolder = QFileInfo(dbFile).absolutePath();
    const QString safety = NewSafetyFolder(dbFolder);
    const QString name = QFileInfo(dbFile).fileName();
    CopyPrivate(dbFile, safety + u'/' + name);
    CopyPrivate(journal, safety + u'/' + name + QStringLiteral("-journal"));
    // The copies are on the disk before the engine touches the originals.
    Safely([&] {
        safefile::FlushFolder(safety);
        safefile::FlushFolder(QFileInfo(safety).absolutePath());
        safefile::FlushFolder(dbFolder);
    });

    const TrialResult rolledBack = TryCopy(dbFolder, dbFile, journal, password, nullptr);
    if (rolledBack.trial == Trial::Sound && rolledBack.broken.isEmpty())
        return {};
    db::Error openError("");
    const TrialResult alone = TryCopy(dbFolder, dbFile, QString(), password, &openError);
    if (rolledBack.trial == Trial::Sound) {
        // A rule the file breaks without the journal too tells nothing about the journal.
        const bool keptAlone = alone.trial == Trial::Sound &&
                               std::any_of(rolledBack.broken.begin(), rolledBack.broken.end(),
                                           [&](const QString& rule) { return !alone.broken.contains(rule); });
        if (!keptAlone)
            return {};
    } else {
        switch (alone.trial) {
        case Trial::Unopenable:
            ThrowOpenFailure(openError, dbFile, settingsFile);
        case Trial::Broken:
            throw OpenDbError(OpenFault::Journal,
                              QStringLiteral("数据库文件 %1 不完整，它旁边的日志文件也不能把它恢复完好。\r\n"
                                             "两个文件都原样保留，副本保存在 %2。")
                                  .arg(Shown(dbFile), Shown(safety)));
        case Trial::Sound:
            break;
        }
    }
    Safely([&] { safefile::Remove(journal); });
    return QStringLiteral("数据库文件 %1 旁边有一个不属于它的日志文件，程序没有使用这个日志文件，数据库保持原样。\r\n"
                          "日志文件和数据库的副本保存在 %2。")
        .arg(Shown(dbFile), Shown(safety));
}

// ---- the reason a file does not open ---------------------------------------------------

bool IsPlainDatabase(const QString& dbFile)
{
    QFile f(dbFile);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

void ThrowOpenFailure(const db::Error& e, const QString& dbFile, const QString& settingsFile)
{
    if (IsPlainDatabase(dbFile))
        throw OpenDbError(OpenFault::Key,
                          QStringLiteral("数据库文件 %1 没有加密，程序不打开未加密的数据库。").arg(Shown(dbFile)));
    // The engine's text for SQLITE_NOTADB ("file is not a database", or with the
    // encryption mentioned): a wrong key reads as a file that is no database.
    const QString text = QString::fromUtf8(e.what());
    if (text.endsWith(QStringLiteral("not a database")))
        throw OpenDbError(OpenFault::Key,
                          QStringLiteral("无法打开数据库文件 %1：口令不正确，或者这个文件不是本程序的数据库。\r\n"
                                         "口令来自设置文件 %2。")
                              .arg(Shown(dbFile), Shown(settingsFile)));
    throw OpenDbError(OpenFault::Engine, QStringLiteral("无法打开数据库文件 %1：%2").arg(Shown(dbFile), text));
}

}  // namespace

QString RunLockFile(const QString& dbFile)
{
    return QFileInfo(dbFile).absolutePath() + QStringLiteral("/kelvaro.lock");
}

void ReleaseRunLock()
{
    RunLock& lock = TheRunLock();
    if (lock.fd >= 0)
        ::close(lock.fd);
    lock = {};
}

void KeepPrivate(const QString& path)
{
    const QByteArray p = Native(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0 || st.st_uid != ::geteuid())
        return;
    const mode_t want = S_ISDIR(st.st_mode) ? 0700 : 0600;
    if ((S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) && (st.st_mode & 07777) != want)
        ::chmod(p.constData(), want);
}

QString OpenProgramDatabase(db::Connection& c, const QString& dbFile, const QString& settingsFile)
{
    c.Close();
    AppSettings s;
    QString reason;
    const SettingsFault fault = ReadSettings(settingsFile, s, &reason);
    if (fault != SettingsFault::None)
        throw OpenDbError(OpenFault::Settings, SettingsFaultText(fault, settingsFile, reason));

    const QString dbFolder = QFileInfo(dbFile).absolutePath();
    KeepPrivate(settingsFile);
    KeepPrivate(dbFolder);
    KeepPrivate(ResolvePath(dbFolder, QStringLiteral("Pic")));
    KeepPrivate(dbFile);
    KeepPrivate(dbFile + QStringLiteral("-journal"));
    TakeRunLock(dbFile);

    const QString notice = RescueHotJournal(dbFile, settingsFile, s.dbPassword);
    try {
        c.Open(dbFile, s.dbPassword);
    } catch (const db::Error& e) {
        ThrowOpenFailure(e, dbFile, settingsFile);
    }
    return notice;
}
