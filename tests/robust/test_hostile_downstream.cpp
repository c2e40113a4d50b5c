// What hostile texts do after they were accepted: the photo a member number names, logins
// and passwords with odd characters, and today's figures at the largest amounts.
#include "robust/HostileHarness.h"

#include "admin/AdminFrm.h"
#include "admin/UserFrm.h"
#include "core/Convert.h"
#include "core/DayTotals.h"
#include "core/modMain.h"
#include "goods/GoodsFrm.h"
#include "pos/CustomFrm.h"
#include "pos/PosData.h"
#include "pos/SaleFrm.h"
#include "pos/ShootFrm.h"
#include "shell/LoginFrm.h"
#include "shell/MainFrm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace hostile;

namespace {

// Removes what a run added to the program folder.
void RemoveNewFiles(const std::map<QString, qint64>& keep)
{
    // Paths are relative to gAppPath; a file is removed only when it is missing from the snapshot
    // and its size is not negative.
    for (const auto& [path, size] : FolderFiles())
        if (!keep.count(path) && size >= 0)
            QFile::remove(gAppPath + path);
}

// Saves an operator through the editor; true when it was stored.
bool AddOperator(const QString& login, const QString& password)
{
    // The operator counts as stored only when tUser grows by exactly one row, so a save that is
    // refused with a message returns false.
    UserFrm& f = ui::Instance<UserFrm>();
    f.g_UserType = EditorMode::Add;
    f.Load();
    f.txtUser->SetText(login);
    f.txtName->SetText(QStringLiteral("测试"));
    f.txtPass->SetText(password);
    // The count is taken before the click so that the comparison at the end measures only this
    // save.
    const int before = gDB.Scalar("select count(*) from tUser").Int();
    f.cmdSave->click();
    // Unload makes the next call's Load start from a fresh form.
    f.Unload();
    return gDB.Scalar("select count(*) from tUser").Int() == before + 1;
}

// Logs in through the login window; true when it let the operator in.
bool LogIn(const QString& login, const QString& password)
{
    // Forms are reset before and after the login, so each attempt opens a new window and leaves
    // none behind.
    ui::ResetForms();
    LoginFrm& f = ui::Use<LoginFrm>();
    f.UserName->SetText(login);
    // If the box does not hold the login exactly as given, that login cannot be typed, so the call
    // returns false without clicking.
    if (f.UserName->Text() != login)
        return false;
    f.Password->SetText(password);
    // gUserName is cleared so that a name left over from an earlier login cannot satisfy the check
    // below.
    gUserName.clear();
    f.Command1->click();
    // A login succeeds only when the window has closed and gUserName names the given login.
    const bool in = !f.IsLoaded() && gUserName == login;
    ui::ResetForms();
    return in;
}

}  // namespace

TEST_F(HostileTest, MemberNumberNamesAPhotoOnlyInsideThePictureFolder)
{
    // The canonical path resolves links and ".." parts, so the photo's folder can be compared with
    // it as plain text.
    const QString pic = QFileInfo(PictureFolder()).canonicalFilePath();
    for (const Text& text : Texts()) {
        SCOPED_TRACE(text.label.toStdString());
        Reset();
        // The snapshot is taken after Reset, so "added" below holds only the files this save
        // created.
        const std::map<QString, qint64> files = FolderFiles();
        CustomFrm& f = ui::Instance<CustomFrm>();
        f.g_CustomType = 0;
        f.g_CustomOperate = CustomOperate::Add;
        f.Load();
        f.txtNo->SetText(text.text);
        f.txtName->SetText(QStringLiteral("李四"));
        f.comYear->SetText(QStringLiteral("1980"));
        f.txtCost->SetText(QStringLiteral("100"));
        // When ShootFrm opens modally, the script saves an 8x6 red image in BMP format under the
        // name Shoot.jpg and sets gShootOK.
        script.OnModal<ShootFrm>([](ShootFrm&) {
            QImage shot(QSize(8, 6), QImage::Format_RGB32);
            shot.fill(Qt::red);
            shot.save(gAppPath + "Shoot.jpg", "BMP");
            gShootOK = true;
        });
        f.Image1_Click();
        // The number is read back from the box and trimmed, because the box may not hold the text
        // exactly as it was typed.
        const QString number = f.txtNo->Text().trimmed();
        f.cmdSave->click();

        std::map<QString, qint64> added;
        for (const auto& [path, size] : FolderFiles())
            if (!files.count(path))
                added[path] = size;
        // Shoot.jpg is written by the scripted camera, not by the save, so it is left out of the
        // count.
        added.erase(QStringLiteral("Shoot.jpg"));
        // A stored card must leave exactly one new file, named after the number plus ".jpg" and
        // directly inside the picture folder; a refused card must leave none.
        if (gDB.Exists("select 1 from tCustomer where BarCode=?", {number})) {
            // The one new file is the photo, directly inside the picture folder.
            ASSERT_EQ(added.size(), 1u);
            const QFileInfo photo(gAppPath + added.begin()->first);
            EXPECT_EQ(photo.canonicalPath(), pic);
            EXPECT_EQ(photo.fileName(), number + QStringLiteral(".jpg"));
            EXPECT_FALSE(LoadPhoto(number).isNull());
        } else {
            EXPECT_TRUE(added.empty());
        }
        // The next text then starts from the same folder contents.
        RemoveNewFiles(files);
    }
}

