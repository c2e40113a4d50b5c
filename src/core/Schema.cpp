/*
 * Builds a new program database. CreateDatabase writes the schema and the first settings rows into
 * an encrypted file. CreateProgramDatabase prepares the folders and the settings file that holds
 * the password, then calls CreateDatabase. The admin row holds MD5String of the initial password,
 * the form TryLogIn compares against. Each %DAY% in the schema becomes the text DayOf() returns,
 * giving every dated table an index on that expression.
 */
#include "core/Schema.h"

#include "core/DateSql.h"
#include "core/DbOpen.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/modMD5.h"
#include "platform/db/Database.h"
#include "platform/file/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace {

// Every table except tSetting, tUser and tTongJi has an AUTOINCREMENT ID. Columns with a DEFAULT
// start at zero.
const char* const kSchema = R"SQL(
CREATE TABLE tSetting (
  Key TEXT, Value TEXT, Note TEXT);
CREATE INDEX ix_tSetting_Key ON tSetting (Key);

CREATE TABLE tUser (
  UserName TEXT, Password TEXT, Name1 TEXT, Note TEXT,
  LoginCount INTEGER DEFAULT 0, qx TEXT);
CREATE INDEX ix_tUser_UserName ON tUser (UserName);

CREATE TABLE tLog (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserName TEXT, Date1 TEXT, Time1 TEXT);
CREATE INDEX ix_tLog_Date1 ON tLog (Date1);
CREATE INDEX ix_tLog_Day ON tLog (%DAY%);
CREATE INDEX ix_tLog_UserName ON tLog (UserName);

CREATE TABLE tGoods (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  BarCode TEXT, GoodsName TEXT, GoodsSize TEXT,
  Price REAL DEFAULT 0, MemberPrice REAL DEFAULT 0,
  InCount INTEGER DEFAULT 0, SellCount INTEGER DEFAULT 0, ReturnCount INTEGER DEFAULT 0);
CREATE INDEX ix_tGoods_BarCode ON tGoods (BarCode);
CREATE INDEX ix_tGoods_GoodsName ON tGoods (GoodsName, GoodsSize);

CREATE TABLE tSale (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  CustomerBarCode TEXT, CustomName TEXT, nCount INTEGER DEFAULT 0,
  GoodsName TEXT, GoodsSize TEXT, nValue REAL DEFAULT 0, Operator TEXT,
  Date1 TEXT, Time1 TEXT);
CREATE INDEX ix_tSale_Date1 ON tSale (Date1);
CREATE INDEX ix_tSale_Day ON tSale (%DAY%);
CREATE INDEX ix_tSale_CustomerBarCode ON tSale (CustomerBarCode);

CREATE TABLE tSaleGoods (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  SaleID INTEGER, GoodsID INTEGER, Price REAL DEFAULT 0,
  CustomBarCode TEXT, GoodsName TEXT, GoodsSize TEXT,
  nReturn INTEGER DEFAULT 0, nType INTEGER DEFAULT 0,
  Date1 TEXT, Time1 TEXT);
CREATE INDEX ix_tSaleGoods_Date1 ON tSaleGoods (Date1);
CREATE INDEX ix_tSaleGoods_Day ON tSaleGoods (%DAY%);
CREATE INDEX ix_tSaleGoods_SaleID ON tSaleGoods (SaleID);
CREATE INDEX ix_tSaleGoods_GoodsID ON tSaleGoods (GoodsID);

CREATE TABLE tCustomer (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  BarCode TEXT, Name1 TEXT, Gendar TEXT, Birth INTEGER, Validate TEXT,
  Date1 TEXT, Cost REAL DEFAULT 0);
CREATE INDEX ix_tCustomer_Date1 ON tCustomer (Date1);
CREATE INDEX ix_tCustomer_Day ON tCustomer (%DAY%);
CREATE INDEX ix_tCustomer_BarCode ON tCustomer (BarCode);

CREATE TABLE tMemberCost (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name1 TEXT, BarCode TEXT, Cost REAL DEFAULT 0,
  Date1 TEXT, Time1 TEXT, OldDate TEXT, NewDate TEXT, Operator TEXT);
CREATE INDEX ix_tMemberCost_Date1 ON tMemberCost (Date1);
CREATE INDEX ix_tMemberCost_Day ON tMemberCost (%DAY%);
CREATE INDEX ix_tMemberCost_BarCode ON tMemberCost (BarCode);

CREATE TABLE tTongJi (
  Date1 TEXT,
  nCount INTEGER DEFAULT 0, nCommCount INTEGER DEFAULT 0, nMemberCount INTEGER DEFAULT 0,
  nInCome REAL DEFAULT 0, nMemberInCome REAL DEFAULT 0, nCommInCome REAL DEFAULT 0,
  nMembers INTEGER DEFAULT 0, nMemberCost REAL DEFAULT 0,
  nReturn INTEGER DEFAULT 0, nReturnMoney REAL DEFAULT 0, nCash REAL DEFAULT 0);
CREATE INDEX ix_tTongJi_Date1 ON tTongJi (Date1);
CREATE INDEX ix_tTongJi_Day ON tTongJi (%DAY%);

CREATE TABLE tInGoods (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  BarCode TEXT, GoodsName TEXT, GoodsSize TEXT,
  InCount INTEGER DEFAULT 0, incost REAL DEFAULT 0, UserName TEXT,
  Date1 TEXT);
