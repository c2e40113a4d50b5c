#include "support/AppFixture.h"

#include "support/FakeDevice.h"
#include "pos/ShootFrm.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtEndian>

namespace {

class ShootTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        capture::SetDeviceFactory([cam = camera] { return std::make_unique<capture::FakeDevice>(cam); });
    }

    void TearDown() override
    {
        AppTest::TearDown();
        capture::SetDeviceFactory({});
    }

    QString Snapshot() const { return gAppPath + "Shoot.jpg"; }

    // The capture window's size for an image: the image plus a window frame and caption.
    static QSize Fitted(const ShootFrm& f, QSize image)
    {
        const int frame = f.hCapWnd->FrameWidth();
        return {image.width() + 2 * frame,
                image.height() + capture::CaptureWindow::CaptionHeight() + 2 * frame};
    }

    QImage ShownPicture(const ShootFrm& f) const { return f.imgShoot->pixmap().toImage().convertToFormat(QImage::Format_RGB32); }

    std::shared_ptr<capture::FakeCamera> camera = std::make_shared<capture::FakeCamera>();
};

TEST_F(ShootTest, OpeningWithACamera)
{
    QDir(gAppPath + "DB/Pic").removeRecursively();
    QFile old(Snapshot());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    ShootFrm& f = ui::Use<ShootFrm>();
    EXPECT_EQ(f.Caption(), "照片采集");
    EXPECT_EQ(f.lblPrompt->Caption(), "打开摄像头正确");
    EXPECT_EQ(f.lblPrompt->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(f.lblPrompt->font().bold());
    EXPECT_EQ(f.lblPrompt->font().pointSizeF(), 10);
    EXPECT_TRUE(QFileInfo(gAppPath + "DB/Pic").isDir());
    EXPECT_FALSE(QFile::exists(Snapshot()));
    EXPECT_EQ(f.hCapWnd->parentWidget(), f.Picture1);
    EXPECT_EQ(f.hCapWnd->size(), Fitted(f, {320, 240}));
    EXPECT_EQ(f.imgShoot->Width(), 4830);
    EXPECT_EQ(f.imgShoot->Height(), 4005);
    EXPECT_TRUE(camera->inUse);

    f.cmdExit->click();
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_FALSE(gShootOK);
    EXPECT_FALSE(QFile::exists(Snapshot()));  // deleted even though nothing was taken
}

// No camera, or one another program holds: the prompt says so, and the dialog does nothing
// harmful with the buttons.
TEST_F(ShootTest, CameraThatCannotBeOpened)
{
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "busy" : "absent");
        camera->present = present;
        camera->inUse = present;
        ShootFrm& f = ui::Use<ShootFrm>();
        EXPECT_EQ(f.lblPrompt->Caption(), "打开摄像头错误");
        EXPECT_EQ(f.hCapWnd->size(), QSize(320, 240));
        f.Command1->click();
        EXPECT_EQ(camera->dialogs, 0);
        f.Command2->click();
        EXPECT_EQ(f.lblPrompt->Caption(), "获取图像错误");
        EXPECT_FALSE(QFile::exists(Snapshot()));
        f.cmdExit->click();
        EXPECT_EQ(camera->inUse, present);  // never taken from its holder
    }
}

// The snapshot is a 24-bit Windows bitmap under the .jpg name, private to the owner, and
// the dialog shows what the file holds; a second snapshot replaces both.
TEST_F(ShootTest, SnapshotsAreBitmapsShownFromTheFile)
{
    ShootFrm& f = ui::Use<ShootFrm>();
    for (int shot = 1; shot <= 2; ++shot) {
        SCOPED_TRACE(shot);
        f.Command2->click();
        EXPECT_EQ(f.lblPrompt->Caption(), "获取图像正确");
        const QImage frame = capture::TestPattern({320, 240}, camera->frames);

        QFile file(Snapshot());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray b = file.readAll();
        auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
        auto i32 = [&](int at) { return qFromLittleEndian<qint32>(b.constData() + at); };
        ASSERT_EQ(b.size(), 54 + 320 * 3 * 240);
        EXPECT_EQ(b.left(2), "BM");
        EXPECT_EQ(i32(2), b.size());
        EXPECT_EQ(i32(10), 54);   // pixels right after the two headers
        EXPECT_EQ(i32(14), 40);   // BITMAPINFOHEADER
        EXPECT_EQ(i32(18), 320);
        EXPECT_EQ(i32(22), 240);  // positive: bottom row first
        EXPECT_EQ(u16(26), 1);
        EXPECT_EQ(u16(28), 24);
        EXPECT_EQ(i32(30), 0);    // uncompressed
        for (int x : {0, 100, 319}) {  // top row, stored last, blue-green-red
            const char* px = b.constData() + 54 + 239 * 960 + 3 * x;
            EXPECT_EQ(qRgb(uchar(px[2]), uchar(px[1]), uchar(px[0])), frame.pixel(x, 0)) << x;
        }
        EXPECT_EQ(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);

        EXPECT_EQ(ShownPicture(f), frame);
        EXPECT_FALSE(f.imgShoot->hasScaledContents());
    }
    EXPECT_EQ(QDir(gAppPath).entryList(QDir::Files, QDir::Name), QStringList({"Shoot.jpg", "kelvaro.ini"}));
}

