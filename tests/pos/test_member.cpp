/*
 * These tests cover the member card editor in its Add, Edit and Look modes: the order of the input
 * checks, the rights, the fee amounts booked into the day's figures, and whether the photo file is
 * written, kept or removed. Each test opens the editor with OpenCard, fills its fields and clicks
 * save. It then reads the messages the script recorded, the tCustomer and tTongJi rows, and the
 * picture folder. A photo is supplied by a handler on the capture window that writes a bitmap to
 * Shoot.jpg and sets gShootOK. The last test checks that RecountToday rebuilds the same day
 * figures from the stored records.
 */
#include "PosFixture.h"

#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/PosData.h"
#include "pos/RecordsRules.h"
#include "pos/ShootFrm.h"
#include "platform/file/SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

class MemberTest : public PosTest {
protected:
    // Reuses the one CustomFrm instance. Type, operation and id are set before Show because the
    // card that shows is filled from them, as the Edit tests read txtNo right after opening.
    CustomFrm& OpenCard(CustomOperate operate, const QString& id = {})
    {
        CustomFrm& f = ui::Instance<CustomFrm>();
        f.g_CustomType = 0;
        f.g_CustomOperate = operate;
        f.g_CustomID = id;
        f.Show();
        return f;
    }

    // Sets only the five text fields, so the gender buttons keep what the form chose.
    static void Fill(CustomFrm& f, const QString& number, const QString& name, const QString& year,
                     const QString& validity, const QString& cost)
    {
        f.txtNo->SetText(number);
        f.txtName->SetText(name);
        f.comYear->SetText(year);
        f.comValidate->SetText(validity);
        f.txtCost->SetText(cost);
    }

    // File names are appended directly to this path, so it ends in a separator.
    QString Pic() const { return PictureFolder(); }

    // Writes a picture of this size as the webcam's snapshot when the capture window shows.
    void SnapshotOnNextShoot(QSize size, QRgb colour = 0xff3366cc)
    {
        // The handler runs when the next ShootFrm is shown modally. Handlers queued one after
        // another are used in order, one per showing.
        script.OnModal<ShootFrm>([this, size, colour](ShootFrm&) {
            QImage shot(size, QImage::Format_RGB32);
            shot.fill(colour);
            // Bitmap data under a .jpg name, so later checks can tell by the "BM" magic that the
            // file was written again.
            shot.save(gAppPath + "Shoot.jpg", "BMP");
            gShootOK = true;
        });
    }

    static void WritePhoto(const QString& path, QSize size)
    {
        QImage old(size, QImage::Format_RGB32);
        old.fill(Qt::green);
        // On failure the ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_TRUE(old.save(path, "BMP"));
    }