CREATE INDEX ix_tInGoods_Date1 ON tInGoods (Date1);
CREATE INDEX ix_tInGoods_Day ON tInGoods (%DAY%);
CREATE INDEX ix_tInGoods_BarCode ON tInGoods (BarCode);
)SQL";

// Each list is stored as one '/'-joined value, under the keys 'shoepinpai' and 'shoesize'. The
// sizes run from 34 to 45.
const char* const kBrands = "耐克/阿迪达斯/李宁/安踏/特步/匹克/361度/鸿星尔克/回力/双星";
const char* const kSizes = "34/35/36/37/38/39/40/41/42/43/44/45";

}  // namespace

void CreateDatabase(const QString& path, const QString& password)
{
    // Checked before anything is made, so an existing file is refused rather than touched.
    if (QFileInfo::exists(path))
        throw db::Error("database file already exists: " + path.toStdString());
    // Made under a hidden name and given its own once complete: no half-made file ever
    // stands in the way of the next try.
    const QFileInfo fi(path);
    // The temporary file sits in the target's own folder, named from the prefix "." + file name +
    // ".new-", so the later rename stays within one folder.
    const QString temp = safefile::UniqueName(fi.absolutePath(), u'.' + fi.fileName() + QStringLiteral(".new-"));
    db::Connection c;
    c.Create(temp, password);
    try {
        db::Transaction t(c);
        // The schema and the three settings rows go in one transaction. A throw before Commit
        // leaves the temporary file to be deleted below.
        c.ExecuteScript(QString::fromUtf8(kSchema).replace(QStringLiteral("%DAY%"), DayOf()));
        const QString insert = QStringLiteral("insert into tSetting (Key, Value, Note) values (?, ?, ?)");
        c.Execute(insert, {"admin", MD5String(kInitialAdminPassword), "管理员口令"});
        c.Execute(insert, {"shoepinpai", QString::fromUtf8(kBrands), "品牌字典"});
        c.Execute(insert, {"shoesize", QString::fromUtf8(kSizes), "尺码字典"});
        t.Commit();
        // The connection is closed first, so no open handle remains on the file when it takes its
        // final name.
        c.Close();
        safefile::RenameNoReplace(temp, path);
        safefile::FlushFolder(fi.absolutePath());
    } catch (const safefile::FileError& e) {
        // File errors from the rename or flush are turned into db::Error, the one type the header
        // promises.
        QFile::remove(temp);
        throw db::Error(e.what());
    } catch (...) {
        // Any other error, including a db error from the script, closes the connection, removes
        // the temporary file and is rethrown unchanged.
        c.Close();
        QFile::remove(temp);
        throw;
    }
}

bool CreateProgramDatabase(const QString& appFolder, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QString base = appFolder;
    if (!base.endsWith(u'/'))
        base += u'/';
    // Resolved without regard to case, so an existing "DB/db.QMD" also counts as a database
    // already there.
    const QString dbFile = ResolvePath(base, QStringLiteral("db/DB.qmd"));
    if (QFileInfo::exists(dbFile))
        return fail(QStringLiteral("a database already exists: ") + dbFile);

    if (!QDir().mkpath(base))
        return fail(QStringLiteral("cannot make the folder ") + base);
    // The database folders are the owner's only.
    const QString dbFolder = ResolvePath(base, QStringLiteral("DB/"));
    // Both paths keep ResolvePath's trailing '/', so dbFolder + "DB.qmd" below forms the file path
    // directly. Pic/ lies inside DB/, which comes first in the loop.
    const QString picFolder = ResolvePath(base, QStringLiteral("DB/Pic/"));
    try {
        for (const QString& folder : {dbFolder, picFolder}) {
            safefile::MakeFolder(folder);
            KeepPrivate(folder);
        }
        // Their names on the disk before anything is put in them.
        safefile::FlushFolder(base);
        safefile::FlushFolder(dbFolder);
    } catch (const safefile::FileError& e) {
        return fail(QStringLiteral("cannot make the folder ") + e.path());
    }

    // An existing settings file keeps its password, so that backups made with it still
    // open; one that cannot be read is never replaced.
    const QString settingsFile = ResolvePath(base, QString::fromLatin1(kSettingsFileName));
    AppSettings s;
    const SettingsFault fault = ReadSettings(settingsFile, s);
    if (fault == SettingsFault::Unreadable)
        return fail(SettingsFaultText(fault, settingsFile));
    // A missing, empty or password-less settings file reaches here with s holding whatever was
    // read. Only then is a password made, and web addresses already present are kept. For example,
    // a file with only HelpUrl gets a new password and the default WebUrl, while its HelpUrl
    // stays.
    if (s.dbPassword.isEmpty()) {
        s.dbPassword = NewDbPassword();
        if (s.helpUrl.isEmpty())
            s.helpUrl = QStringLiteral("https://kelvaro.example/help");
        if (s.webUrl.isEmpty())
            s.webUrl = QStringLiteral("https://kelvaro.example/");
        QString why;
        if (!SaveSettings(settingsFile, s, &why))
            return fail(why);
    }
    // Applied even when the file was not rewritten, so an older settings file is also made
    // owner-only when KeepPrivate's conditions hold.
    KeepPrivate(settingsFile);
    try {
        CreateDatabase(dbFolder + QStringLiteral("DB.qmd"), s.dbPassword);
    } catch (const db::Error& e) {
        // e.what() is read as UTF-8, the encoding toStdString gives db::Error messages.
        return fail(QString::fromUtf8(e.what()));
    }
    return true;
}
