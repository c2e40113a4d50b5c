/*
 * Tests how the shop database is opened at start-up through OpenDB, OpenDBInBackground and
 * CreateProgramDatabase. It covers faults in the settings file, telling a wrong key from a plain
 * or foreign file, owner-only file modes, settings saves that refuse links, the run lock, and
 * recovery of a journal left by an interrupted write. The AppTest fixture provides the open gDB,
 * the paths and a clock that can be set. Each test closes gDB, changes files on disk, reopens, and
 * checks either the OpenDbError fault and its text or the notice that is returned. Forked children
 * act as the killed writer and the second program, so the files they leave behind are real.
 */
#include "support/AppFixture.h"

#include "core/DbOpen.h"
#include "core/Settings.h"
#include "core/TableRules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// An unreadable or missing file gives an empty array, so missing and empty files compare equal
// here.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A missing file hashes like empty content, since this hashes whatever Bytes returns.
QByteArray Hash(const QString& path)
{
    return QCryptographicHash::hash(Bytes(path), QCryptographicHash::Sha256);
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT in a void helper returns only from the helper; the calling test goes on after a
    // failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

int Mode(const QString& path)
{
    struct stat st {};
    // lstat reports a link's own mode rather than its target's; masking with 07777 keeps the
    // permission bits, so 0600 compares directly, and -1 means the path is missing.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A writer that ends mid-transaction: a child process begins a write (first, then one
// big enough to spill pages into the file, so that the journal is synced and hot) and
// leaves without a commit.
void KilledWriter(const QString& dbFile, const QString& password, const QString& first = {})
{
    // Callers close gDB first, so the child's own connection is the only writer on the file.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        try {
            db::Connection c;
            c.Open(dbFile, password);
            // A 10-page cache cannot hold 300 rows of 2000 characters (about 600 KB), so the
            // engine must write changed pages into the file before any commit, which needs the
            // journal on disk first.
            c.Execute("pragma cache_size = 10");
            c.BeginTrans();
            if (!first.isEmpty())
                c.Execute(first);
            for (int i = 0; i < 300; ++i)
                c.Execute("insert into tLog (UserName, Date1, Time1) values (?, '2024-3-15', '10:30:00')",
                          {QString(2000, QChar(u'a' + i % 26))});
            // Deleting this row gives each test a marker: after a rollback, the count of
            // 'shoesize' rows is 1 again.
            c.Execute("delete from tSetting where Key='shoesize'");
            ::_exit(0);  // before the connection's destructor could roll back
        } catch (...) {
            ::_exit(1);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit code 0 proves the child reached _exit inside the open transaction; 1 means some
    // statement threw.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QByteArray journal = Bytes(dbFile + "-journal");
    ASSERT_FALSE(journal.isEmpty());
    ASSERT_NE(journal[0], '\0');  // synced: the engine will roll it back
}

class DbOpenTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Both are read after the base SetUp has created and opened the database, so they match
        // the files it made.
        password = ReadAppSettings().dbPassword;
        dbFile = DatabaseFile();
    }

    // OpenDB's failure; fails the test when it opens.
    OpenDbError OpenFailure()
    {
        try {
            OpenDB();
        } catch (const OpenDbError& e) {
            // A failed open must leave gDB closed, so that every case checks this as well.
            EXPECT_FALSE(gDB.IsOpen());
            return e;
        }
        // Reaching here means OpenDB returned normally; the returned error only gives the caller a
        // value to inspect.
        ADD_FAILURE() << "the database opened";
        return OpenDbError(OpenFault::Engine, "");
    }

    // A plain (unencrypted) database file with one table.
    void MakePlainDatabase(const QString& path)
    {
        // The engine attaches an existing empty file; the final assertion confirms the result
        // begins with the unencrypted header.
        Write(path, "");
        gDB.Execute("attach database ? as plain key ''", {path});
        gDB.Execute("create table plain.t (x)");
        gDB.Execute("detach database plain");
        ASSERT_TRUE(Bytes(path).startsWith(QByteArray("SQLite format 3\0", 16)));
    }

    QString SafetyFolders() const
    {
        // QDir's default name sort puts a same-second folder with "-2" after its base name, which
        // later tests compare against.
        return QDir(QFileInfo(dbFile).absolutePath() + "/safety").entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(",");
    }

    QString password;
    QString dbFile;
};

