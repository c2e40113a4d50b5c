// The power-cut model counts a file or folder as on the disk once it is told of its
// flush: by the file layer for the program's own files, by the engine's file layer for the
// database and its journal. Here the system calls themselves are seen: this program
// defines fsync and fdatasync, recording the file of each call before the system's own
// runs, and each flush the model is told of must be one of those calls, made on that same
// file or folder since the step before it.
#include "FaultVfs.h"

#include "admin/Backup.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "pos/PosData.h"
#include "platform/file/SafeFile.h"
#include "support/AppFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace {

struct Sync {
    dev_t dev;
    ino_t ino;
    mode_t mode;
    int result;
};

std::mutex& SyncMutex()
{
    static std::mutex m;
    return m;
}

std::vector<Sync>& Syncs()
{
    static std::vector<Sync> syncs;
    return syncs;
}

std::size_t SyncCount()
{
    std::lock_guard<std::mutex> lock(SyncMutex());
    return Syncs().size();
}

using SyncCall = int (*)(int);

int Record(int fd, SyncCall real)
{
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    const int result = real(fd);
    const int saved = errno;
    if (known) {
        std::lock_guard<std::mutex> lock(SyncMutex());
        Syncs().push_back({st.st_dev, st.st_ino, st.st_mode, result});
    }
    errno = saved;
    return result;
}

SyncCall System(const char* name)
{
    return reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// The program's calls and the engine's reach these before the system's.
extern "C" int fsync(int fd)
{
    static const SyncCall real = System("fsync");
    return Record(fd, real);
}

extern "C" int fdatasync(int fd)
{
    static const SyncCall real = System("fdatasync");
    return Record(fd, real);
}

namespace {

using safefile::Event;
using safefile::Step;

class FlushTest : public AppTest, public faultvfs::Listener {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The program's own steps, checked as each reports: the name still stands for what
        // was flushed then.
        safefile::SetHook({[this](const Event&) {
                               Mark();
                               return 0;
                           },
                           [this](const Event& e) {
                               if (e.step == Step::Flush || e.step == Step::FlushFolder)
                                   Flushed(e.path, e.step == Step::FlushFolder);
                           }});
        // The engine's, told by its file layer; the database opened again through it.
        faultvfs::Install();
        faultvfs::SetListener(this);
        gDB.Close();
        OpenDB();
    }

    void TearDown() override
    {
        faultvfs::SetListener(nullptr);
        safefile::SetHook({});
        AppTest::TearDown();
    }

    // What the engine's file layer tells, once the call succeeded.
    void Opened(const char* path, bool newJournal) override
    {
        if (newJournal)
            newJournals_.insert(QString::fromUtf8(path));
        Mark();
    }
    void Wrote(const char*, const void*, int, std::int64_t) override { Mark(); }
    void Truncated(const char*, std::int64_t) override { Mark(); }
    void Synced(const char* path) override
    {
        const QString file = QString::fromUtf8(path);
        Flushed(file, false);
        // A new journal's folder goes to the disk with the journal's first flush.
        if (newJournals_.erase(file))
            Flushed(QFileInfo(file).absolutePath(), true);
        Mark();
    }
    void Deleted(const char* path, bool folderSynced) override
    {
        if (folderSynced)
            Flushed(QFileInfo(QString::fromUtf8(path)).absolutePath(), true);
        Mark();
    }

    void Mark() { since_ = SyncCount(); }

    // A flush the model is told of: a system flush of that file or folder since the mark.
    void Flushed(const QString& path, bool folder)
    {
        ++(folder ? folders : files);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            faults << QStringLiteral("gone before its flush was told: ") + path;
            return;
        }
        std::lock_guard<std::mutex> lock(SyncMutex());
        for (std::size_t i = since_; i < Syncs().size(); ++i) {
            const Sync& s = Syncs()[i];
            if (s.dev == st.st_dev && s.ino == st.st_ino && s.result == 0 &&
                (folder ? S_ISDIR(s.mode) : S_ISREG(s.mode)))
                return;
        }
        faults << QStringLiteral("%1 told flushed, %2 system flushes since its step began, none of it: %3")
                      .arg(folder ? QStringLiteral("folder") : QStringLiteral("file"))
                      .arg(Syncs().size() - since_)
                      .arg(path);
    }

    void WritePhoto(const QString& name)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QDir().mkpath(PictureFolder());
        ASSERT_TRUE(image.save(PictureFolder() + name, "BMP"));
    }

    int files = 0, folders = 0;
    QStringList faults;

private:
    std::size_t since_ = 0;
    std::set<QString> newJournals_;
};

// Each writing job: every flush the model is told of is a system flush of that file or
// folder. Each job tells at least the flushes listed, so none passes unseen.
TEST_F(FlushTest, EveryToldFlushIsASystemFlushOfThatFileOrFolder)
{
    const QString backup = dir.path() + QStringLiteral("/backup");
    ASSERT_TRUE(QDir().mkpath(backup));
    WritePhoto(QStringLiteral("1001.jpg"));
    WritePhoto(QStringLiteral("1002.jpg"));
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::yellow);

    struct Case {
        const char* job;
        std::function<void()> run;
        int files, folders;
    } cases[] = {
        // The journal and the database; the journal's folder when it is made and when it
        // is removed.
        {"commit", [&] { gDB.Execute("insert into tLog (UserName) values ('flush')"); }, 2, 2},
        // The copies of the database, two photos and the settings file; the photo folder
        // and the backup folder.
        {"backup", [&] { EXPECT_EQ(BackupTo(backup, PhotoFileNames()).error, ""); }, 4, 2},
        {"backup over a backup", [&] { EXPECT_EQ(BackupTo(backup, PhotoFileNames()).error, ""); }, 4, 2},
        {"new photo",
         [&] {
             PhotoSave save(QStringLiteral("1003"), picture);
             EXPECT_TRUE(save.Finish());
         },
         1, 1},
        {"photo replaced",
         [&] {
             PhotoSave save(QStringLiteral("1001"), picture);
             EXPECT_TRUE(save.Finish());
         },
         1, 1},
        {"photo removed",
         [&] {
             PhotoSave save(QStringLiteral("1002"), QImage());
             EXPECT_TRUE(save.Finish());
         },
         0, 1},
        {"settings file",
         [&] {
             AppSettings s = ReadAppSettings();
             s.webUrl = QStringLiteral("http://example.com/");
             QString error;
             EXPECT_TRUE(SaveSettings(SettingsFile(), s, &error)) << error.toStdString();
         },
         1, 1},
        {"restore", [&] { EXPECT_EQ(RestoreFrom(backup + QStringLiteral("/DB.Qmd")).error, ""); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        files = folders = 0;
        faults.clear();
        c.run();
        EXPECT_GE(files, c.files);
        EXPECT_GE(folders, c.folders);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(PictureFolder() + QStringLiteral("1002.jpg")));
}

}  // namespace