// A snapshot that fits the picture box is shown at its natural size; one wider or taller
// than the box is stretched to it (the box is 322 x 267 pixels).
TEST_F(ShootTest, SnapshotDisplayRule)
{
    struct Case {
        QSize size;
        bool stretched;
    } cases[] = {{{320, 240}, false}, {{322, 267}, false}, {{323, 100}, true},
                 {{100, 268}, true}, {{640, 480}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width());
        camera->size = c.size;
        ShootFrm& f = ui::Use<ShootFrm>();
        ASSERT_EQ(f.imgShoot->size(), QSize(322, 267));
        f.Command2->click();
        EXPECT_EQ(f.imgShoot->hasScaledContents(), c.stretched);
        EXPECT_EQ(f.imgShoot->pixmap().size(), c.size);
        EXPECT_EQ(f.imgShoot->size(), QSize(322, 267));
        f.cmdExit->click();
    }
}

// A failed snapshot says so and leaves the earlier snapshot in the file and on show.
TEST_F(ShootTest, FailedSnapshot)
{
    ShootFrm& f = ui::Use<ShootFrm>();
    f.Command2->click();
    QFile file(Snapshot());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();
    const QImage shown = ShownPicture(f);

    camera->framesFail = true;
    f.Command2->click();
    EXPECT_EQ(f.lblPrompt->Caption(), "获取图像错误");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);
    EXPECT_EQ(ShownPicture(f), shown);
    f.cmdExit->click();

    // The file can't be written (a folder has its name): no success is reported.
    camera->framesFail = false;
    QFile::remove(Snapshot());
    ASSERT_TRUE(QDir(gAppPath).mkdir("Shoot.jpg"));
    ShootFrm& g = ui::Use<ShootFrm>();
    g.Command2->click();
    EXPECT_EQ(g.lblPrompt->Caption(), "获取图像错误");
    EXPECT_TRUE(g.imgShoot->pixmap().isNull());
    EXPECT_EQ(QDir(gAppPath).entryList(QDir::Files, QDir::Name), QStringList({"kelvaro.ini"}));
}

// 确定 accepts even without a snapshot; 退出, Esc and the close box leave gShootOK alone.
TEST_F(ShootTest, AcceptAndLeave)
{
    ui::Use<ShootFrm>().Command3->click();
    EXPECT_TRUE(gShootOK);
    EXPECT_FALSE(ui::Instance<ShootFrm>().IsLoaded());
    EXPECT_FALSE(QFile::exists(Snapshot()));

    for (bool before : {false, true}) {
        gShootOK = before;
        ui::Use<ShootFrm>().cmdExit->click();
        EXPECT_EQ(gShootOK, before);

        ShootFrm& f = ui::Use<ShootFrm>();
        f.Command2->click();
        Focus(f.Command2);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.Command2, &esc);
        EXPECT_FALSE(f.IsLoaded());
        EXPECT_EQ(gShootOK, before);

        ui::Use<ShootFrm>().Window()->close();
        EXPECT_FALSE(ui::Instance<ShootFrm>().IsLoaded());
        EXPECT_EQ(gShootOK, before);
    }
}

// The editor's call: gShootOK false, the modal dialog, then Shoot.jpg when accepted.
TEST_F(ShootTest, TakeAndAcceptFromTheEditor)
{
    script.OnModal<ShootFrm>([](ShootFrm& f) {
        f.Command2->click();
        f.Command3->click();
    });
    gShootOK = false;
    ui::Use<ShootFrm>().ShowModal();
    EXPECT_TRUE(gShootOK);
    EXPECT_EQ(QImage(Snapshot()), capture::TestPattern({320, 240}, camera->frames));
}

// 摄像头设置: the camera's format dialog, then the capture window fits the new image size.
TEST_F(ShootTest, FormatChangeRefitsTheCaptureWindow)
{
    ShootFrm& f = ui::Use<ShootFrm>();
    f.Command1->click();  // cancelled
    EXPECT_EQ(camera->dialogs, 1);
    EXPECT_EQ(f.hCapWnd->size(), Fitted(f, {320, 240}));

    camera->choice = QSize(640, 480);
    f.Command1->click();
    EXPECT_EQ(camera->dialogs, 2);
    EXPECT_EQ(f.hCapWnd->size(), Fitted(f, {640, 480}));
    f.Command2->click();
    EXPECT_EQ(QImage(Snapshot()).size(), QSize(640, 480));
}

// Closing releases the camera, so the next opening gets it again.
TEST_F(ShootTest, ClosingReleasesTheCamera)
{
    const std::function<void(ShootFrm&)> closes[] = {
        [](ShootFrm& f) { f.Command3->click(); },
        [](ShootFrm& f) { f.cmdExit->click(); },
        [](ShootFrm& f) { f.Window()->close(); },
    };
    int opens = 0;
    for (const auto& close : closes) {
        ShootFrm& f = ui::Use<ShootFrm>();
        EXPECT_EQ(f.lblPrompt->Caption(), "打开摄像头正确");
        EXPECT_EQ(camera->opens, ++opens);
        close(f);
        EXPECT_FALSE(camera->inUse);
    }
}

// A double-click opens the snapshot in the viewer, only when there is one.
TEST_F(ShootTest, DoubleClickOpensTheSnapshot)
{
    ShootFrm& f = ui::Use<ShootFrm>();
    auto doubleClick = [&] {
        const QPointF at(10, 10);
        QMouseEvent e(QEvent::MouseButtonDblClick, at, f.imgShoot->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.imgShoot, &e);
    };
    doubleClick();
    EXPECT_TRUE(script.OpenedFiles().isEmpty());
    f.Command2->click();
    doubleClick();
    EXPECT_EQ(script.OpenedFiles(), QStringList({Snapshot()}));
}

}  // namespace
