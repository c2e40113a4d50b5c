#include "admin/Backup.h"

#include "admin/modDelFolder.h"
#include "core/Clock.h"
#include "core/Convert.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "platform/file/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace {

namespace sf = safefile;

const QString kBackupDbName = QStringLiteral("DB.Qmd");
const QString kBackupPicName = QStringLiteral("Pic");
// The engine's files beside a database file: a journal left there would be rolled into
// whatever file takes the name.
const char* const kSidecars[] = {"-journal", "-wal", "-shm"};
// A restore's copy, beside the database file until it takes its place.
const QString kRestoreTemp = QStringLiteral(".DB.qmd.restore.");

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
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

// Steps that put things back after a failure: each is tried, none throws.
template <class F>
void Quietly(F&& step) noexcept
{
    try {
        step();
    } catch (const sf::FileError&) {
    }
}

// Puts a finished temporary in place of a target. Until Finish, Undo puts the earlier
// target back (the temporary then holds the new content again).
class Placement {
public:
    Placement(QString temp, QString target) : temp_(std::move(temp)), target_(std::move(target)) {}

    void Place()
    {
        if (!sf::Exists(target_)) {
            sf::Rename(temp_, target_);
            how_ = How::New;
            return;
        }
        if (sf::Exchange(temp_, target_)) {
            how_ = How::Exchanged;  // the temporary now holds the old target
            return;
        }
        // A file system without exchange: the old target goes aside first.
        const QFileInfo fi(target_);
        aside_ = sf::UniqueName(fi.absolutePath(), u'.' + fi.fileName() + QStringLiteral(".old-"));
        sf::Rename(target_, aside_);
        try {
            sf::Rename(temp_, target_);
        } catch (...) {
            Quietly([&] { sf::Rename(aside_, target_); });
            throw;
        }
        how_ = How::MovedAside;
    }

    void Undo() noexcept
    {
        switch (how_) {
        case How::None: break;
        case How::New: Quietly([&] { sf::Rename(target_, temp_); }); break;
        case How::Exchanged: Quietly([&] { sf::Exchange(temp_, target_); }); break;
        case How::MovedAside:
            Quietly([&] { sf::Rename(target_, temp_); });
            Quietly([&] { sf::Rename(aside_, target_); });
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
    for (int n = 2; sf::Exists(path); ++n)
        path = folder + u'/' + stem + QStringLiteral(" (%1).zrk").arg(n);
    return path;
}

// Removes from folder what jobs ended midway left there, known by the names they make: the
// partial copies, and with aside the parts of an earlier backup moved aside, which go back to
// their place when nothing took it.
void RemoveLeftovers(const QString& folder, const QRegularExpression& partial,
                     const QRegularExpression* aside = nullptr)
{
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = folder + u'/' + name;
        if (partial.match(name).hasMatch()) {
            DelFolder(path);
            continue;
        }
        const QRegularExpressionMatch m = aside ? aside->match(name) : QRegularExpressionMatch();
        if (!m.hasMatch())
            continue;
        const QString target = folder + u'/' + m.captured(1);
        if (sf::Exists(target))
            DelFolder(path);
        else
            Quietly([&] { sf::Rename(path, target); });
    }
}

// A backup's partial copies (".DB.Qmd.", ".Pic.", ".settings." and eight hex digits) and the
// parts of the backup before it moved aside (".DB.Qmd.old-" and so on).
void RemoveBackupLeftovers(const QString& folder)
{
    static const QRegularExpression partial(QStringLiteral("^\\.(DB\\.Qmd|Pic|settings)\\.[0-9a-f]{8}$"));
    static const QRegularExpression aside(QStringLiteral("^\\.(DB\\.Qmd|Pic|%1)\\.old-[0-9a-f]{8}$")
                                              .arg(QRegularExpression::escape(QString::fromLatin1(kSettingsFileName))));
    RemoveLeftovers(folder, partial, &aside);
}

}  // namespace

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
            throw sf::FileError(QStringLiteral("找不到文件夹"), f, ENOENT);
        RemoveBackupLeftovers(f);
        const QString dbTemp = sf::UniqueName(f, QStringLiteral(".DB.Qmd."));
        temps.push_back(dbTemp);
        sf::CopyFile(DatabaseFile(), dbTemp);
        try {
            db::Connection copy;
            copy.Open(dbTemp, password);
            CheckOurs(copy);
        } catch (const db::Error& e) {
            throw std::runtime_error((QStringLiteral("复制的数据库无法打开: ") + QString::fromUtf8(e.what())).toStdString());
        }

        const QString picTemp = sf::UniqueName(f, QStringLiteral(".Pic."));
        sf::MakeFolder(picTemp);
        temps.push_back(picTemp);
        const QString pictures = PictureFolder();
        for (int i = 0; i < photos.size(); ++i) {
            const QFileInfo photo(pictures + photos[i]);
            // A photo gone since it was listed is skipped; the bar still advances.
            if (photo.isFile() && !photo.isSymLink() && !photos[i].contains(u'/'))
                sf::CopyFile(photo.filePath(), picTemp + u'/' + photos[i], sf::Source::Ordinary);
            if (progress)
                progress(i);
        }
        sf::FlushFolder(picTemp);

        QString iniTemp;
        if (copySettings) {
            iniTemp = sf::UniqueName(f, QStringLiteral(".settings."));
            temps.push_back(iniTemp);
            sf::CopyFile(settings, iniTemp);
        }

        // All complete and flushed: now they take the earlier backup's place, the database
        // last; the folder's flush puts every name on the disk in the order given.
        placed.emplace_back(picTemp, f + u'/' + kBackupPicName);
        if (copySettings)
            placed.emplace_back(iniTemp, settingsTarget);
        placed.emplace_back(dbTemp, f + u'/' + kBackupDbName);
        for (Placement& p : placed)
            p.Place();
        sf::FlushFolder(f);
    } catch (const std::exception& e) {
        for (auto it = placed.rbegin(); it != placed.rend(); ++it)
            it->Undo();
        for (const QString& t : temps)
            DelFolder(t);
        r.error = FailedBackup(QString::fromUtf8(e.what()));
    }
    if (r.error.isEmpty()) {
        for (Placement& p : placed)
            p.Finish();  // cut short by a power cut, it leaves hidden copies of the old
    }
    Reopen(r);
    return r;
}