TEST_F(DbOpenTest, SettingsFileFaultsNameTheFileAndEndTheOpen)
{
    // Each case below corrupts the settings file in one way; every one must end with
    // OpenFault::Settings and a message that names the file.
    const QString ini = SettingsFile();
    const QByteArray good = Bytes(ini);
    MakePlainDatabase(gAppPath + "plain.db");
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* phrase;
    };
    const Case cases[] = {
        {"missing", [&] { QFile::remove(ini); }, "找不到设置文件"},
        {"missing, plain database", [&] {
             QFile::remove(ini);
             QFile::remove(dbFile);
             // Replacing the database with a plain one shows that a missing settings file is
             // reported before anything about the database itself.
             QFile::copy(gAppPath + "plain.db", dbFile);
         }, "找不到设置文件"},
        {"a folder", [&] { QFile::remove(ini); QDir().mkdir(ini); }, "无法读取设置文件"},
        {"empty", [&] { Write(ini, ""); }, "是空的"},
        {"blank lines", [&] { Write(ini, " \r\n\n"); }, "是空的"},
        {"no password", [&] { Write(ini, "# settings\r\nHelpUrl=https://h.example/\r\nDbPassword=\r\n"); },
         "中没有数据库口令"},
    };
    // Taken once before the loop so that every case can put back the same database bytes.
    const QByteArray dbBefore = Bytes(dbFile);
    for (const Case& c : cases) {
        gDB.Close();
        c.make();
        const OpenDbError e = OpenFailure();
        const QString text = QString::fromUtf8(e.what());
        EXPECT_EQ(e.Fault(), OpenFault::Settings) << c.what;
        EXPECT_TRUE(text.contains(ini)) << c.what << ": " << e.what();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.phrase))) << c.what << ": " << e.what();
        // This undoes only the "a folder" case; in the other cases there is no folder and the call
        // simply fails.
        QDir().rmdir(ini);
        Write(ini, good);
        QFile::remove(dbFile);
        Write(dbFile, dbBefore);
    }

    // A byte order mark and Windows line ends are read as an editor leaves them.
    Write(ini, "\xEF\xBB\xBF[kelvaro]\r\nDbPassword=" + password.toLatin1() + "\r\n");
    // The opening bytes EF BB BF are a UTF-8 byte order mark ahead of the section line; the open
    // must still find DbPassword.
    OpenDB();
    EXPECT_TRUE(gDB.IsOpen());
    // The engine layer refuses an empty key too: a plain file never opens unkeyed.
    db::Connection bare;
    EXPECT_THROW(bare.Open(gAppPath + "plain.db", ""), db::Error);
}

TEST_F(DbOpenTest, WrongPasswordPlainFileAndOtherFilesAreToldApart)
{
    const QString ini = SettingsFile();
    MakePlainDatabase(gAppPath + "plain.db");
    gDB.Close();
    AppSettings s = ReadAppSettings();
    // Toggling between two fixed values guarantees the new password differs from the real one
    // whichever of them it is.
    s.dbPassword = s.dbPassword == "12345678" ? "87654321" : "12345678";
    ASSERT_TRUE(SaveSettings(ini, s));
    OpenDbError e = OpenFailure();
    EXPECT_EQ(e.Fault(), OpenFault::Key);
    // The wrong-key message names the settings file, which is where the password must be
    // corrected.
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("口令不正确")) << e.what();
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(ini)) << e.what();

    s.dbPassword = password;
    ASSERT_TRUE(SaveSettings(ini, s));
    const QByteArray real = Bytes(dbFile);
    QFile::remove(dbFile);
    QFile::copy(gAppPath + "plain.db", dbFile);
    e = OpenFailure();
    EXPECT_EQ(e.Fault(), OpenFault::Key);
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("没有加密")) << e.what();

    // 8192 bytes of 'x' carry neither the plain header nor a page that decrypts with the key,
    // which yields the third Key message.
    Write(dbFile, QByteArray(8192, 'x'));
    e = OpenFailure();
    EXPECT_EQ(e.Fault(), OpenFault::Key);
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("不是本程序的数据库")) << e.what();

    // Restoring the real bytes proves the earlier failures left nothing behind that would block a
    // normal open.
    Write(dbFile, real);
    OpenDB();
    EXPECT_EQ(Scalar("select count(*) from tSetting where Key='admin'"), "1");
}

