// The power-cut model counts a file or folder as on the disk once the file layer reports
// its flush. Here the system calls themselves are seen: this program is linked with
// fsync and fdatasync wrapped, every call recorded with the file it was made on, and
// each flush the file layer reports must be one of those calls, made on that same file
// or folder between the step's start and its report.
#include "admin/Backup.h"
#include "core/Settings.h"
#include "pos/PosData.h"
#include "platform/file/SafeFile.h"
#include "support/AppFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include <cerrno>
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

std::vector<Sync>& Syncs()
{
    static std::vector<Sync> syncs;
    return syncs;
}

int Record(int fd, int result)
{
    const int saved = errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        Syncs().push_back({st.st_dev, st.st_ino, st.st_mode, result});
    errno = saved;
    return result;
}

}  // namespace

extern "C" {
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __wrap_fsync(int fd) { return Record(fd, __real_fsync(fd)); }
int __wrap_fdatasync(int fd) { return Record(fd, __real_fdatasync(fd)); }
}

namespace {

using safefile::Event;
using safefile::Step;

class FlushTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Checked as each step reports: the name still stands for what was flushed then.
        safefile::SetHook({[this](const Event&) {
                               since_ = Syncs().size();
                               return 0;
                           },
                           [this](const Event& e) { Check(e); }});
    }

    void TearDown() override
    {
        safefile::SetHook({});
        AppTest::TearDown();
    }

    void Check(const Event& e)
    {
        if (e.step != Step::Flush && e.step != Step::FlushFolder)
            return;
        const bool folder = e.step == Step::FlushFolder;
        ++(folder ? folders : files);
        struct stat st {};
        if (::lstat(QFile::encodeName(e.path).constData(), &st) != 0) {
            faults << QStringLiteral("gone before its flush was reported: ") + e.path;
            return;
        }
        for (std::size_t i = since_; i < Syncs().size(); ++i) {
            const Sync& s = Syncs()[i];
            if (s.dev == st.st_dev && s.ino == st.st_ino && s.result == 0 &&
                (folder ? S_ISDIR(s.mode) : S_ISREG(s.mode)))
                return;
        }
        faults << QStringLiteral("%1 reported flushed, %2 system flushes since its step began, none of it: %3")
                      .arg(folder ? QStringLiteral("folder") : QStringLiteral("file"))
                      .arg(Syncs().size() - since_)
                      .arg(e.path);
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
};

// Each writing job of the program's own: every flush it reports is a system flush of that
// file or folder. Each job reports at least the flushes listed, so none passes unseen.
TEST_F(FlushTest, EveryReportedFlushIsASystemFlushOfThatFileOrFolder)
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