void RemoveRestoreLeftovers()
{
    static const QRegularExpression partial(u'^' + QRegularExpression::escape(kRestoreTemp) +
                                            QStringLiteral("[0-9a-f]{8}(-journal|-wal|-shm)?$"));
    RemoveLeftovers(QFileInfo(DatabaseFile()).absolutePath(), partial);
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
    RemoveRestoreLeftovers();
    const QString temp = sf::UniqueName(folder, kRestoreTemp);
    QString safety;
    bool linked = false;  // safety is a second name of the live file
    std::vector<std::pair<QString, QString>> moved;  // (from, to), in order
    bool inPlace = false;
    auto putBack = [&] {
        if (linked && inPlace)
            Quietly([&] { sf::Rename(safety, live); });  // the old file back in one step
        else if (linked)
            Quietly([&] { sf::Remove(safety); });
        else if (inPlace)
            Quietly([&] { sf::Rename(live, temp); });
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            Quietly([&] { sf::Rename(it->second, it->first); });
        Quietly([&] { sf::Remove(temp); });
        linked = false;
        inPlace = false;
        moved.clear();
        Quietly([&] { sf::FlushFolder(folder); });
    };

    try {
        sf::CopyFile(file, temp);  // flushed; a re-key below is the engine's, flushed by it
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
            if (sf::Exists(temp + QLatin1String(s)))
                throw sf::FileError(QStringLiteral("无法写入"), temp, EIO);

        // The live file and any journal of it go aside together, under one new name. The
        // live file keeps its name until the new file takes it in one rename, so that the
        // program always finds a whole database there, even when it is ended midway.
        safety = SafetyCopyName(folder);
        linked = sf::Link(live, safety);
        if (!linked) {
            sf::RenameNoReplace(live, safety);
            moved.emplace_back(live, safety);
        }
        for (const char* s : kSidecars) {
            const QString sidecar = live + QLatin1String(s);
            if (sf::Exists(sidecar)) {
                sf::RenameNoReplace(sidecar, safety + QLatin1String(s));
                moved.emplace_back(sidecar, safety + QLatin1String(s));
            }
        }
        sf::Rename(temp, live);
        inPlace = true;
        sf::FlushFolder(folder);  // both names on the disk before the restore reports done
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