    // Hidden files are included so that a leftover hidden temporary copy would show up in the
    // checks.
    QStringList PicFiles() const { return QDir(Pic()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(MemberTest, AddSavesTheTrimmedCardAndBooksANewMember)
{
    CustomListFrm& list = ui::Use<CustomListFrm>();
    CustomFrm& f = OpenCard(CustomOperate::Add);
    EXPECT_EQ(f.Caption(), "会员管理");
    EXPECT_EQ(f.Frame1->title(), "新增会员");
    // The default validity is one year after today (2024-3-15).
    EXPECT_EQ(f.comValidate->Text(), "2025-3-15");
    // 1950 through 2000 inclusive gives 51 years.
    ASSERT_EQ(f.comYear->ListCount(), 51);
    EXPECT_EQ(f.comYear->List(0), "1950");
    EXPECT_EQ(f.comYear->List(50), "2000");
    EXPECT_TRUE(f.comYear->Text().isEmpty());
    EXPECT_TRUE(f.Gendar[0]->Value());
    EXPECT_EQ(f.DefaultButton(), f.cmdSave);
    EXPECT_FALSE(f.txtBarCode->isVisibleTo(f.Window()));

    Fill(f, " 0077 ", " 李四 ", "1985", "2025-3-15", "99.5");
    f.Gendar[1]->SetValue(true);
    f.cmdSave->click();
    EXPECT_EQ(Texts(), QStringList{"成功保存!"});
    EXPECT_EQ(Last().title, "成功");
    EXPECT_FALSE(f.IsLoaded());

    db::Recordset rs(gDB);
    rs.Open("select * from tCustomer");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs["BarCode"].Text(), "0077");
    EXPECT_EQ(rs["Name1"].Text(), "李四");
    EXPECT_EQ(rs["Gendar"].Text(), "女");
    EXPECT_EQ(rs["Birth"].Int(), 1985);
    EXPECT_EQ(rs["Validate"].Text(), "2025-3-15");
    EXPECT_EQ(rs["Date1"].Text(), today);
    EXPECT_EQ(rs["Cost"].Double(), 100);
    EXPECT_EQ(DayTotals().nMembers, 1);
    EXPECT_EQ(DayTotals().nMemberCost, 100);
    EXPECT_EQ(DayTotals().nCash, 100);
    // tTongJi keeps the figures as reals, so concatenation prints 100.0.
    EXPECT_EQ(Scalar("select nMembers || '/' || nMemberCost || '/' || nCash from tTongJi"), "1/100.0/100.0");
    ASSERT_EQ(list.ctList1->ListCount(), 1);
    EXPECT_EQ(list.ctList1->CellText(0, 1), "1");
    EXPECT_EQ(list.ctList1->CellText(0, 2), "0077");
    // Column 5 is the age, 2024 − 1985 = 39.
    EXPECT_EQ(list.ctList1->CellText(0, 5), "39");
    EXPECT_TRUE(PicFiles().isEmpty());  // no photo taken, none written
}

TEST_F(MemberTest, InputChecksStopAtTheFirstFailingRule)
{
    struct Case {
        const char* number;
        const char* name;
        const char* year;
        const char* validity;
        const char* cost;
        const char* message;
    };
    // The third case leaves the other fields empty, yet the number rule is still the one reported,
    // which shows the checks run in order and stop at the first failure. 40000 and 32767.5 both
    // lie above 32767.
    const Case cases[] = {
        {"  ", "a", "1980", "2025-1-1", "10", "会员号不能为空!"},
        {"../../x", "a", "1980", "2025-1-1", "10", "会员号不能含有 \\ / : * ? \" < > | 或控制字符!"},
        {"a\\b", "", "", "", "", "会员号不能含有 \\ / : * ? \" < > | 或控制字符!"},
        {"a..b", "a", "1980", "2025-1-1", "10", "会员号不能含有\"..\"!"},
        {"1", " ", "1980", "2025-1-1", "10", "姓名不能为空!"},
        {"1", "a", "", "2025-1-1", "10", "出生年只能是数字!"},
        {"1", "a", "一九八零", "2025-1-1", "10", "出生年只能是数字!"},
        {"1", "a", "40000", "2025-1-1", "10", "出生年超出范围(-32768~32767)!"},
        {"1", "a", "1980", " ", "10", "有效期不能为空!"},
        {"1", "a", "1980", "2025-2-30", "10", "有效期只能是日期格式,类似于[2020-2-1]!"},
        {"1", "a", "1980", "2025-1-1", " ", "会员费不能为空!"},
        {"1", "a", "1980", "2025-1-1", "10元", "会员费只能为数字!"},
        {"1", "a", "1980", "2025-1-1", "32767.5", "会员费超出范围(-32768~32767)!"},
    };
    CustomFrm& f = OpenCard(CustomOperate::Add);
    for (const Case& c : cases) {
        Fill(f, QString::fromUtf8(c.number), QString::fromUtf8(c.name), QString::fromUtf8(c.year),
             QString::fromUtf8(c.validity), QString::fromUtf8(c.cost));
        f.cmdSave->click();
        EXPECT_EQ(Last().text, QString::fromUtf8(c.message)) << c.message;
        EXPECT_EQ(Last().title, "错误");
        EXPECT_TRUE(f.IsLoaded());
        // A refused save keeps the window open with the typed text.
        EXPECT_EQ(f.txtName->Text(), QString::fromUtf8(c.name));  // what was typed stays
    }
    EXPECT_EQ(Scalar("select count(*) from tCustomer"), "0");
    EXPECT_EQ(Scalar("select count(*) from tTongJi"), "0");
    EXPECT_TRUE(PicFiles().isEmpty());
    // Nothing was written where "../../x" would lead from the picture folder.
    EXPECT_FALSE(QFileInfo::exists(gAppPath + "x.jpg"));
}

TEST_F(MemberTest, ValidityBeforeTodayAsksAndAnExistingNumberIsRefused)
{
    AddMember("0077", "2025-1-1");
    CustomFrm& f = OpenCard(CustomOperate::Add);
    Fill(f, "5", "王五", "1990", "2024-3-14", "50");
    // Cancel on the question about a past validity stops the save and leaves the form open.
    script.QueueAnswer(ui::Answer::Cancel);
    f.cmdSave->click();
    EXPECT_EQ(Last().text, "会员的有效期在今天之前,是否继续?");
    EXPECT_EQ(Last().title, "提示");
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_EQ(Scalar("select count(*) from tCustomer"), "1");

    // The leading space is trimmed before the duplicate check, so this matches the stored 0077.
    f.txtNo->SetText(" 0077");
    f.comValidate->SetText("2024-3-15");  // today: no question
    f.cmdSave->click();
    EXPECT_EQ(Last().text, "会员号已存在!");
    EXPECT_EQ(Scalar("select count(*) from tCustomer"), "1");
    // Neither the cancelled save nor the refused one booked a member.
    EXPECT_EQ(DayTotals().nMembers, 0);

    f.txtNo->SetText("5");
    f.comValidate->SetText("2024-3-14");
    script.QueueAnswer(ui::Answer::OK);
    f.cmdSave->click();
    EXPECT_EQ(Last().text, "成功保存!");
    EXPECT_EQ(Scalar("select Validate from tCustomer where BarCode='5'"), "2024-3-14");
}

TEST_F(MemberTest, EditBooksTheFeeChangeAndRewritesTheListRow)
{
    const QString id = AddMember("0012", "2025-1-1", 200, "2024-1-5");
    CustomListFrm& list = ui::Use<CustomListFrm>();
    list.ctList1->SetListIndex(0);
    CustomFrm& f = OpenCard(CustomOperate::Edit, id);
    EXPECT_EQ(f.Frame1->title(), "修改会员");
    EXPECT_FALSE(f.txtNo->isEnabled());
    EXPECT_EQ(f.txtNo->Text(), "0012");
    EXPECT_EQ(f.txtCost->Text(), "200");
    EXPECT_EQ(f.comYear->Text(), "1980");
    // Edit has no default button, unlike Add.
    EXPECT_EQ(f.DefaultButton(), nullptr);  // Enter does nothing here

    f.txtName->SetText("张三丰");
    f.txtCost->SetText("260");
    f.cmdSave->click();
    // The fee changes from 200 to 260, so 260 − 200 = 60 goes into member cost and cash. nMembers
    // stays 0 because no card was added.
    EXPECT_EQ(Texts(), (QStringList{"你修改了会费金额,将重新计算有关统计数字!", "修改成功保存!"}));
    EXPECT_EQ(script.Messages()[0].title, "提示");
    EXPECT_FALSE(f.IsLoaded());
    // An edit also rewrites Date1 to today, replacing the 2024-1-5 card date.
    EXPECT_EQ(Scalar("select Name1 || '/' || Cost || '/' || Date1 || '/' || BarCode from tCustomer"),
              "张三丰/260.0/" + today + "/0012");
    EXPECT_EQ(DayTotals().nMembers, 0);
    EXPECT_EQ(DayTotals().nMemberCost, 60);
    EXPECT_EQ(DayTotals().nCash, 60);
    // Row 0 was selected before the editor opened, and that row is the one rewritten.
    EXPECT_EQ(list.ctList1->CellText(0, 3), "张三丰");
    EXPECT_EQ(list.ctList1->CellText(0, 7), "260");

    // Without a fee change: no question, nothing added, the figures still saved.
    gDB.Execute("update tTongJi set nMemberCost=0");
    CustomFrm& again = OpenCard(CustomOperate::Edit, id);
    again.cmdSave->click();
    EXPECT_EQ(Last().text, "修改成功保存!");
    EXPECT_EQ(DayTotals().nMemberCost, 60);
    EXPECT_EQ(Scalar("select nMemberCost from tTongJi"), "60");
}

TEST_F(MemberTest, RightsAreTestedWhenSaving)
{
    const QString id = AddMember("0012", "2025-1-1");
    // With the first two rights 0, both adding and editing are refused when saving, not when the
    // form opens.
    gCustomRights = {0, 0, 1};
    CustomFrm& add = OpenCard(CustomOperate::Add);
    Fill(add, "1", "a", "1980", "2025-1-1", "10");
    add.cmdSave->click();
    EXPECT_EQ(Last().text, "您无此项权限!");
    add.cmdExit->click();
    CustomFrm& edit = OpenCard(CustomOperate::Edit, id);
    edit.cmdSave->click();
    EXPECT_EQ(Last().text, "您无此项权限!");
    EXPECT_EQ(Scalar("select count(*) from tCustomer"), "1");
    // The card date is untouched, so the refused edit wrote nothing.
    EXPECT_EQ(Scalar("select Date1 from tCustomer"), "2024-1-5");

    gCustomRights = {1, 1, 1};
    gDB.Execute("delete from tCustomer");
    // The edit form is still open. Its card was deleted underneath it, so the save is refused with
    // 会员号不存在.
    edit.cmdSave->click();
    EXPECT_EQ(Last().text, "会员号不存在!");
}

TEST_F(MemberTest, LookShowsTheCardAndSavesNothing)
{
    const QString id = AddMember("0012", "2025-1-1");
    CustomFrm& f = OpenCard(CustomOperate::Look, id);
    EXPECT_EQ(f.Frame1->title(), "会员查看");
    for (QWidget* w : std::initializer_list<QWidget*>{f.txtNo, f.txtName, f.comYear, f.txtCost, f.Gendar[0],
                                                      f.Gendar[1], f.cmdSave})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Only the validity box stays enabled in Look mode.
    EXPECT_TRUE(f.comValidate->isEnabled());
    const QPalette p = f.txtName->palette();
    // Disabled fields keep the active base colour, so they read like normal fields.
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Base), p.color(QPalette::Active, QPalette::Base));
    f.Image1_Click();
    EXPECT_EQ(Last().text, "查看状态下,不能修改照片.");
    EXPECT_TRUE(script.ModalShows().empty());
    // The handler is called directly because the disabled button ignores click().
    f.cmdSave_Click();
    EXPECT_EQ(Last().text, "你无权保存!");
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(Scalar("select Date1 from tCustomer"), "2024-1-5");
}

