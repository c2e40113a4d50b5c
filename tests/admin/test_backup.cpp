/*
 * Tests the backup, restore and compaction commands against the test installation's live database,
 * photo folder and settings file. BackupTest prepares three listed photos plus a hidden one and a
 * link, a temporary marker table that shows whether gDB was reconnected, and an empty target
 * folder. RestoreTest adds a finished backup and a later operator, so the live file and the backup
 * can be told apart. Faults are injected through the safefile hook, which sees steps such as
 * write, flush, link, rename and remove and fails a step by returning an errno. Whole-folder
 * snapshots check that a failure leaves earlier state untouched.
 */
#include "AdminFixture.h"

#include "admin/BackUpFrm.h"
#include "admin/Backup.h"
#include "admin/LogFrm.h"
#include "admin/Maintenance.h"
#include "admin/UserListFrm.h"
#include "core/Convert.h"
#include "core/DbOpen.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/file/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <map>
#include <sys/stat.h>

namespace {

using safefile::Event;
using safefile::Step;
using Fault = std::function<int(const Event&)>;

// Installs the fault as the hook's first member. An empty Fault, as in TearDown, turns fault
// injection off.
void SetFault(Fault fault)
{
    safefile::SetHook({std::move(fault), {}});
}

// A file that cannot be opened reads as "<missing>", so a missing file never matches empty
// content.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates or truncates the file. A failed open fails the test and names the path.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// Hidden and system entries are included, so dot-named leftovers and .hidden.jpg show up; "." and
// ".." are not. Names come sorted.
QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file under folder (relative path -> content), links and folders included.
std::map<QString, QByteArray> Snapshot(const QString& folder, const QString& prefix = {})
{
    // Keys carry the path below the starting folder. A real folder is recorded as "<folder>" under
    // its name with a trailing slash and then walked, for example ".Pic.deadbeef/sub/". A link,
    // even to a folder, is recorded as "<link>" and not followed.
    std::map<QString, QByteArray> files;
    for (const QString& name : Names(folder)) {
        const QFileInfo fi(folder + u'/' + name);
        if (fi.isDir() && !fi.isSymLink()) {
            files[prefix + name + u'/'] = "<folder>";
            files.merge(Snapshot(fi.filePath(), prefix + name + u'/'));
        } else {
            files[prefix + name] = fi.isSymLink() ? "<link>" : ReadAll(fi.filePath());
        }
    }
    return files;
}

// Returns only the permission bits, for example 0600. It returns -1 when stat fails.
int Mode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Overwrites part of a page in the middle of a database file; its first page, with the
// key's salt and the list of tables, stays whole.
void DamageMiddlePage(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << file.toStdString();
    const qint64 page = 4096;
    // This points into the middle page at byte 512. For a 300-page file: 300 / 2 = 150 pages, 150
    // × 4096 + 512 = 614912. The assertion needs at least four pages, so a small file must be
    // padded first.
    const qint64 at = f.size() / page / 2 * page + 512;
    ASSERT_GT(at, 2 * page);
    f.seek(at);
    f.write(QByteArray(64, '\x55'));
}

// Each test starts with the operator "before" in the live file and an empty target folder F.
class BackupTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        ASSERT_TRUE(target.isValid());
        F = target.path();
        // The live settings password, used to open copies made by backups and restores.
        password = ReadAppSettings().dbPassword;
        live = DatabaseFile();
        dbFolder = QFileInfo(live).absolutePath();
        AddOperator("before", "p");
        WritePhoto("A001.jpg", "photo a");
        // At 3 << 20 = 3145728 bytes, this photo takes several writes, so a fault on a later write
        // fails the copy partway.
        WritePhoto("B002.jpg", QByteArray(3 << 20, 'b'));  // several writes: a copy can fail midway
        WritePhoto("C003.jpg", "photo c");
        // Hidden, and so not among the names PhotoFileNames lists, like the link below.
        WritePhoto(".hidden.jpg", "not listed");
        QFile::link(PictureFolder() + "A001.jpg", PictureFolder() + "link.jpg");
        // A temporary table lives as long as the connection: it tells whether gDB was released.
        gDB.Execute("create temp table connection_mark (x)");
    }

    void TearDown() override
    {
        SetFault({});
        AdminTest::TearDown();
    }

    void WritePhoto(const QString& name, const QByteArray& data) { WriteFile(PictureFolder() + name, data); }

    // Rows enough for a file of a few hundred pages.
    void Pad()
    {
        gDB.Execute("insert into tSetting (Key, Note) with recursive n(i) as (select 1 union all select i+1 from n "
                    "where i<2000) select 'pad', printf('%.1000c', 'x') from n");
    }

    // The login names in a database file opened with a password, joined by ",".
    static QString Users(const QString& file, const QString& key)
    {
        // A separate connection, so the copy is read with the given key and not through gDB.
        // Ordering by rowid keeps insert order, for example "before,after".
        db::Connection c;
        c.Open(file, key);
        return c.Scalar("select group_concat(UserName) from (select UserName from tUser order by rowid)").Text();
    }
    QString LiveUsers() { return Scalar("select group_concat(UserName) from (select UserName from tUser order by rowid)"); }
    // A temporary table lives only on the connection that created it, so any reopen of gDB, even a
    // successful one, makes this false.
    bool SameConnection() { return gDB.IsOpen() && gDB.Exists("select 1 from sqlite_temp_master where name='connection_mark'"); }

    // The backup window for folder, run until it is done; the bar's values after the first.
    std::vector<int> RunBackupWindow(const QString& folder)
    {
        // The folder is set before the window is loaded.
        gBackupPath = folder;
        BackUpFrm& f = ui::Use<BackUpFrm>();
        std::vector<int> values;
        // Records each change of Value made after loading. The starting value of 1 is checked
        // separately, just below.
        QObject::connect(f.ProgressBar1, &pb::ProgressBar::PropertyChanged, f.ProgressBar1, [&](const QString& name) {
            if (name == u"Value")
                values.push_back(f.ProgressBar1->Value());
        });
        EXPECT_EQ(f.ProgressBar1->Value(), 1);
        script.OnModal<BackUpFrm>([](BackUpFrm& w) {
            for (int i = 0; i < 10000 && !w.Done(); ++i)
                QApplication::processEvents();
        });
        // Returns after the OnModal handler has pumped events until the window reports Done.
        f.ShowModal(nullptr);
        return values;
    }

    QTemporaryDir target;
    QString F, password, live, dbFolder;
};

