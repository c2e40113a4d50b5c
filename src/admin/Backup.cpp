#include "admin/Backup.h"

#include "admin/modDelFolder.h"
#include "core/Clock.h"
#include "core/Convert.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/modMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kBackupDbName = QStringLiteral("DB.Qmd");
const QString kBackupPicName = QStringLiteral("Pic");
// The engine's files beside a database file: a journal left there would be rolled into
// whatever file takes the name.
const char* const kSidecars[] = {"-journal", "-wal", "-shm"};

FileFault& Fault()
{
    static FileFault fault;
    return fault;
}

int Injected(FileStep step, const QString& path, qint64 done)
{
    return Fault() ? Fault()(step, path, done) : 0;
}

// A failed file operation; what() is the text for the operator.
struct IoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const QString& what, const QString& path, int err)
{
    throw IoError((what + u' ' + QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                   QString::fromLocal8Bit(std::strerror(err)))
                      .toStdString());
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

bool Exists(const QString& path)
{
    struct stat st;
    return ::lstat(Native(path).constData(), &st) == 0;
}

// Both paths name the same file (links and letter case included).
bool SameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    return ::stat(Native(a).constData(), &sa) == 0 && ::stat(Native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// A name in folder that does not exist yet.
QString UniqueName(const QString& folder, const QString& prefix)
{
    for (;;) {
        const QString path = folder + u'/' + prefix +
                             QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
        if (!Exists(path))
            return path;
    }
}

void SyncDescriptor(int fd, const QString& path)
{
    const int injected = Injected(FileStep::Sync, path, 0);
    if (injected || ::fsync(fd) != 0)
        Fail(QStringLiteral("无法写入磁盘"), path, injected ? injected : errno);
}

// Flushes a file, or a folder's entries, to the disk.
void SyncPath(const QString& path, bool folder)
{
    const int fd = ::open(Native(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        Fail(QStringLiteral("无法打开"), path, errno);
    try {
        SyncDescriptor(fd, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void SyncFolder(const QString& folder)
{
    SyncPath(folder, true);
}

void WriteAll(int fd, const QString& path, const char* data, qint64 size, qint64 done)
{
    while (size > 0) {
        const int injected = Injected(FileStep::Write, path, done);
        if (injected)
            Fail(QStringLiteral("无法写入"), path, injected);
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(QStringLiteral("无法写入"), path, errno);
        }
        data += n;
        size -= n;
        done += n;
    }
}

// Copies from into a new file to (owner-only), flushed to disk. A partial copy is removed.
// With ordinaryOnly a link or anything but a regular file is refused.
void CopyFileSynced(const QString& from, const QString& to, bool ordinaryOnly)
{
    const int in = ::open(Native(from).constData(), O_RDONLY | O_CLOEXEC | (ordinaryOnly ? O_NOFOLLOW : 0));
    if (in < 0)
        Fail(QStringLiteral("无法读取"), from, errno);
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        Fail(QStringLiteral("无法读取"), from, EINVAL);
    }
    const int out = ::open(Native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        Fail(QStringLiteral("无法创建"), to, err);
    }
    try {
        ::fchmod(out, 0600);
        std::vector<char> buffer(1 << 20);
        qint64 done = 0;
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                Fail(QStringLiteral("无法读取"), from, errno);
            }
            if (n == 0)
                break;
            WriteAll(out, to, buffer.data(), n, done);
            done += n;
        }
        SyncDescriptor(out, to);
        if (::close(out) != 0) {
            const int err = errno;
            ::close(in);
            ::unlink(Native(to).constData());
            Fail(QStringLiteral("无法写入"), to, err);
        }
    } catch (...) {
        ::close(out);
        ::close(in);
        ::unlink(Native(to).constData());
        throw;
    }
    ::close(in);
}

void Rename(const QString& from, const QString& to)
{
    const int injected = Injected(FileStep::Rename, to, 0);
    if (injected)
        Fail(QStringLiteral("无法改名为"), to, injected);
    if (::rename(Native(from).constData(), Native(to).constData()) != 0)
        Fail(QStringLiteral("无法改名为"), to, errno);
}

bool Unsupported(int err)
{
    return err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP;
}

// Moves from to to, never over an existing file.
void RenameNoReplace(const QString& from, const QString& to)
{
    const int injected = Injected(FileStep::Rename, to, 0);
    if (injected)
        Fail(QStringLiteral("无法改名为"), to, injected);
    if (::renameat2(AT_FDCWD, Native(from).constData(), AT_FDCWD, Native(to).constData(), RENAME_NOREPLACE) == 0)
        return;
    const int err = errno;
    if (!Unsupported(err))
        Fail(QStringLiteral("无法改名为"), to, err);
    // A file system without the flag; nothing else writes in this folder meanwhile.
    if (Exists(to))
        Fail(QStringLiteral("无法改名为"), to, EEXIST);
    Rename(from, to);
}

// Gives the file a second name, never over an existing file. False when the file system
// has no links.
bool Link(const QString& from, const QString& to)
{
    int err = Injected(FileStep::Rename, to, 0);
    if (!err) {
        if (::link(Native(from).constData(), Native(to).constData()) == 0)
            return true;
        err = errno;
    }
    if (Unsupported(err) || err == EPERM)
        return false;
    Fail(QStringLiteral("无法改名为"), to, err);
}

// Puts a finished temporary in place of a target. Until Finish, Undo puts the earlier
// target back (the temporary then holds the new content again).
class Placement {
public:
    Placement(QString temp, QString target) : temp_(std::move(temp)), target_(std::move(target)) {}

    void Place()
    {
        if (!Exists(target_)) {
            Rename(temp_, target_);
            how_ = How::New;
            return;
        }
        int err = Injected(FileStep::Exchange, target_, 0);
        if (!err) {
            if (::renameat2(AT_FDCWD, Native(temp_).constData(), AT_FDCWD, Native(target_).constData(),
                            RENAME_EXCHANGE) == 0) {
                how_ = How::Exchanged;  // the temporary now holds the old target
                return;
            }
            err = errno;
        }
        if (!Unsupported(err))
            Fail(QStringLiteral("无法改名为"), target_, err);
        // A file system without exchange: the old target goes aside first.
        const QFileInfo fi(target_);
        aside_ = UniqueName(fi.absolutePath(), u'.' + fi.fileName() + QStringLiteral(".old-"));
        Rename(target_, aside_);
        try {
            Rename(temp_, target_);
        } catch (...) {
            ::rename(Native(aside_).constData(), Native(target_).constData());
            throw;
        }
        how_ = How::MovedAside;
    }

    void Undo() noexcept
    {
        switch (how_) {
        case How::None: break;
        case How::New: ::rename(Native(target_).constData(), Native(temp_).constData()); break;
        case How::Exchanged:
            ::renameat2(AT_FDCWD, Native(temp_).constData(), AT_FDCWD, Native(target_).constData(), RENAME_EXCHANGE);
            break;
        case How::MovedAside:
            ::rename(Native(target_).constData(), Native(temp_).constData());
            ::rename(Native(aside_).constData(), Native(target_).constData());
            break;
        }
        how_ = How::None;
    }

    // Deletes what the target held before.
    void Finish() noexcept
    {
        if (how_ == How::Exchanged)
            DelFolder(temp_);
        else if (how_ == How::MovedAside)
            DelFolder(aside_);
        how_ = How::None;
    }

private:
    enum class How { None, New, Exchanged, MovedAside };
    QString temp_, target_, aside_;
    How how_ = How::None;
};

// The file opens with the key and holds the program's tables, intact.
void CheckOurs(db::Connection& c)
{
    static const char* const tables[] = {"tsetting", "tuser",  "tlog",        "tgoods",  "tsale",
                                         "tsalegoods", "tcustomer", "tmembercost", "ttongji", "tingoods"};
    db::Params names;
    for (const char* t : tables)
        names.push_back(QString::fromLatin1(t));
    const auto found = c.Scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name) in ") +
                                    db::InList(names.size()),
                                names)
                           .Int();
    if (found != std::int64_t(names.size()) || c.Scalar(QStringLiteral("pragma quick_check")).Text() != u"ok")
        throw db::Error("not a database of this program");
}

void Rekey(db::Connection& c, const QString& password)
{
    const QByteArray key = password.toUtf8();
    if (sqlite3_rekey(c.handle(), key.constData(), int(key.size())) != SQLITE_OK)
        throw db::Error(sqlite3_errmsg(c.handle()));
}

QString SettingsPassword(const QString& file)
{
    AppSettings s;
    return LoadSettings(file, s) ? s.dbPassword : QString();
}

QString FailedBackup(const QString& why)
{
    return QStringLiteral("备份失败,原有的备份没有改变:\n") + why;
}

QString FailedRestore(const QString& why)
{
    return QStringLiteral("恢复失败,数据库没有改变:\n") + why;
}

const QString kNotOurs = QStringLiteral("所选文件不是本程序的数据库,或无法用本程序的口令打开,数据库没有改变!");

// Reopens gDB; its failure goes into the result.
void Reopen(FileJobResult& r)
{
    try {
        OpenDB();
    } catch (const db::Error& e) {
        r.reopenError = QString::fromUtf8(e.what());
    }
}

// Where the replaced database file goes: beside it, named by the restore's date and time.
QString SafetyCopyName(const QString& folder)
{
    const QDateTime now = Now();
    const QString stem = DateText(now.date()) + u' ' + TimeText(now.time()).replace(u':', u'-');
    QString path = folder + u'/' + stem + QStringLiteral(".zrk");
    for (int n = 2; Exists(path); ++n)
        path = folder + u'/' + stem + QStringLiteral(" (%1).zrk").arg(n);
    return path;
}

// Removes what backups ended midway left in folder, known by the names a backup makes: its
// partial copies (".DB.Qmd.", ".Pic.", ".settings." and eight hex digits) and the parts of an
// earlier backup moved aside (".DB.Qmd.old-" and so on), which go back to their place when
// nothing took it.
void RemoveLeftovers(const QString& folder)
{
    static const QRegularExpression partial(QStringLiteral("^\\.(DB\\.Qmd|Pic|settings)\\.[0-9a-f]{8}$"));
    static const QRegularExpression aside(QStringLiteral("^\\.(DB\\.Qmd|Pic|%1)\\.old-[0-9a-f]{8}$")
                                              .arg(QRegularExpression::escape(QString::fromLatin1(kSettingsFileName))));
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = folder + u'/' + name;
        if (partial.match(name).hasMatch()) {
            DelFolder(path);
            continue;
        }
        const QRegularExpressionMatch m = aside.match(name);
        if (!m.hasMatch())
            continue;
        const QString target = folder + u'/' + m.captured(1);
        if (Exists(target))
            DelFolder(path);
        else
            ::rename(Native(path).constData(), Native(target).constData());
    }
}

}  // namespace