TEST_F(HostileTest, StoredMemberNumberNeverReachesAFileOutsideThePictureFolder)
{
    // A card from an older file whose number climbs out of the folder: an edit neither reads
    // nor removes the file such a path would name.
    QFile victim(gAppPath + "DB/x.jpg");
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    // The card is inserted with SQL instead of the editor, so its BarCode "../x" never goes
    // through the editor's checks.
    gDB.Execute("insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                "values ('../x', '李四', '男', 1980, '2025-3-15', '2024-1-5', 100)");
    CustomFrm& f = ui::Instance<CustomFrm>();
    f.g_CustomType = 0;
    f.g_CustomOperate = CustomOperate::Edit;
    // LastInsertId is the ID of the card just inserted, which Edit mode then loads.
    f.g_CustomID = QString::number(gDB.LastInsertId());
    f.Load();
    EXPECT_TRUE(f.Image1->pixmap().isNull());
    f.cmdSave->click();
    // Date1 changing to today shows that the save went through, while the file stays in place and
    // PhotoPath gives an empty string for this number.
    EXPECT_EQ(Scalar("select Date1 from tCustomer where BarCode='../x'"), TodayKey());
    EXPECT_TRUE(QFileInfo::exists(gAppPath + "DB/x.jpg"));
    EXPECT_EQ(PhotoPath(QStringLiteral("../x")), QString());
}

TEST_F(HostileTest, OddPasswordsAndLoginNamesHashAndCompareAlike)
{
    int user = 0;
    for (const Text& text : Texts()) {
        SCOPED_TRACE(text.label.toStdString());
        Reset();
        // The counter gives each text its own login: u1, u2 and so on.
        const QString login = QStringLiteral("u%1").arg(++user);
        const QString password = text.text;
        // Only a password that is blank after trimming is expected to be refused.
        if (AddOperator(login, password)) {
            EXPECT_TRUE(LogIn(login, password));
            // Adding a "y" in front of the password must turn the login away.
            EXPECT_FALSE(LogIn(login, QStringLiteral("y") + password));
            // The operator changes the password to another odd one; only the new one lets in.
            gUserName = login;
            // The window closing after Command1 counts as a successful change.
            AdminFrm& change = ui::Use<AdminFrm>();
            const QString renewed = QStringLiteral("新") + password;
            change.txtOldPass->SetText(password);
            change.txtPass0->SetText(renewed);
            change.txtPass1->SetText(renewed);
            change.Command1->click();
            EXPECT_FALSE(change.IsLoaded()) << "password not changed";
            EXPECT_TRUE(LogIn(login, renewed));
            EXPECT_FALSE(LogIn(login, password));
        } else {
            EXPECT_TRUE(password.trimmed().isEmpty());
        }

        // The odd text as a login name: stored trimmed and in lower case, listed and let in.
        Reset();
        if (AddOperator(text.text, QStringLiteral("pw"))) {
            // Expected stored login: the text as the box hands it over, cut to 32767 characters,
            // then trimmed and lower-cased.
            const QString stored = ui::WellFormed(text.text).left(32767).trimmed().toLower();
            EXPECT_EQ(Scalar("select count(*) from tUser where UserName=?", {stored}), "1");
            EXPECT_TRUE(LogIn(stored, QStringLiteral("pw")));
            // A trailing space in the password must fail, so passwords are not trimmed before they
            // are compared.
            EXPECT_FALSE(LogIn(stored, QStringLiteral("pw ")));
        }
    }
}

TEST_F(HostileTest, LargestAmountsAddUpToTheCent)
{
    // A goods item at the largest price the editor takes, sold, then taken back in full.
    GoodsFrm& goods = ui::Instance<GoodsFrm>();
    goods.g_GoodsType = EditorMode::Add;
    goods.Load();
    goods.txtNo->SetText(QStringLiteral("MAX"));
    goods.comName->SetText(QStringLiteral("品牌"));
    goods.comNormal->SetText(QStringLiteral("99"));
    // The largest price the editor accepts; the negative of it is typed as the member price.
    goods.txtPrice->SetText(QStringLiteral("999999999.99"));
    goods.txtCustomPrice->SetText(QStringLiteral("-999999999.99"));
    goods.cmdSave->click();
    ASSERT_EQ(Scalar("select Price from tGoods where BarCode='MAX'"), "999999999.99");
    // InCount 5 puts the item in stock so it can be sold below.
    gDB.Execute("update tGoods set InCount=5 where BarCode='MAX'");
    // Each out-of-range price is typed into a freshly loaded form and must be refused with the
    // range message, and the form is unloaded after each attempt.
    for (const char* refused : {"1000000000", "-1000000000", "9999999999999999999"}) {
        goods.Load();
        goods.txtNo->SetText(QStringLiteral("MAX2"));
        goods.comName->SetText(QStringLiteral("品牌"));
        goods.comNormal->SetText(QStringLiteral("100"));
        goods.txtPrice->SetText(QString::fromLatin1(refused));
        goods.txtCustomPrice->SetText(QStringLiteral("1"));
        goods.cmdSave->click();
        EXPECT_EQ(script.Messages().back().text, "单价超出范围!") << refused;
        goods.Unload();
    }

    CustomFrm& sale = ui::Instance<CustomFrm>();
    // g_CustomType 1 opens CustomFrm as the sale window.
    sale.g_CustomType = 1;
    sale.Load();
    sale.txtBarCode->SetText(QStringLiteral("MAX"));
    sale.cmdBarCode->click();
    // A cash amount of 1000000000 is refused; 999999999.99 goes through once an OK answer is
    // queued for the confirmation.
    sale.txtCash->SetText(QStringLiteral("1000000000"));
    sale.cmdCash->click();
    EXPECT_EQ(script.Messages().back().text, "交付现金超出范围!");
    sale.txtCash->SetText(QStringLiteral("999999999.99"));
    script.QueueAnswer(ui::Answer::OK);
    sale.cmdCash->click();
    EXPECT_EQ(script.Messages().back().text, "结账成功！");
    // EXPECT_EQ compares the doubles exactly, so the figures must land on the same value as the
    // literal, down to the cent.
    EXPECT_EQ(DayTotals().nInCome, 999999999.99);
    EXPECT_EQ(DayTotals().nCash, 999999999.99);
    EXPECT_EQ(Scalar("select nCash from tTongJi where Date1=?", {TodayKey()}), "999999999.99");

    SaleFrm& detail = ui::Instance<SaleFrm>();
    // The newest sale has the largest ID.
    detail.g_SaleId = Scalar("select max(ID) from tSale");
    detail.Load();
    detail.ctList1->SetListIndex(0);
    // The input is queued before the double click because the double click asks for the refund
    // amount; an amount that is too large leaves ctList2 empty.
    script.QueueInput(QStringLiteral("1000000000"));
    ui::Fire(detail.ctList1->OnDblClick);
    EXPECT_EQ(script.Messages().back().text, "退款金额超出范围!");
    EXPECT_EQ(detail.ctList2->ListCount(), 0);
    script.QueueInput(QStringLiteral("999999999.99"));
    ui::Fire(detail.ctList1->OnDblClick);
    script.QueueAnswer(ui::Answer::OK);
    detail.cmdReturn->click();
    // After the full refund, cash returns to zero both in DayTotals and in today's tTongJi row.
    EXPECT_EQ(DayTotals().nReturnMoney, 999999999.99);
    EXPECT_EQ(DayTotals().nCash, 0);
    EXPECT_EQ(Scalar("select nCash from tTongJi where Date1=?", {TodayKey()}), "0");
}