TEST_F(MemberTest, PhotoTakenIsWrittenAsABitmapByTheSaveOnly)
{
    CustomFrm& f = OpenCard(CustomOperate::Add);
    gShootOK = true;  // the editor clears it before the capture shows
    // This first handler only checks that gShootOK was cleared. It writes no snapshot, so the
    // first click ends without a picture.
    script.OnModal<ShootFrm>([](ShootFrm&) { EXPECT_FALSE(gShootOK); });
    SnapshotOnNextShoot({480, 200});
    f.Image1_Click();  // closed without a snapshot
    EXPECT_TRUE(f.Image1->pixmap().isNull());
    f.Image1_Click();
    ASSERT_FALSE(f.Image1->pixmap().isNull());
    // 480 x 200 fitted into 240 x 133 scales by 0.5, giving 240 x 100. The height limit is not
    // reached. Sizes are in twips.
    EXPECT_EQ(f.Image1->Width(), 240 * gTwipsPerPixelX);   // fitted into 240 x 133 pixels
    EXPECT_EQ(f.Image1->Height(), 100 * gTwipsPerPixelY);
    EXPECT_TRUE(PicFiles().isEmpty());  // only a save writes it

    Fill(f, "M1", "赵六", "1970", "2025-1-1", "0");
    f.cmdSave->click();
    EXPECT_EQ(Last().text, "成功保存!");
    EXPECT_EQ(PicFiles(), QStringList{"M1.jpg"});
    QFile file(Pic() + "M1.jpg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The stored file is a bitmap despite its .jpg name.
    EXPECT_EQ(file.read(2), "BM");
    EXPECT_EQ(LoadPhoto("M1").size(), QSize(480, 200));

    // The card shows it again, read by its content.
    CustomFrm& look = OpenCard(CustomOperate::Look, Scalar("select ID from tCustomer"));
    EXPECT_EQ(look.Image1->Width(), 240 * gTwipsPerPixelX);
}

TEST_F(MemberTest, OldPhotoStaysUntilTheCardIsCommitted)
{
    const QString id = AddMember("M2", "2025-1-1", 80);
    WritePhoto(Pic() + "M2.jpg", {10, 10});
    CustomListFrm& list = ui::Use<CustomListFrm>();
    list.ctList1->SetListIndex(0);

    // A snapshot dropped with 退出 leaves the stored photo.
    CustomFrm& f = OpenCard(CustomOperate::Edit, id);
    SnapshotOnNextShoot({64, 48});
    f.Image1_Click();
    f.cmdExit->click();
    // Leaving with 退出 drops the snapshot, and the 10 x 10 photo stays.
    EXPECT_EQ(LoadPhoto("M2").size(), QSize(10, 10));

    // A failing save writes nothing: the card, the figures and the old photo stay.
    gDB.Execute("create trigger fail_card before update on tCustomer begin select raise(abort, 'disk full'); end");
    CustomFrm& g = OpenCard(CustomOperate::Edit, id);
    SnapshotOnNextShoot({64, 48});
    g.Image1_Click();
    g.txtCost->SetText("90");
    g.cmdSave->click();
    EXPECT_TRUE(Last().text.contains("disk full"));
    EXPECT_TRUE(g.IsLoaded());
    EXPECT_EQ(LoadPhoto("M2").size(), QSize(10, 10));
    EXPECT_EQ(PicFiles(), QStringList{"M2.jpg"});  // no temporary file left behind
    EXPECT_EQ(Scalar("select Cost from tCustomer"), "80");
    // A failed save adds nothing to the figures and creates no tTongJi row.
    EXPECT_EQ(DayTotals().nMemberCost, 0);
    EXPECT_EQ(Scalar("select count(*) from tTongJi"), "0");

    gDB.Execute("drop trigger fail_card");
    // The same open form still holds the snapshot, so this save writes the 64 x 48 photo.
    g.cmdSave->click();
    EXPECT_EQ(Last().text, "修改成功保存!");
    EXPECT_EQ(LoadPhoto("M2").size(), QSize(64, 48));
    EXPECT_EQ(PicFiles(), QStringList{"M2.jpg"});
}

TEST_F(MemberTest, CardSavedWithoutAPictureHasNoPhotoFile)
{
    WritePhoto(Pic() + "M3.jpg", {10, 10});  // left by an earlier card of that number
    CustomFrm& f = OpenCard(CustomOperate::Add);
    Fill(f, "M3", "孙七", "1970", "2025-1-1", "0");
    f.cmdSave->click();
    EXPECT_EQ(Last().text, "成功保存!");
    // An Add without a picture removes a stale file left under that number.
    EXPECT_TRUE(PicFiles().isEmpty());
}

// A 24-bit bitmap of 40 x 30 pixels (3,654 bytes) cut to its first half: the reader
// decodes part of it and makes up the rest.
QByteArray CutShortBitmap()
{
    QImage picture(40, 30, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) * 3));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    // Each row is 40 × 3 = 120 bytes, already a multiple of 4, so 30 rows give 3600 bytes plus a
    // 54-byte header, 3654 in all. Any other size returns a marker, and the size assert on 1827
    // then fails.
    return bytes.size() == 3654 ? bytes.left(1827) : QByteArray("not a 24-bit bitmap");
}