void SetFileFault(FileFault fault)
{
    Fault() = std::move(fault);
}

QString BackupFolderRefusal(const QString& folder)
{
    const QString target = Canonical(folder);
    if (target.isEmpty())
        return {};
    for (const QString& live : {Canonical(QFileInfo(DatabaseFile()).absolutePath()), Canonical(PictureFolder())}) {
        if (!live.isEmpty() && (target == live || target.startsWith(live + u'/')))
            return QStringLiteral("不能备份到程序自己的数据库文件夹(或其中的文件夹),请选择其他文件夹!");
    }
    return {};
}

QStringList PhotoFileNames()
{
    QStringList names;
    const QFileInfoList files = QDir(PictureFolder()).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& fi : files)
        names << fi.fileName();
    return names;
}

FileJobResult BackupTo(const QString& folder, const QStringList& photos, const std::function<void(int)>& progress)
{
    FileJobResult r;
    r.error = BackupFolderRefusal(folder);
    if (!r.error.isEmpty())
        return r;
    const QString f = QDir::cleanPath(folder);
    const QString password = ReadAppSettings().dbPassword;
    const QString settings = SettingsFile();
    const QString settingsTarget = f + u'/' + QString::fromLatin1(kSettingsFileName);
    // Into the program folder the settings file is already there: the live one.
    const bool copySettings = QFileInfo(settings).isFile() && !SameFile(settings, settingsTarget);

    gDB.Close();
    std::vector<QString> temps;
    std::vector<Placement> placed;
    try {
        if (!QFileInfo(f).isDir())
            Fail(QStringLiteral("找不到文件夹"), f, ENOENT);
        RemoveLeftovers(f);
        const QString dbTemp = UniqueName(f, QStringLiteral(".DB.Qmd."));
        temps.push_back(dbTemp);
        CopyFileSynced(DatabaseFile(), dbTemp, false);
        try {
            db::Connection copy;
            copy.Open(dbTemp, password);
            CheckOurs(copy);
        } catch (const db::Error& e) {
            throw IoError((QStringLiteral("复制的数据库无法打开: ") + QString::fromUtf8(e.what())).toStdString());
        }

        const QString picTemp = UniqueName(f, QStringLiteral(".Pic."));
        if (::mkdir(Native(picTemp).constData(), 0700) != 0)
            Fail(QStringLiteral("无法创建"), picTemp, errno);
        temps.push_back(picTemp);
        const QString pictures = PictureFolder();
        for (int i = 0; i < photos.size(); ++i) {
            const QFileInfo photo(pictures + photos[i]);
            // A photo gone since it was listed is skipped; the bar still advances.
            if (photo.isFile() && !photo.isSymLink() && !photos[i].contains(u'/'))
                CopyFileSynced(photo.filePath(), picTemp + u'/' + photos[i], true);
            if (progress)
                progress(i);
        }
        SyncFolder(picTemp);

        QString iniTemp;
        if (copySettings) {
            iniTemp = UniqueName(f, QStringLiteral(".settings."));
            temps.push_back(iniTemp);
            CopyFileSynced(settings, iniTemp, false);
        }
        SyncFolder(f);

        // All complete: now they take the earlier backup's place, the database last.
        placed.emplace_back(picTemp, f + u'/' + kBackupPicName);
        if (copySettings)
            placed.emplace_back(iniTemp, settingsTarget);
        placed.emplace_back(dbTemp, f + u'/' + kBackupDbName);
        for (Placement& p : placed)
            p.Place();
        SyncFolder(f);
    } catch (const std::exception& e) {
        for (auto it = placed.rbegin(); it != placed.rend(); ++it)
            it->Undo();
        for (const QString& t : temps)
            DelFolder(t);
        r.error = FailedBackup(QString::fromUtf8(e.what()));
    }
    if (r.error.isEmpty()) {
        for (Placement& p : placed)
            p.Finish();
        try {
            SyncFolder(f);
        } catch (const IoError&) {
            // The new backup is in place; only the old one's removal may not be on disk yet.
        }
    }
    Reopen(r);
    return r;
}