TEST_F(BackupTest, BackupCopiesTheDatabasePhotosAndPassword)
{
    EXPECT_EQ(PhotoFileNames(), (QStringList{"A001.jpg", "B002.jpg", "C003.jpg"}));
    const std::vector<int> values = RunBackupWindow(F);
    BackUpFrm& f = ui::Instance<BackUpFrm>();
    EXPECT_EQ(f.Caption(), "备份");
    EXPECT_EQ(f.ProgressBar1->Max(), 4);
    // The bar's maximum is the number of photos plus one. It starts at 1 and gains one step per
    // photo: 2, 3, 4 for three photos.
    EXPECT_EQ(values, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(f.ProgressBar1->Text(), "ProgressBar1");
    EXPECT_EQ(f.ProgressBar1->TextStyle(), 1);
    EXPECT_EQ(f.Label1->Caption(), "已成功备份到：" + F);
    EXPECT_TRUE(f.Timer1->Enabled());
    EXPECT_TRUE(script.Messages().empty());

    EXPECT_EQ(Names(F), (QStringList{"DB.Qmd", "Pic", "kelvaro.ini"}));
    EXPECT_EQ(Names(F + "/Pic"), (QStringList{"A001.jpg", "B002.jpg", "C003.jpg"}));
    EXPECT_EQ(ReadAll(F + "/Pic/B002.jpg"), ReadAll(PictureFolder() + "B002.jpg"));
    EXPECT_EQ(ReadAll(F + "/DB.Qmd"), ReadAll(live));
    EXPECT_EQ(ReadAll(F + "/kelvaro.ini"), ReadAll(SettingsFile()));
    EXPECT_EQ(Users(F + "/DB.Qmd", password), "before");
    for (const char* name : {"/DB.Qmd", "/kelvaro.ini", "/Pic/A001.jpg"})
        EXPECT_EQ(Mode(F + name), 0600) << name;
    EXPECT_EQ(Mode(F + "/Pic"), 0700);
    EXPECT_TRUE(gDB.IsOpen());

    // The timer tick after success unloads the window.
    f.Timer1_Timer();
    EXPECT_FALSE(f.IsLoaded());
}

TEST_F(BackupTest, EmptyPhotoFolderGivesAFullBarAndAnEmptyPic)
{
    for (const QString& name : Names(PictureFolder()))
        QFile::remove(PictureFolder() + name);
    const std::vector<int> values = RunBackupWindow(F);
    // With no photos the maximum is 1, so the bar is full from the start and no value changes are
    // recorded.
    EXPECT_EQ(ui::Instance<BackUpFrm>().ProgressBar1->Max(), 1);
    EXPECT_EQ(ui::Instance<BackUpFrm>().ProgressBar1->Value(), 1);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(QFileInfo(F + "/Pic").isDir());
    EXPECT_TRUE(Names(F + "/Pic").isEmpty());
    EXPECT_EQ(Users(F + "/DB.Qmd", password), "before");
}

TEST_F(BackupTest, APhotoGoneSinceItWasListedIsSkippedAndTheBarGoesOn)
{
    const QStringList listed = PhotoFileNames();
    QFile::remove(PictureFolder() + "B002.jpg");
    std::vector<int> steps;
    // The list is taken before B002 is removed. The callback still gets one step per listed name,
    // 0, 1 and 2, and the missing photo is skipped without an error.
    EXPECT_EQ(BackupTo(F, listed, [&](int i) { steps.push_back(i); }).error, "");
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Names(F + "/Pic"), (QStringList{"A001.jpg", "C003.jpg"}));
}

