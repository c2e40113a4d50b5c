#include "platform/capture/CaptureWindow.h"
#include "support/FakeDevice.h"
#include "platform/capture/FormatDialog.h"
#include "platform/capture/PixelFormat.h"
#include "platform/capture/V4l2Device.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <map>

using namespace capture;

namespace {

::testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance = 2)
{
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
        std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
        std::abs(qBlue(actual) - qBlue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << qRed(actual) << "," << qGreen(actual) << "," << qBlue(actual)
           << ") expected (" << qRed(expected) << "," << qGreen(expected) << "," << qBlue(expected) << ")";
}

QImage Convert(quint32 f, QSize size, int bpl, const QByteArray& bytes)
{
    return ConvertFrame(f, size, bpl, reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

QByteArray Bytes(std::initializer_list<uchar> values)
{
    QByteArray bytes;
    for (uchar v : values)
        bytes.append(char(v));
    return bytes;
}

}  // namespace

// Studio-range YUV colours of a camera become the RGB colours they stand for; the two
// luma samples of a pair land in their own pixels.
TEST(PixelFormat, YuvPairsBecomeRgb)
{
    struct Case {
        uchar y0, u, y1, v;
        QRgb left, right;
    } cases[] = {
        {235, 128, 16, 128, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {81, 90, 81, 240, qRgb(255, 0, 0), qRgb(255, 0, 0)},
        {145, 54, 145, 34, qRgb(0, 255, 0), qRgb(0, 255, 0)},
        {41, 240, 41, 110, qRgb(0, 0, 255), qRgb(0, 0, 255)},
        {126, 128, 126, 128, qRgb(128, 128, 128), qRgb(128, 128, 128)},
    };
    for (const Case& c : cases) {
        const QByteArray yuyv = Bytes({c.y0, c.u, c.y1, c.v});
        const QByteArray uyvy = Bytes({c.u, c.y0, c.v, c.y1});
        for (auto [f, bytes] : {std::pair{kYUYV, yuyv}, std::pair{kUYVY, uyvy}}) {
            SCOPED_TRACE(FourCCText(f).toStdString() + " y0=" + std::to_string(c.y0));
            const QImage image = Convert(f, QSize(2, 1), 0, bytes);
            ASSERT_EQ(image.size(), QSize(2, 1));
            EXPECT_TRUE(Near(image.pixel(0, 0), c.left));
            EXPECT_TRUE(Near(image.pixel(1, 0), c.right));
        }
    }
}

// Rows are found by the device's line length; an odd width uses half of the last pair.
TEST(PixelFormat, RowsFollowTheLineLength)
{
    // 3 x 2 YUYV, lines of 12 bytes (8 used): row 0 white, row 1 black.
    QByteArray bytes(24, char(0x55));
    const uchar white[] = {235, 128, 235, 128, 235, 128, 235, 128};
    const uchar black[] = {16, 128, 16, 128, 16, 128, 16, 128};
    memcpy(bytes.data(), white, 8);
    memcpy(bytes.data() + 12, black, 8);
    const QImage image = Convert(kYUYV, QSize(3, 2), 12, bytes);
    ASSERT_EQ(image.size(), QSize(3, 2));
    for (int x = 0; x < 3; ++x) {
        EXPECT_TRUE(Near(image.pixel(x, 0), qRgb(255, 255, 255)));
        EXPECT_TRUE(Near(image.pixel(x, 1), qRgb(0, 0, 0)));
    }
}

TEST(PixelFormat, RgbAndGreyFormatsAreExact)
{
    const QByteArray two("\x10\x20\x30\x40\x50\x60", 6);
    EXPECT_EQ(Convert(kRGB24, QSize(2, 1), 0, two).pixel(1, 0), qRgb(0x40, 0x50, 0x60));
    EXPECT_EQ(Convert(kBGR24, QSize(2, 1), 0, two).pixel(1, 0), qRgb(0x60, 0x50, 0x40));
    EXPECT_EQ(Convert(kGREY, QSize(2, 1), 0, two).pixel(1, 0), qRgb(0x20, 0x20, 0x20));
}

TEST(PixelFormat, JpegFramesAreDecoded)
{
    QImage source(64, 48, QImage::Format_RGB32);
    source.fill(qRgb(200, 40, 40));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "JPG", 95));
    const QImage image = Convert(kMJPG, QSize(64, 48), 0, jpeg);
    ASSERT_EQ(image.size(), QSize(64, 48));
    EXPECT_TRUE(Near(image.pixel(30, 20), qRgb(200, 40, 40), 6));
}

// A short or garbled buffer from a device gives no image, never a read past its end.
TEST(PixelFormat, BadFramesGiveNoImage)
{
    const QByteArray seven(7, char(128));
    EXPECT_TRUE(Convert(kYUYV, QSize(2, 2), 0, seven).isNull());       // needs 8
    EXPECT_TRUE(Convert(kYUYV, QSize(2, 2), 2, QByteArray(64, 0)).isNull());  // line too short
    EXPECT_TRUE(Convert(kRGB24, QSize(2, 2), 0, QByteArray(11, 0)).isNull());
    EXPECT_TRUE(Convert(kYUYV, QSize(0, 2), 0, QByteArray(64, 0)).isNull());
    EXPECT_TRUE(Convert(FourCC('H', '2', '6', '4'), QSize(2, 2), 0, QByteArray(64, 0)).isNull());
    EXPECT_TRUE(Convert(kMJPG, QSize(2, 2), 0, QByteArray("\xFF\xD8garbage", 9)).isNull());
    EXPECT_FALSE(Convert(kYUYV, QSize(2, 2), 0, QByteArray(8, char(128))).isNull());
    // Widths whose line length wraps a 32-bit int: negative, or small and positive.
    EXPECT_TRUE(Convert(kRGB24, QSize(1'000'000'000, 1), 0, QByteArray(64, 0)).isNull());
    EXPECT_TRUE(Convert(kYUYV, QSize(1'100'000'000, 1), 0, QByteArray(64, 0)).isNull());
    EXPECT_TRUE(Convert(kBGR24, QSize(1'431'655'766, 1), 0, QByteArray(64, 0)).isNull());  // 3w = 2^32 + 2
    // Data enough for the line, but wider than an image can be (its pages never touched).
    EXPECT_TRUE(Convert(kGREY, QSize(70'000'000, 1), 0, QByteArray(70'000'000, Qt::Uninitialized)).isNull());
}

// The first capture device is the lowest-numbered node that captures video we can read;
// metadata nodes (a webcam's second node) and nodes that can't be asked are skipped.
TEST(V4l2, FirstCaptureDeviceByNodeNumber)
{
    QTemporaryDir dir;
    for (const char* name : {"video10", "video2", "video1", "video0x", "vbi0", "video3"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList nodes = VideoNodes(dir.path());
    ASSERT_EQ(nodes, QStringList({dir.filePath("video1"), dir.filePath("video2"),
                                  dir.filePath("video3"), dir.filePath("video10")}));

    const std::map<QString, std::optional<quint32>> caps = {
        {dir.filePath("video1"), V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING},
        {dir.filePath("video2"), std::nullopt},
        {dir.filePath("video3"), V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING},
        {dir.filePath("video10"), V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE},
    };
    auto ask = [&](const QString& node) { return caps.at(node); };
    EXPECT_EQ(CaptureNode(nodes, 0, ask), dir.filePath("video3"));
    EXPECT_EQ(CaptureNode(nodes, 1, ask), dir.filePath("video10"));
    EXPECT_EQ(CaptureNode(nodes, 2, ask), "");
    EXPECT_FALSE(IsCaptureDevice(V4L2_CAP_VIDEO_CAPTURE));  // no way to get frames
}

// On a machine without a camera (or with a node that isn't one) the real device says no.
TEST(V4l2, NoCameraMeansNoConnection)
{
    QTemporaryDir dir;
    V4l2Device none(dir.path());
    EXPECT_FALSE(none.Open(0));
    QFile f(dir.filePath("video0"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    V4l2Device notACamera(dir.path());
    EXPECT_FALSE(notACamera.Open(0));
    EXPECT_FALSE(notACamera.IsOpen());
    EXPECT_TRUE(notACamera.ReadFrame(0).isNull());
    EXPECT_EQ(notACamera.FrameSize(), QSize());
}

class CaptureWindowTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeCamera> camera = std::make_shared<FakeCamera>();
    QWidget parent;
    CaptureWindow* window = new CaptureWindow(&parent, std::make_unique<FakeDevice>(camera), 0, 0, 400, 300);
};

TEST_F(CaptureWindowTest, WithoutADeviceEveryCallFails)
{
    camera->present = false;
    QTemporaryDir dir;
    QSize size;
    EXPECT_FALSE(window->DriverConnect(0));
    EXPECT_FALSE(window->SetPreview(true));
    EXPECT_FALSE(window->SetPreviewRate(66));
    EXPECT_FALSE(window->SetScale(true));
    EXPECT_FALSE(window->GetImageSize(size));
    EXPECT_FALSE(window->DlgVideoFormat());
    EXPECT_FALSE(window->SaveDIB(dir.filePath("a.bmp")));
    EXPECT_FALSE(QFile::exists(dir.filePath("a.bmp")));
    EXPECT_EQ(camera->dialogs, 0);
}

// The preview stretches the frame to the client area when scaling is on, else shows it
// at its natural size in the top-left corner.
TEST_F(CaptureWindowTest, PreviewScaling)
{
    camera->size = QSize(160, 120);
    ASSERT_TRUE(window->DriverConnect(0));
    QTemporaryDir dir;
    ASSERT_TRUE(window->SaveDIB(dir.filePath("a.bmp")));  // also puts the frame on show
    const QImage frame = window->Frame();
    const QRect r = window->contentsRect();
    ASSERT_GT(r.width(), 2 * 160);
    const int y = r.top() + 10;

    window->SetScale(false);
    QImage shown = window->grab().toImage();
    EXPECT_EQ(shown.pixel(r.left() + 159, y), frame.pixel(159, 10));
    EXPECT_NE(shown.pixel(r.right() - 1, y), frame.pixel(159, 10));

    window->SetScale(true);
    shown = window->grab().toImage();
    EXPECT_EQ(shown.pixel(r.right() - 1, y), frame.pixel(159, 5));
    EXPECT_EQ(shown.pixel(r.left() + 1, y), frame.pixel(0, 5));
}

TEST_F(CaptureWindowTest, DisconnectReleasesTheDevice)
{
    ASSERT_TRUE(window->DriverConnect(0));
    EXPECT_TRUE(camera->inUse);
    window->DriverDisconnect();
    EXPECT_FALSE(camera->inUse);
    ASSERT_TRUE(window->DriverConnect(0));
    delete window;
    EXPECT_FALSE(camera->inUse);
}

TEST(FormatDialog, ListsSizesAndFormatsWithTheCurrentOneSelected)
{
    FormatDialog dialog(nullptr,
                        {{kYUYV, QSize(640, 480), "YUYV 4:2:2"}, {kMJPG, QSize(1280, 720), ""}}, 1);
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->item(0)->text(), "640 x 480  YUYV 4:2:2");
    EXPECT_EQ(dialog.List()->item(1)->text(), "1280 x 720  MJPG");
    EXPECT_EQ(dialog.Selected(), 1);
    dialog.List()->setCurrentRow(0);
    EXPECT_EQ(dialog.Selected(), 0);
}