bool IsRestoreCandidate(const QString& file)
{
    if (file.isEmpty())
        return false;
    const QFileInfo fi(file);
    return fi.isFile() && !fi.isHidden() && file.right(4).toLower() == u".qmd";
}

FileJobResult RestoreFrom(const QString& file)
{
    FileJobResult r;
    const QString live = DatabaseFile();
    if (SameFile(file, live)) {
        r.error = QStringLiteral("所选文件就是正在使用的数据库,不能用它恢复!");
        return r;
    }
    const QString folder = QFileInfo(live).absolutePath();
    const QString password = ReadAppSettings().dbPassword;
    const QString besidePassword =
        SettingsPassword(ResolvePath(QFileInfo(file).absolutePath(), QString::fromLatin1(kSettingsFileName)));

    gDB.Close();
    const QString temp = UniqueName(folder, QStringLiteral(".DB.qmd.restore."));
    QString safety;
    bool linked = false;  // safety is a second name of the live file
    std::vector<std::pair<QString, QString>> moved;  // (from, to), in order
    bool inPlace = false;
    auto putBack = [&] {
        if (linked && inPlace)
            ::rename(Native(safety).constData(), Native(live).constData());  // the old file back in one step
        else if (linked)
            ::unlink(Native(safety).constData());
        else if (inPlace)
            ::rename(Native(live).constData(), Native(temp).constData());
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            ::rename(Native(it->second).constData(), Native(it->first).constData());
        ::unlink(Native(temp).constData());
        linked = false;
        inPlace = false;
        moved.clear();
        try {
            SyncFolder(folder);
        } catch (const IoError&) {
        }
    };

    try {
        CopyFileSynced(file, temp, false);
        bool ours = true;
        try {
            db::Connection copy;
            try {
                copy.Open(temp, password);
            } catch (const db::Error&) {
                if (besidePassword.isEmpty() || besidePassword == password)
                    throw;
                copy.Open(temp, besidePassword);
                CheckOurs(copy);
                Rekey(copy, password);
                copy.Close();
                copy.Open(temp, password);
            }
            CheckOurs(copy);
        } catch (const db::Error&) {
            ours = false;
        }
        if (!ours) {
            putBack();
            r.error = kNotOurs;
            Reopen(r);
            return r;
        }
        for (const char* s : kSidecars)
            if (Exists(temp + QLatin1String(s)))
                Fail(QStringLiteral("无法写入"), temp, EIO);
        SyncPath(temp, false);
        SyncFolder(folder);

        // The live file and any journal of it go aside together, under one new name. The
        // live file keeps its name until the new file takes it in one rename, so that the
        // program always finds a whole database there, even when it is ended midway.
        safety = SafetyCopyName(folder);
        linked = Link(live, safety);
        if (!linked) {
            RenameNoReplace(live, safety);
            moved.emplace_back(live, safety);
        }
        for (const char* s : kSidecars) {
            const QString sidecar = live + QLatin1String(s);
            if (Exists(sidecar)) {
                RenameNoReplace(sidecar, safety + QLatin1String(s));
                moved.emplace_back(sidecar, safety + QLatin1String(s));
            }
        }
        Rename(temp, live);
        inPlace = true;
        SyncFolder(folder);
    } catch (const std::exception& e) {
        putBack();
        r.error = FailedRestore(QString::fromUtf8(e.what()));
        Reopen(r);
        return r;
    }

    try {
        OpenDB();
    } catch (const db::Error& e) {
        putBack();
        r.error = FailedRestore(QString::fromUtf8(e.what()));
        Reopen(r);
    }
    return r;
}