TEST_F(BackupTest, ARepeatedBackupReplacesTheEarlierOne)
{
    // With and without a file system that exchanges two names in one step.
    for (bool exchange : {true, false}) {
        SCOPED_TRACE(exchange ? "exchange" : "move aside");
        // When the fault is on, the one-step name exchange fails with EINVAL, so the second pass
        // takes the path that moves the old backup aside.
        SetFault([&](const Event& e) { return e.step == Step::Exchange && !exchange ? EINVAL : 0; });
        ASSERT_EQ(BackupTo(F, PhotoFileNames()).error, "");
        QFile::remove(PictureFolder() + "B002.jpg");
        WritePhoto("D004.jpg", "photo d");
        AddOperator("after", "p");
        // A file that no longer exists among the sources; the new Pic must not keep it.
        WriteFile(F + "/Pic/stray.jpg", "kept from an old backup?");

        const FileJobResult r = BackupTo(F, PhotoFileNames());
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(Names(F), (QStringList{"DB.Qmd", "Pic", "kelvaro.ini"}));
        EXPECT_EQ(Names(F + "/Pic"), (QStringList{"A001.jpg", "C003.jpg", "D004.jpg"}));
        EXPECT_EQ(Users(F + "/DB.Qmd", password), "before,after");
        gDB.Execute("delete from tUser where UserName='after'");
        // Puts the photos and operators back as the fixture made them, so the next pass starts
        // from the same state.
        WritePhoto("B002.jpg", QByteArray(3 << 20, 'b'));
        QFile::remove(PictureFolder() + "D004.jpg");
    }
}

TEST_F(BackupTest, ABackupFirstRemovesWhatBackupsEndedMidwayLeft)
{
    ASSERT_EQ(BackupTo(F, PhotoFileNames()).error, "");
    const auto earlier = Snapshot(F);
    // Partial copies, and a part of the backup before moved aside, under the names a backup
    // makes; beside them files of other names, which stay.
    WriteFile(F + "/.DB.Qmd.0a1b2c3d", "partial");
    QDir().mkpath(F + "/.Pic.deadbeef/sub");
    WriteFile(F + "/.Pic.deadbeef/A001.jpg", "partial");
    WriteFile(F + "/.settings.12345678", "partial");
    WriteFile(F + "/.DB.Qmd.old-00ff00ff", "the backup before");
    const QStringList others{".DB.Qmd.0a1b2c3", ".Pic.DEADBEEF", ".settings.12345678.txt", "DB.Qmd.0a1b2c3d", "notes"};
    for (const QString& name : others)
        WriteFile(F + "/" + name, "not a backup's");

    // Pic moved aside by a backup ended before the new one took its place: it goes back,
    // and a failing backup leaves it there.
    ASSERT_TRUE(QDir().rename(F + "/Pic", F + "/.Pic.old-0badf00d"));
    // Every write into the temporary database copy fails with a full disk.
    SetFault([](const Event& e) { return e.step == Step::Write && e.path.contains("/.DB.Qmd.") ? ENOSPC : 0; });
    EXPECT_TRUE(BackupTo(F, PhotoFileNames()).error.startsWith("备份失败"));
    auto kept = earlier;
    for (const QString& name : others)
        kept[name] = "not a backup's";
    // Even a failing backup removed the leftovers and moved Pic back, so only the earlier backup
    // and the other names remain.
    EXPECT_TRUE(Snapshot(F) == kept);

    SetFault({});
    // A new leftover, removed by the successful run below.
    WriteFile(F + "/.Pic.0000abcd", "partial");
    EXPECT_EQ(BackupTo(F, PhotoFileNames()).error, "");
    QStringList names = others;
    names << "DB.Qmd" << "Pic" << "kelvaro.ini";
    names.sort();
    QStringList found = Names(F);
    found.sort();
    EXPECT_EQ(found, names);
}

TEST_F(BackupTest, BackupIntoTheDatabaseFolderIsRefused)
{
    QDir().mkpath(dbFolder + "/sub");
    QFile::link(dbFolder, F + "/to-db");
    const auto before = Snapshot(dbFolder);
    gBackupPath = "/earlier";
    // Refused targets are the database folder, the picture folder inside it, a subfolder, and a
    // link that leads to it.
    for (const QString& folder : {dbFolder, PictureFolder(), dbFolder + "/sub", F + "/to-db"}) {
        script.QueueFolder(folder);
        EXPECT_EQ(BackUpCommand(nullptr), "");
        EXPECT_EQ(LastMessage().text, "不能备份到程序自己的数据库文件夹(或其中的文件夹),请选择其他文件夹!")
            << folder.toStdString();
        EXPECT_EQ(LastMessage().title, "错误");
        // BackupTo refuses these folders on its own too, not only through the command's check.
        EXPECT_NE(BackupTo(folder, PhotoFileNames()).error, "");
    }
    EXPECT_TRUE(script.ModalShows().empty());
    EXPECT_EQ(gBackupPath, "/earlier");
    EXPECT_EQ(Snapshot(dbFolder), before);

    // A cancelled chooser changes nothing and keeps the same connection.
    script.QueueFolder("");  // cancelled
    EXPECT_EQ(BackUpCommand(nullptr), "");
    EXPECT_EQ(gBackupPath, "/earlier");
    EXPECT_TRUE(SameConnection());
}