TEST_F(DbOpenTest, FilesArePrivateToTheOwner)
{
    const QString folder = QFileInfo(dbFile).absolutePath();
    // Folders are 0700 and files 0600, so only the owner can list or read them.
    EXPECT_EQ(Mode(folder), 0700);
    EXPECT_EQ(Mode(PictureFolder()), 0700);
    EXPECT_EQ(Mode(dbFile), 0600);
    EXPECT_EQ(Mode(SettingsFile()), 0600);
    EXPECT_EQ(Mode(RunLockFile(dbFile)), 0600);

    // Made readable by others (copied in, an older tool): the next open mends them.
    gDB.Close();
    for (const QString& p : {folder, PictureFolder()})
        ::chmod(QFile::encodeName(p).constData(), 0755);
    for (const QString& p : {dbFile, SettingsFile()})
        ::chmod(QFile::encodeName(p).constData(), 0644);
    // A single reopen must tighten every widened mode at once.
    OpenDB();
    EXPECT_EQ(Mode(folder), 0700);
    EXPECT_EQ(Mode(PictureFolder()), 0700);
    EXPECT_EQ(Mode(dbFile), 0600);
    EXPECT_EQ(Mode(SettingsFile()), 0600);

    // The engine's journal takes the database file's mode, whatever the umask.
    const mode_t old = ::umask(022);
    {
        // The check runs while the transaction is still open, so the journal file exists at that
        // point.
        db::Transaction t(gDB);
        gDB.Execute("insert into tLog (UserName) values ('x')");
        EXPECT_EQ(Mode(dbFile + "-journal"), 0600);
    }
    ::umask(old);
}

TEST_F(DbOpenTest, SettingsAreWrittenWithoutFollowingLinks)
{
    const QString ini = SettingsFile();
    const QString target = gAppPath + "elsewhere.txt";
    Write(target, "keep");
    QFile::remove(ini);
    // The settings path becomes a link to another file, and saving through it must fail.
    ASSERT_TRUE(QFile::link(target, ini));
    QString error;
    EXPECT_FALSE(SaveSettings(ini, {"12345678", "h", "w"}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Bytes(target), "keep");
    // Hidden files count too, so a leftover temporary file from a refused save would show up here.
    EXPECT_EQ(QDir(gAppPath).entryList({"kelvaro.ini.*"}, QDir::AllEntries | QDir::Hidden), QStringList());

    QFile::remove(ini);
    Write(ini, "old");
    ::chmod(QFile::encodeName(ini).constData(), 0644);
    // A regular file that others can read is replaced, and the result is 0600.
    ASSERT_TRUE(SaveSettings(ini, {"12345678", "h", "w"}));
    EXPECT_EQ(Mode(ini), 0600);
    EXPECT_EQ(ReadAppSettings().dbPassword, "12345678");
}

TEST_F(DbOpenTest, ASecondCopyIsRefusedAndAKilledOneDoesNotBlock)
{
    // Another process takes the lock as a second program would, then is killed.
    gDB.Close();
    // The fixture's own hold on the lock is released so the child can take it as a second program
    // would.
    ReleaseRunLock();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int fd = ::open(QFile::encodeName(RunLockFile(dbFile)).constData(), O_RDWR | O_CREAT, 0600);
        const char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    // The parent blocks on the pipe until the child reports, so the open below runs only after the
    // lock is held.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    const OpenDbError e = OpenFailure();
    EXPECT_EQ(e.Fault(), OpenFault::InUse);
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("正在使用数据库")) << e.what();

    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    OpenDB();
    EXPECT_TRUE(gDB.IsOpen());

    // The lock is held for the run: closing and reopening (backup, restore) keeps it.
    gDB.Close();
    // A fresh open creates its own open file description, and flock locks conflict between
    // descriptions even in one process, so failing to lock here shows the run still holds the
    // lock.
    const int other = ::open(QFile::encodeName(RunLockFile(dbFile)).constData(), O_RDWR);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    OpenDB();
    EXPECT_TRUE(gDB.IsOpen());
}