// A valid PNG, which the Edit case stores under the .jpg name and expects back unchanged.
QByteArray PngPhoto()
{
    QImage picture(12, 9, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

TEST_F(MemberTest, AnEditWithoutANewPhotoLeavesTheFileByteForByte)
{
    // The length is given because the bytes hold nul characters. These 16 bytes do not decode, so
    // only this case shows no picture.
    const QByteArray damaged("BM\x36\x00\x00\x00 cut short", 16);
    const QByteArray cutShort = CutShortBitmap();
    ASSERT_EQ(cutShort.size(), 1827);
    ASSERT_FALSE(QImage::fromData(cutShort).isNull());  // partly decodable
    enum Left { Kept, Replaced, Removed };
    struct Case {
        CustomOperate operate;
        QByteArray file;
        bool newPhoto;
        Left left;
    };
    const Case cases[] = {
        {CustomOperate::Edit, damaged, false, Kept},  // a name change: the card showed no picture, none was dropped
        {CustomOperate::Edit, cutShort, false, Kept},  // written again it would hold rows it never had
        {CustomOperate::Edit, PngPhoto(), false, Kept},
        {CustomOperate::Edit, damaged, true, Replaced},
        {CustomOperate::Edit, cutShort, true, Replaced},
        {CustomOperate::Add, damaged, false, Removed},  // left by an earlier card of the number
    };
    for (const Case& c : cases) {
        // The array index names each case P0 to P5, so no two cases share a file.
        const QString number = QStringLiteral("P%1").arg(&c - cases);
        SCOPED_TRACE(number.toStdString() + (c.operate == CustomOperate::Edit ? " edit" : " add"));
        const QString file = Pic() + number + ".jpg";
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.file);
        out.close();
        const bool edit = c.operate == CustomOperate::Edit;
        CustomFrm& f = OpenCard(c.operate, edit ? AddMember(number, "2025-1-1") : QString());
        EXPECT_EQ(f.Image1->pixmap().isNull(), c.file == damaged);
        if (edit)
            f.txtName->SetText("改名");
        else
            Fill(f, number, "改名", "1970", "2025-1-1", "0");
        if (c.newPhoto) {
            SnapshotOnNextShoot({64, 48});
            f.Image1_Click();
        }
        f.cmdSave->click();
        EXPECT_EQ(Last().text, edit ? "修改成功保存!" : "成功保存!");
        EXPECT_EQ(Scalar("select Name1 from tCustomer where BarCode=?", {number}), "改名");
        QFile in(file);
        switch (c.left) {
        case Kept:
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_TRUE(in.readAll() == c.file);
            break;
        case Replaced: EXPECT_EQ(LoadPhoto(number).size(), QSize(64, 48)); break;
        case Removed: EXPECT_FALSE(in.exists()); break;
        }
        // filter(number) counts every file name containing the number, hidden copies included.
        EXPECT_EQ(PicFiles().filter(number).size(), c.left == Removed ? 0 : 1);  // no hidden copy left
    }
}

TEST_F(MemberTest, APhotoThatCannotBePutInPlaceStillSavesTheCard)
{
    // From construction to destruction, the hook fails the chosen step with EIO on any path ending
    // /F1.jpg and lets every other call through. The destructor clears the hook.
    struct FailingPhoto {  // the file layer refuses every step on the card's photo file
        explicit FailingPhoto(safefile::Step step)
        {
            safefile::SetHook({[step](const safefile::Event& e) {
                                   return e.step == step && e.path.endsWith("/F1.jpg") ? EIO : 0;
                               },
                               {}});
        }
        ~FailingPhoto() { safefile::SetHook({}); }
    };
    struct Case {
        CustomOperate operate;
        bool newPhoto;
        safefile::Step step;  // the step that fails
        const char* done;
    };
    const Case cases[] = {
        {CustomOperate::Add, true, safefile::Step::Rename, "成功保存!"},
        {CustomOperate::Edit, true, safefile::Step::Rename, "修改成功保存!"},
        {CustomOperate::Add, false, safefile::Step::Remove, "成功保存!"},  // an earlier card's photo stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        // Clears the cards so that F1 is free for each Add case.
        gDB.Execute("delete from tCustomer");
        WritePhoto(Pic() + "F1.jpg", {10, 10});
        const bool edit = c.operate == CustomOperate::Edit;
        CustomFrm& f = OpenCard(c.operate, edit ? AddMember("F1", "2025-1-1") : QString());
        if (edit)
            f.txtName->SetText("改名");
        else
            Fill(f, "F1", "改名", "1970", "2025-1-1", "0");
        if (c.newPhoto) {
            SnapshotOnNextShoot({64, 48});
            f.Image1_Click();
        }
        // Counting from here, only this save's messages are compared.
        const std::size_t before = script.Messages().size();
        {
            FailingPhoto failing(c.step);
            f.cmdSave->click();
        }
        // The photo error comes first, then the usual success message. The card itself was saved.
        EXPECT_EQ(Texts(before), (QStringList{"会员已保存, 但照片文件无法写入!", c.done}));
        EXPECT_EQ(script.Messages()[before].title, "错误");
        EXPECT_FALSE(f.IsLoaded());
        EXPECT_EQ(Scalar("select Name1 from tCustomer where BarCode='F1'"), "改名");
        EXPECT_EQ(LoadPhoto("F1").size(), QSize(10, 10));
        EXPECT_EQ(PicFiles(), QStringList{"F1.jpg"});
    }
}

TEST_F(MemberTest, AStoredNumberThatCannotNameAFileNeverReachesThePictureFolder)
{
    // A card written by other means: it still shows and saves, but no photo is read or written.
    const QString id = AddMember("../M4", "2025-1-1");
    // This is the file that "../M4" would point to from the picture folder.
    WritePhoto(gAppPath + "DB/M4.jpg", {10, 10});
    CustomFrm& f = OpenCard(CustomOperate::Edit, id);
    EXPECT_TRUE(f.Image1->pixmap().isNull());
    SnapshotOnNextShoot({64, 48});
    f.Image1_Click();
    f.cmdSave->click();
    EXPECT_EQ(Last().text, "修改成功保存!");
    EXPECT_EQ(LoadPhoto("M4").isNull(), true);
    // The file outside the folder was neither read into the card nor overwritten.
    EXPECT_EQ(ReadPicture(gAppPath + "DB/M4.jpg").size(), QSize(10, 10));
    EXPECT_TRUE(PicFiles().isEmpty());
}

TEST_F(MemberTest, TodaysFiguresAreTheSameAfterARestart)
{
    // Two cards of earlier days whose names change today; a new card at 200 renewed at 99.5
    // the same day; a sale and a return.
    const QString older[] = {AddMember("A1", "2025-1-1", 100), AddMember("A2", "2025-1-1", 100)};
    RecountToday();  // the main window's opening
    const qint64 goods = AddGoods("6901", 120, 100);
    const qint64 sale = CommitSale({"", "", false, {SaleLine{goods, "耐克", "42", 120, 100}}});
    const qint64 line = Scalar("select ID from tSaleGoods where SaleID=?", {sale}).toLongLong();
    ASSERT_TRUE(CommitReturn(sale, "", {ReturnPick{line, goods, "耐克", "42", 20}}));
    ASSERT_TRUE(AddMemberCard({"N1", "李四", "男", 1980, "2025-3-15", 200}));
    ASSERT_TRUE(RenewMember({"N1", "李四", 99.5, "2025-3-15", "管理员"}));
    for (const QString& id : older)
        ASSERT_TRUE(UpdateMemberCard(id, {"", "王五", "女", 1970, "2025-1-1", 100}, 100));

    const DayFigures before = DayTotals();
    EXPECT_EQ(before.nMembers, 2);
    EXPECT_EQ(FormatAmount(before.nMemberCost), "299.5");
    // Cash 399.5 is the sale at 120, less the 20 returned, plus the fees 200 and 99.5.
    EXPECT_EQ(FormatAmount(before.nCash), "399.5");
    const QString row = Scalar("select nMembers||'/'||nMemberCost||'/'||nCash from tTongJi where Date1=?", {today});
    EXPECT_EQ(row, "2/299.5/399.5");

    // A restart, or the recount after a restore.
    PublishDayTotals({});
    RecountToday();
    EXPECT_EQ(DayTotals(), before);
    EXPECT_EQ(Scalar("select nMembers||'/'||nMemberCost||'/'||nCash from tTongJi where Date1=?", {today}), row);
    // The recount updates today's row rather than adding a second one.
    EXPECT_EQ(Scalar("select count(*) from tTongJi"), "1");
}

}  // namespace