// The folder chooser opens at the desktop folder, or at home where there is none.
TEST_F(BackupTest, TheFolderChooserStartsAtTheDesktop)
{
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    const QString fakeHome = F + "/home";
    ASSERT_TRUE(QDir().mkpath(fakeHome));
    // A fake home without the real environment, so the starting folder depends only on whether
    // this home has a Desktop.
    qputenv("HOME", QFile::encodeName(fakeHome));
    qunsetenv("XDG_CONFIG_HOME");
    for (const bool desktop : {false, true}) {
        if (desktop) {
            ASSERT_TRUE(QDir().mkpath(fakeHome + "/Desktop"));
        }
        script.QueueFolder("");
        BackUpCommand(nullptr);
        EXPECT_EQ(script.FolderStarts().back(), desktop ? fakeHome + "/Desktop" : fakeHome);
    }
    // XDG_CONFIG_HOME is set back only if it held a value before.
    qputenv("HOME", home);
    if (!config.isEmpty())
        qputenv("XDG_CONFIG_HOME", config);
}

TEST_F(BackupTest, AFailedBackupLeavesTheEarlierOneAndReopens)
{
    ASSERT_EQ(BackupTo(F, PhotoFileNames()).error, "");
    const auto earlier = Snapshot(F);
    // The live side now differs from the earlier backup in one operator and two photos, so a
    // partly replaced backup would show up in the snapshot.
    AddOperator("after", "p");
    WritePhoto("C003.jpg", "changed since");
    WritePhoto("D004.jpg", "new since");
    const QString liveBytes = ReadAll(live).toHex();

    struct Case {
        const char* what;
        Fault fault;
    };
    const Case cases[] = {
        {"disk full on the database copy",
         [](const Event& e) { return e.step == Step::Write && e.path.contains("/.DB.Qmd.") ? ENOSPC : 0; }},
        {"photo copy failing midway",
         [](const Event& e) { return e.step == Step::Write && e.path.endsWith("/B002.jpg") && e.offset > 0 ? EIO : 0; }},
        {"database copy not flushed",
         [](const Event& e) { return e.step == Step::Flush && e.path.contains("/.DB.Qmd.") ? EIO : 0; }},
        {"photo copy not flushed", [](const Event& e) { return e.step == Step::Flush && e.path.endsWith("/C003.jpg") ? EIO : 0; }},
        {"settings copy not flushed",
         [](const Event& e) { return e.step == Step::Flush && e.path.contains("/.settings.") ? EIO : 0; }},
        {"photo folder not flushed",
         [](const Event& e) { return e.step == Step::FlushFolder && e.path.contains("/.Pic.") ? EIO : 0; }},
        {"database not put in place after the photos",
         [this](const Event& e) { return e.step != Step::Write && e.path == F + "/DB.Qmd" ? EACCES : 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFault(c.fault);
        const FileJobResult r = BackupTo(F, PhotoFileNames());
        EXPECT_TRUE(r.error.startsWith("备份失败")) << r.error.toStdString();
        // The backup failed, yet gDB was reopened without error and still holds both operators.
        EXPECT_EQ(r.reopenError, "");
        EXPECT_TRUE(Snapshot(F) == earlier);
        EXPECT_TRUE(gDB.IsOpen());
        EXPECT_EQ(LiveUsers(), "before,after");
    }
    // No case wrote to the live file.
    EXPECT_EQ(ReadAll(live).toHex(), liveBytes);
}

TEST_F(BackupTest, ABackupWhoseCopyIsDamagedFails)
{
    ASSERT_EQ(BackupTo(F, PhotoFileNames()).error, "");
    const auto earlier = Snapshot(F);
    // Padding makes the file big enough for DamageMiddlePage's four-page minimum.
    Pad();
    // The copy is damaged on its way to the disk, after it was written and before it is checked.
    SetFault([](const Event& e) {
        // The copy is damaged between being written and being checked. The backup notices and says
        // the earlier backup is unchanged.
        if (e.step == Step::Flush && e.path.contains("/.DB.Qmd."))
            DamageMiddlePage(e.path);
        return 0;
    });
    const FileJobResult r = BackupTo(F, PhotoFileNames());
    EXPECT_TRUE(r.error.startsWith("备份失败,原有的备份没有改变")) << r.error.toStdString();
    EXPECT_TRUE(Snapshot(F) == earlier);
    EXPECT_EQ(LiveUsers(), "before");
}

TEST_F(BackupTest, TheWindowReportsAFailureAndNeverSuccess)
{
    // Every write fails, including the database copy's first.
    SetFault([](const Event& e) { return e.step == Step::Write ? ENOSPC : 0; });
    RunBackupWindow(F);
    BackUpFrm& f = ui::Instance<BackUpFrm>();
    // A failure unloads the window and shows exactly one message, which carries the system's error
    // text.
    EXPECT_FALSE(f.IsLoaded());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_TRUE(LastMessage().text.startsWith("备份失败")) << LastMessage().text.toStdString();
    EXPECT_TRUE(LastMessage().text.contains("No space left on device")) << LastMessage().text.toStdString();
    EXPECT_EQ(LastMessage().title, "错误");
    // Nothing is left in F, not even partial copies.
    EXPECT_TRUE(Names(F).isEmpty());
    EXPECT_TRUE(gDB.IsOpen());
}

class RestoreTest : public BackupTest {
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        ASSERT_EQ(BackupTo(F, PhotoFileNames()).error, "");
        // The backup reopened gDB and so dropped the marker table, which is made again on the
        // current connection.
        gDB.Execute("create temp table connection_mark (x)");
        // The live file now holds "before,after", while the backup holds only "before".
        AddOperator("after", "p");
    }

    // Queues the file as the chooser's answer and returns RecoverCommand's result, which is empty
    // text in every test here.
    QString Restore(const QString& file, ui::Form* owner = nullptr)
    {
        script.QueueFile(file);
        return RecoverCommand(owner);
    }

    // The folder as a shop sees it: the run lock of the open program aside.
    QStringList DbFolderNames()
    {
        // The run lock of the open program is left out, so lists compare only the database file,
        // Pic and what restores add.
        QStringList names = Names(dbFolder);
        names.removeAll(QFileInfo(RunLockFile(DatabaseFile())).fileName());
        return names;
    }
    // The name under which a restore keeps the replaced live file, as these tests expect it. The
    // fault cases match its .zrk ending.
    const QString safety = "2024-3-15 10-30-00.zrk";
};

TEST_F(RestoreTest, RestoreReplacesTheDatabaseAndKeepsTheOldBeside)
{
    // The upper-case extension shows that the backup is accepted whatever the letter case.
    QFile::rename(F + "/DB.Qmd", F + "/Backup.QMD");  // the extension in any letter case
    const QStringList photos = Names(PictureFolder());
    LogFrm& owner = ui::Use<LogFrm>();
    ui::Use<UserListFrm>();  // loaded hidden, holding the old file's rows

    EXPECT_EQ(Restore(F + "/Backup.QMD", &owner), "");
    EXPECT_EQ(LastMessage().text, "从指定的备份恢复到当前成功!");
    EXPECT_EQ(LastMessage().title, "成功");
    EXPECT_EQ(LastMessage().icon, ui::MsgIcon::None);
    EXPECT_EQ(LiveUsers(), "before");
    EXPECT_TRUE(owner.IsLoaded());
    // A window loaded hidden is unloaded by the restore, while the owner of the command stays
    // loaded.
    EXPECT_FALSE(ui::Instance<UserListFrm>().IsLoaded());
    EXPECT_EQ(Names(PictureFolder()), photos);  // photos are not restored

    EXPECT_EQ(DbFolderNames(), (QStringList{safety, "DB.qmd", "Pic"}));
    // The safety copy keeps the live rows from just before the restore.
    EXPECT_EQ(Users(dbFolder + "/" + safety, password), "before,after");
    // The restored file is readable by the owner only.
    EXPECT_EQ(Mode(live), 0600);

    // Another restore in the same second keeps the first safety copy.
    AddOperator("again", "p");
    EXPECT_EQ(Restore(F + "/Backup.QMD"), "");
    // A second restore in the same second gets " (2)" and leaves the first safety copy as it was.
    EXPECT_EQ(DbFolderNames(), (QStringList{"2024-3-15 10-30-00 (2).zrk", safety, "DB.qmd", "Pic"}));
    EXPECT_EQ(Users(dbFolder + "/" + safety, password), "before,after");
    EXPECT_EQ(Users(dbFolder + "/2024-3-15 10-30-00 (2).zrk", password), "before,again");
}

TEST_F(RestoreTest, TodaysFiguresFollowTheRestoredFile)
{
    const QString today = TodayKey();
    gDB.Execute("delete from tUser where UserName='after'");
    gDB.Execute("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, nType, Date1) values (1, 1, 80, '', 0, ?)",
                {today});
    ASSERT_EQ(BackupTo(F, PhotoFileNames()).error, "");
    gDB.Execute("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, nType, Date1) values (2, 1, 50, '', 0, ?)",
                {today});
    RecountToday();
    // The live figures count two lines; the backup holds only the line of 80.
    ASSERT_EQ(DayTotals().nCount, 2);

    EXPECT_EQ(Restore(F + "/DB.Qmd"), "");
    EXPECT_EQ(DayTotals().nCount, 1);
    EXPECT_EQ(DayTotals().nInCome, 80);
    // Both the in-memory totals and today's tTongJi row follow the restored file.
    EXPECT_EQ(Scalar("select nCount from tTongJi where Date1=?", {today}), "1");
    EXPECT_EQ(Scalar("select nCash from tTongJi where Date1=?", {today}), "80");
}

TEST_F(RestoreTest, FilesThatAreNotOfferedStopSilently)
{
    WriteFile(F + "/x.qmd.bak", ReadAll(F + "/DB.Qmd"));
    WriteFile(F + "/.hidden.qmd", ReadAll(F + "/DB.Qmd"));
    QDir().mkdir(F + "/folder.qmd");
    // Cancelled, wrong extension, missing, hidden and folder: each stops without a message and
    // keeps the same connection.
    for (const QString& file : {QString(), F + "/x.qmd.bak", F + "/missing.qmd", F + "/.hidden.qmd", F + "/folder.qmd"}) {
        EXPECT_EQ(Restore(file), "");
        EXPECT_TRUE(script.Messages().empty()) << file.toStdString();
        EXPECT_TRUE(SameConnection()) << file.toStdString();
    }
    EXPECT_EQ(LiveUsers(), "before,after");
    EXPECT_EQ(DbFolderNames(), (QStringList{"DB.qmd", "Pic"}));
}

TEST_F(RestoreTest, TheLiveFileAndFilesOfOtherProgramsAreRefused)
{
    QFile::link(live, F + "/link.qmd");
    WriteFile(F + "/text.qmd", "not a database");
    WriteFile(F + "/empty.qmd", "");
    {
        // Made with the live password but without the program's tables.
        db::Connection other;  // the right password, but none of the program's tables
        other.Create(F + "/other.qmd", password);
        other.Execute("create table t (x)");
    }
    {
        db::Connection foreign;  // another password, no settings file beside it
        QDir().mkdir(F + "/foreign");
        foreign.Create(F + "/foreign/DB.qmd", "11112222");
    }
    // The live file and a link to it are refused before anything is copied, and the connection
    // stays the same.
    for (const QString& file : {live, F + "/link.qmd"}) {
        EXPECT_EQ(Restore(file), "");
        EXPECT_EQ(LastMessage().text, "所选文件就是正在使用的数据库,不能用它恢复!");
        EXPECT_EQ(LastMessage().title, "错误");
        EXPECT_TRUE(SameConnection());
    }
    for (const QString& file : {F + "/text.qmd", F + "/empty.qmd", F + "/other.qmd", F + "/foreign/DB.qmd"}) {
        EXPECT_EQ(Restore(file), "");
        EXPECT_EQ(LastMessage().text, "所选文件不是本程序的数据库,或无法用本程序的口令打开,数据库没有改变!")
            << file.toStdString();
        // The connection may have been reopened, so only openness is checked here, not the marker.
        EXPECT_TRUE(gDB.IsOpen());
    }
    EXPECT_EQ(LiveUsers(), "before,after");
    EXPECT_EQ(DbFolderNames(), (QStringList{"DB.qmd", "Pic"}));
}

TEST_F(RestoreTest, ABackupOfAnotherInstallationRestoresWithItsOwnPassword)
{
    QTemporaryDir otherInstall;
    QString error;
    ASSERT_TRUE(CreateProgramDatabase(otherInstall.path(), &error)) << error.toStdString();
    AppSettings otherSettings;
    ASSERT_TRUE(LoadSettings(otherInstall.path() + "/kelvaro.ini", otherSettings));
    // The other installation has its own password, read from the settings file that sits beside
    // its copy.
    ASSERT_NE(otherSettings.dbPassword, password);
    {
        db::Connection c;
        c.Open(otherInstall.path() + "/DB/DB.qmd", otherSettings.dbPassword);
        c.Execute("insert into tUser (UserName) values ('elsewhere')");
    }
    QDir().mkdir(F + "/other");
    QFile::copy(otherInstall.path() + "/DB/DB.qmd", F + "/other/DB.Qmd");
    QFile::copy(otherInstall.path() + "/kelvaro.ini", F + "/other/kelvaro.ini");

    EXPECT_EQ(Restore(F + "/other/DB.Qmd"), "");
    EXPECT_EQ(LastMessage().text, "从指定的备份恢复到当前成功!");
    EXPECT_EQ(LiveUsers(), "elsewhere");
    // Opened with this installation's password, so the restore re-keyed the file, and the settings
    // keep this installation's password.
    EXPECT_EQ(Users(live, password), "elsewhere");  // re-keyed to this installation's password
    EXPECT_EQ(ReadAppSettings().dbPassword, password);
}

TEST_F(RestoreTest, AFailedRestoreLeavesTheDatabaseAsItWas)
{
    // A bigger backup, so that its copy takes several writes.
    gDB.Execute("insert into tSetting (Key, Value, Note) values ('pad', '', ?)", {QString(3 << 20, u'x')});
    ASSERT_EQ(BackupTo(F, PhotoFileNames()).error, "");
    gDB.Execute("delete from tSetting where Key='pad'");
    const QByteArray liveBytes = ReadAll(live);
    struct Case {
        const char* what;
        Fault fault;
    };
    // Steps that give a file a new name, by link or by rename.
    auto naming = [](const Event& e) { return e.step == Step::Link || e.step == Step::Rename; };
    const Case cases[] = {
        {"copy failing midway", [](const Event& e) { return e.step == Step::Write && e.offset > 0 ? EIO : 0; }},
        {"disk full", [](const Event& e) { return e.step == Step::Write ? ENOSPC : 0; }},
        {"copy not flushed", [](const Event& e) { return e.step == Step::Flush && e.path.contains(".restore.") ? EIO : 0; }},
        {"live file not moved aside", [=](const Event& e) { return naming(e) && e.path.endsWith(".zrk") ? EACCES : 0; }},
        {"new file not put in place", [this](const Event& e) { return e.step == Step::Rename && e.path == live ? EACCES : 0; }},
        {"folder not flushed after the move",
         [this](const Event& e) {
             // Fails the folder flush once the safety name exists, that is, after the live file
             // was moved aside.
             return e.step == Step::FlushFolder && e.path == dbFolder && QFileInfo::exists(dbFolder + "/" + safety) ? EIO : 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFault(c.fault);
        EXPECT_EQ(Restore(F + "/DB.Qmd"), "");
        EXPECT_TRUE(LastMessage().text.startsWith("恢复失败,数据库没有改变")) << LastMessage().text.toStdString();
        EXPECT_EQ(LastMessage().title, "错误");
        EXPECT_TRUE(gDB.IsOpen());
        EXPECT_EQ(LiveUsers(), "before,after");
        EXPECT_EQ(DbFolderNames(), (QStringList{"DB.qmd", "Pic"}));
        // Every case leaves the live file's bytes, the folder listing and the connection's rows as
        // they were.
        EXPECT_TRUE(ReadAll(live) == liveBytes);
    }
}

TEST_F(RestoreTest, ARestoreFirstRemovesTheCopiesRestoresEndedMidwayLeft)
{
    // A restore whose copy can neither take its place nor be removed leaves it, under the
    // name a restore ended midway leaves.
    SetFault([this](const Event& e) {
        // The copy can neither take the live name nor be removed, so one ".restore." file is left
        // behind.
        const bool placing = e.step == Step::Rename && e.path == live;
        return placing || (e.step == Step::Remove && e.path.contains(".restore.")) ? EACCES : 0;
    });
    EXPECT_EQ(Restore(F + "/DB.Qmd"), "");
    ASSERT_TRUE(LastMessage().text.startsWith("恢复失败")) << LastMessage().text.toStdString();
    SetFault({});
    const QStringList left = DbFolderNames().filter(".restore.");
    ASSERT_EQ(left.size(), 1);
    // A journal beside the leftover must go with it.
    WriteFile(dbFolder + "/" + left[0] + "-journal", "its journal");
    // Names a restore does not make, and a copy outside the database folder, stay.
    const QStringList others{".DB.qmd.restore.0A1B2C3D", ".DB.qmd.restore.0a1b2c3", ".DB.qmd.restore.0a1b2c3d.bak",
                             "DB.qmd.restore.0a1b2c3d", "notes"};
    for (const QString& name : others)
        WriteFile(dbFolder + "/" + name, "not a restore's");
    WriteFile(F + "/.DB.qmd.restore.0a1b2c3d", "not in the database folder");

    EXPECT_EQ(Restore(F + "/DB.Qmd"), "");
    EXPECT_EQ(LastMessage().text, "从指定的备份恢复到当前成功!");
    QStringList expected = others + QStringList{safety, "DB.qmd", "Pic"};
    expected.sort();
    QStringList found = DbFolderNames();
    found.sort();
    EXPECT_EQ(found, expected);
    // Only leftovers in the database folder are removed; a file with the same name elsewhere
    // stays.
    EXPECT_TRUE(QFileInfo::exists(F + "/.DB.qmd.restore.0a1b2c3d"));
    EXPECT_EQ(LiveUsers(), "before");
}

TEST_F(RestoreTest, ABackupWithADamagedPageIsRefused)
{
    Pad();
    ASSERT_EQ(BackupTo(F, PhotoFileNames()).error, "");
    gDB.Execute("delete from tSetting where Key='pad'");
    DamageMiddlePage(F + "/DB.Qmd");
    // The damaged copy still opens with its key and lists its tables, so the refusal comes from
    // reading pages beyond the first.
    ASSERT_EQ(Users(F + "/DB.Qmd", password), "before,after");  // it opens with its key, its tables all there
    AddOperator("later", "p");
    const QByteArray liveBytes = ReadAll(live);

    EXPECT_EQ(Restore(F + "/DB.Qmd"), "");
    EXPECT_EQ(LastMessage().text, "所选文件不是本程序的数据库,或无法用本程序的口令打开,数据库没有改变!");
    EXPECT_TRUE(ReadAll(live) == liveBytes);
    EXPECT_EQ(DbFolderNames(), (QStringList{"DB.qmd", "Pic"}));
    EXPECT_EQ(LiveUsers(), "before,after,later");
}

TEST_F(RestoreTest, ANewFileThatCannotBeOpenedInPlaceGivesTheOldOneBack)
{
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "with links" : "moved aside");
        const QByteArray liveBytes = ReadAll(live);
        // Once the new file has taken the live file's name, it no longer opens.
        SetFault([&](const Event& e) {
            if (e.step == Step::Link && !links)
                return EPERM;
            // Once the safety name exists, the file now at the live name is damaged, so opening it
            // in place fails and the old file must come back.
            if (e.step == Step::FlushFolder && e.path == dbFolder && QFileInfo::exists(dbFolder + "/" + safety)) {
                QFile f(live);
                if (f.open(QIODevice::ReadWrite))
                    f.write(QByteArray(16, '\x55'));  // the key's salt
            }
            return 0;
        });
        EXPECT_EQ(Restore(F + "/DB.Qmd"), "");
        SetFault({});
        EXPECT_TRUE(LastMessage().text.startsWith("恢复失败,数据库没有改变:\n")) << LastMessage().text.toStdString();
        EXPECT_EQ(LastMessage().title, "错误");
        EXPECT_TRUE(ReadAll(live) == liveBytes);
        EXPECT_EQ(DbFolderNames(), (QStringList{"DB.qmd", "Pic"}));
        EXPECT_EQ(LiveUsers(), "before,after");
        // After getting the old file back, gDB can still write, and the file still opens with the
        // password.
        AddOperator("works", "p");
        EXPECT_EQ(Users(live, password), "before,after,works");
        gDB.Execute("delete from tUser where UserName='works'");
    }
}

TEST_F(RestoreTest, WithoutLinksTheLiveFileIsMovedAside)
{
    // The live file first takes its safety name as a second name; a file system without
    // links moves it aside instead.
    int steps = 0;
    SetFault([&](const Event& e) {
        // Short-circuiting increments `steps` only on a link or rename to a .zrk name, so only the
        // first such step fails. A count of 2 shows one failed link and one rename that moved the
        // file aside.
        return (e.step == Step::Link || e.step == Step::Rename) && e.path.endsWith(".zrk") && !steps++ ? EPERM : 0;
    });
    EXPECT_EQ(Restore(F + "/DB.Qmd"), "");
    EXPECT_EQ(LastMessage().text, "从指定的备份恢复到当前成功!");
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(LiveUsers(), "before");
    EXPECT_EQ(DbFolderNames(), (QStringList{safety, "DB.qmd", "Pic"}));
    EXPECT_EQ(Users(dbFolder + "/" + safety, password), "before,after");
}

TEST_F(RestoreTest, AJournalOfTheOldFileGoesAsideWithIt)
{
    WriteFile(live + "-journal", "journal of the old file");
    EXPECT_EQ(Restore(F + "/DB.Qmd"), "");
    EXPECT_EQ(LiveUsers(), "before");
    // The old file's journal is moved with it, as the safety name plus "-journal", and none is
    // left beside the new live file.
    EXPECT_FALSE(QFileInfo::exists(live + "-journal"));
    EXPECT_EQ(ReadAll(dbFolder + "/" + safety + "-journal"), "journal of the old file");
}

TEST_F(BackupTest, CompactionKeepsTheConnection)
{
    // A 1 MiB value, written and then deleted, leaves free pages for compaction to remove.
    gDB.Execute("insert into tSetting (Key, Value) values ('pad', ?)", {QString(1 << 20, u'x')});
    gDB.Execute("delete from tSetting where Key='pad'");
    const qint64 before = QFileInfo(live).size();
    CompactCommand();
    EXPECT_EQ(LastMessage().text, "压缩完成!");
    EXPECT_EQ(LastMessage().title, "提示");
    // The file shrinks to under half its size, and the marker survives, so compaction ran on gDB's
    // own connection.
    EXPECT_LT(QFileInfo(live).size(), before / 2);
    EXPECT_TRUE(SameConnection());
    EXPECT_EQ(LiveUsers(), "before");
}

}  // namespace