TEST_F(DbOpenTest, AHotJournalIsKeptThenRolledBack)
{
    gDB.Execute("insert into tLog (UserName, Date1) values ('before', '2024-3-14')");
    gDB.Close();
    KilledWriter(dbFile, password);
    // Both files are captured before the open so the copies in the safety folder can be compared
    // byte for byte.
    const QByteArray db = Bytes(dbFile), journal = Bytes(dbFile + "-journal");

    // An empty notice means the journal belonged to this file and was rolled back without anything
    // to report.
    EXPECT_EQ(OpenDB(), "");
    EXPECT_EQ(Scalar("select group_concat(UserName) from tLog"), "before");
    EXPECT_EQ(Scalar("select count(*) from tSetting where Key='shoesize'"), "1");
    EXPECT_EQ(Scalar("pragma integrity_check"), "ok");
    EXPECT_FALSE(QFile::exists(dbFile + "-journal"));
    // The folder name follows the fixture clock (2024-03-15 10:30:00) as yyyyMMdd-hhmmss.
    const QString safety = QFileInfo(dbFile).absolutePath() + "/safety/20240315-103000";
    EXPECT_EQ(Bytes(safety + "/DB.qmd"), db);
    EXPECT_EQ(Bytes(safety + "/DB.qmd-journal"), journal);
    EXPECT_EQ(Mode(safety), 0700);
    EXPECT_EQ(Mode(safety + "/DB.qmd"), 0600);
    EXPECT_EQ(Mode(safety + "/DB.qmd-journal"), 0600);

    // The same second again: a new folder, the first one untouched.
    gDB.Close();
    KilledWriter(dbFile, password);
    OpenDB();
    // A second recovery in the same second gets the "-2" suffix instead of overwriting the first
    // folder.
    EXPECT_EQ(SafetyFolders(), "20240315-103000,20240315-103000-2");
    EXPECT_EQ(Bytes(safety + "/DB.qmd"), db);
    EXPECT_EQ(Scalar("select group_concat(UserName) from tLog"), "before");
}

TEST_F(DbOpenTest, AJournalOfAnotherFileIsSetAsideNotApplied)
{
    gDB.Execute("insert into tLog (UserName, Date1) values ('mine', '2024-3-14')");
    gDB.Close();
    const QString other = gAppPath + "other/";
    QDir().mkpath(other);
    struct Case {
        const char* what;
        std::function<void(const QString&)> makeOther;
    };
    // One case uses a separate database with the same key; the other uses a copy of this file that
    // is older than the live file.
    const Case cases[] = {
        {"another database, same password", [&](const QString& f) { CreateDatabase(f, password); }},
        {"an earlier copy of this one", [&](const QString& f) {
             QFile::copy(dbFile, f);
             // The live file then commits 200 sales of 500 characters each, so its pages no longer
             // match those the copy's journal would restore.
             OpenDB();  // this file moves on after the copy was made
             db::Transaction t(gDB);
             for (int i = 0; i < 200; ++i)
                 gDB.Execute("insert into tSale (CustomName, Date1) values (?, '2024-3-15')", {QString(500, u'm')});
             t.Commit();
             gDB.Close();
         }},
    };
    for (const Case& c : cases) {
        // &c - cases is the index of the case, 0 or 1, so each case gets its own file.
        const QString otherFile = other + QString::number(&c - cases) + ".qmd";
        c.makeOther(otherFile);
        KilledWriter(otherFile, password);
        // The other file's journal is placed beside the live database under the name the engine
        // looks for.
        QFile::copy(otherFile + "-journal", dbFile + "-journal");
        const QByteArray before = Hash(dbFile), journal = Bytes(dbFile + "-journal");

        const QString notice = OpenDB();
        EXPECT_TRUE(notice.contains("不属于它的日志文件")) << c.what << ": " << notice.toStdString();
        EXPECT_TRUE(notice.contains(QFileInfo(dbFile).absolutePath() + "/safety/")) << notice.toStdString();
        // The database bytes are unchanged: the foreign journal was moved away, not applied.
        EXPECT_EQ(Hash(dbFile), before) << c.what;
        EXPECT_FALSE(QFile::exists(dbFile + "-journal")) << c.what;
        EXPECT_EQ(Scalar("pragma integrity_check"), "ok") << c.what;
        EXPECT_EQ(Scalar("select UserName from tLog"), "mine") << c.what;
        // The last folder in name order belongs to this case, because the clock moves one second
        // per case.
        const QString kept = QFileInfo(dbFile).absolutePath() + "/safety/" + SafetyFolders().split(',').last();
        EXPECT_EQ(Bytes(kept + "/DB.qmd-journal"), journal) << c.what;
        EXPECT_EQ(Hash(kept + "/DB.qmd"), before) << c.what;
        gDB.Close();
        // Moving the clock on gives the next case a different safety folder.
        SetNow(Now().addSecs(1));
    }
}

TEST_F(DbOpenTest, AJournalWhoseRollBackBreaksTheRulesBetweenTablesIsSetAside)
{
    gDB.Execute("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, InCount, SellCount) "
                "values ('6901', '耐克', '42', 120, 0, 0)");
    // A sale, its line and the goods counter are written in one transaction, so all three agree.
    auto sell = [] {  // as the checkout writes a sale
        db::Transaction t(gDB);
        gDB.Execute("insert into tSale (CustomerBarCode, nCount, nValue, Operator, Date1) values ('', 1, 120, 'op', "
                    "'2024-3-15')");
        gDB.Execute("insert into tSaleGoods (SaleID, GoodsID, Price, nType, nReturn, Date1) values (?, 1, 120, 0, 0, "
                    "'2024-3-15')",
                    {gDB.LastInsertId()});
        gDB.Execute("update tGoods set SellCount=SellCount+1");
        t.Commit();
    };
    sell();
    gDB.Close();

    // A copy of the shop is cut off mid-write; the live file has moved on by a sale since
    // the copy was made, and the copy's journal comes to lie beside it.
    const QString older = gAppPath + "older.qmd";
    ASSERT_TRUE(QFile::copy(dbFile, older));
    OpenDB();
    sell();
    gDB.Close();
    // The first statement rewrites the older copy's first sale, so the journal holds the pre-image
    // of the tSale page.
    KilledWriter(older, password, "update tSale set Operator='x', CustomerBarCode='x', Date1='2024-3-1'");
    ASSERT_TRUE(QFile::copy(older + "-journal", dbFile + "-journal"));
    {
        // Rolled back, it gives a file whose structure is whole, but the second sale is
        // gone while its line and its counter stay.
        const QString trial = gAppPath + "trial/";
        QDir().mkpath(trial);
        QFile::copy(dbFile, trial + "DB.qmd");
        QFile::copy(dbFile + "-journal", trial + "DB.qmd-journal");
        db::Connection c;
        c.Open(trial + "DB.qmd", password);
        ASSERT_EQ(c.Scalar("pragma integrity_check").Text(), "ok");
        ASSERT_EQ(c.Scalar("select count(*) from tSale").Int(), 1);
        std::vector<QString> broken;
        for (const BrokenRule& r : BrokenTableRules(c))
            broken.push_back(r.what);
        // Rolling back restores the older tSale page, with one sale, while tSaleGoods keeps both
        // lines, so exactly one rule breaks.
        ASSERT_EQ(broken, std::vector<QString>{"a line without its sale"});
    }
    const QByteArray before = Hash(dbFile);
    const QString notice = OpenDB();
    EXPECT_TRUE(notice.contains("不属于它的日志文件")) << notice.toStdString();
    EXPECT_EQ(Hash(dbFile), before);
    EXPECT_FALSE(QFile::exists(dbFile + "-journal"));
    // Both sales by 'op' survive, so the journal was not applied.
    EXPECT_EQ(Scalar("select count(*) from tSale where Operator='op'"), "2");
    EXPECT_TRUE(BrokenTableRules(gDB).empty());

    // A rule the file breaks already (a goods item's InCount without its receipts) does
    // not keep its own journal from being rolled back.
    gDB.Execute("update tGoods set InCount=5");
    gDB.Close();
    SetNow(Now().addSecs(1));
    KilledWriter(dbFile, password, "update tSale set Operator='x'");
    // This journal belongs to the file, so the open rolls it back and returns no notice.
    EXPECT_EQ(OpenDB(), "");
    EXPECT_EQ(Scalar("select count(*) from tSale where Operator='op'"), "2");
    EXPECT_EQ(Scalar("select count(*) from tSetting where Key='shoesize'"), "1");
    EXPECT_FALSE(QFile::exists(dbFile + "-journal"));
}

TEST_F(DbOpenTest, ABrokenFileWithAForeignJournalIsLeftAsItIs)
{
    gDB.Close();
    const QString otherFile = gAppPath + "other.qmd";
    CreateDatabase(otherFile, password);
    KilledWriter(otherFile, password);
    QFile::copy(otherFile + "-journal", dbFile + "-journal");
    QByteArray db = Bytes(dbFile);
    // The file must have more than three 4096-byte pages, so the damaged range lies past the first
    // pages.
    ASSERT_GT(db.size(), 3 * 4096);
    // Bytes 4000 to 3900 before the end are flipped with 0x5A, which damages 100 bytes in the last
    // page.
    for (qsizetype i = db.size() - 4000; i < db.size() - 3900; ++i)
        db[i] = char(db[i] ^ 0x5A);  // a damaged last page
    Write(dbFile, db);
    const QByteArray journal = Bytes(dbFile + "-journal");

    const OpenDbError e = OpenFailure();
    // When the file is damaged, the journal cannot be judged against it, so the open stops with
    // the Journal fault and points to the safety copies.
    EXPECT_EQ(e.Fault(), OpenFault::Journal);
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("/safety/")) << e.what();
    // Neither file is changed or moved, so the damaged state stays available for inspection.
    EXPECT_EQ(Bytes(dbFile), db);
    EXPECT_EQ(Bytes(dbFile + "-journal"), journal);
}

TEST_F(DbOpenTest, BackgroundOpenJoinsAndRethrows)
{
    OpenDBInBackground();
    // WaitForDB joins the background open and returns its notice, which is empty for a clean file.
    EXPECT_EQ(WaitForDB(), "");
    EXPECT_EQ(Scalar("select count(*) from tSetting where Key='admin'"), "1");

    // Its notice reaches start-up after the login window's load has waited too.
    gDB.Close();
    const QString otherFile = gAppPath + "other.qmd";
    CreateDatabase(otherFile, password);
    KilledWriter(otherFile, password);
    QFile::copy(otherFile + "-journal", dbFile + "-journal");
    OpenDBInBackground();
    // The first call plays the login window's wait; the second must still return the same notice.
    WaitForDB();
    EXPECT_TRUE(WaitForDB().contains("不属于它的日志文件"));

    QFile::remove(SettingsFile());
    OpenDBInBackground();
    // The background open's exception is thrown again in the thread that waits for it.
    EXPECT_THROW(WaitForDB(), OpenDbError);
    EXPECT_FALSE(gDB.IsOpen());
    // Once the error has been delivered, nothing is left pending, so a further wait returns an
    // empty notice.
    EXPECT_EQ(WaitForDB(), "");  // nothing pending any more
}

TEST(NewDatabase, RandomPasswordAndAnUnreadableSettingsFileKept)
{
    QTemporaryDir a, b, c;
    QString error;
    ASSERT_TRUE(CreateProgramDatabase(a.path(), &error)) << error.toStdString();
    ASSERT_TRUE(CreateProgramDatabase(b.path(), &error)) << error.toStdString();
    AppSettings sa, sb;
    ASSERT_EQ(ReadSettings(a.path() + "/kelvaro.ini", sa), SettingsFault::None);
    ASSERT_EQ(ReadSettings(b.path() + "/kelvaro.ini", sb), SettingsFault::None);
    // The generated password is exactly eight digits, and two databases made one after the other
    // get different ones.
    EXPECT_TRUE(QRegularExpression("^[0-9]{8}$").match(sa.dbPassword).hasMatch()) << sa.dbPassword.toStdString();
    EXPECT_NE(sa.dbPassword, sb.dbPassword);

    // A settings file that cannot be read is never replaced by a new password.
    QDir().mkdir(c.path() + "/kelvaro.ini");
    EXPECT_FALSE(CreateProgramDatabase(c.path(), &error));
    EXPECT_TRUE(error.contains("kelvaro.ini")) << error.toStdString();
    // No database file is created once the settings step fails.
    EXPECT_FALSE(QFile::exists(c.path() + "/DB/DB.qmd"));
}

}  // namespace
