/*
 * Implements the capture window, which owns one Device, polls it with a timer while preview is on
 * and paints the last frame it got. DriverConnect must succeed first: every other driver-style
 * call returns false until the device is open. The timer handler and SaveDIB both pass frames
 * through Show, which keeps the previous picture when a read returns nothing. paintEvent draws
 * frame_ clipped to the contents rectangle, stretched or at its natural size.
 */
#include "platform/capture/CaptureWindow.h"

#include <QApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QStyle>

namespace capture {
namespace {

constexpr int kSnapshotWaitMs = 1000;  // a camera that just started may need a moment

}  // namespace

CaptureWindow::CaptureWindow(QWidget* parent, std::unique_ptr<Device> device, int x, int y,
                             int width, int height)
    : QFrame(parent), device_(std::move(device)), timer_(this)
{
    setObjectName(QStringLiteral("capture"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(FrameWidth());
    setGeometry(x, y, width, height);
    // About 15 frames a second until SetPreviewRate changes it; the timer only runs after
    // SetPreview(true).
    timer_.setInterval(66);
    // Reads with no wait so a frame that isn't ready never blocks the GUI thread; the next tick
    // tries again.
    connect(&timer_, &QTimer::timeout, this, [this] { Show(device_->ReadFrame(0)); });
    show();
}

// Stops the timer and closes the device while both members still exist.
CaptureWindow::~CaptureWindow() { DriverDisconnect(); }

bool CaptureWindow::DriverConnect(int index) { return device_->Open(index); }

void CaptureWindow::DriverDisconnect()
{
    timer_.stop();
    device_->Close();
    // Clearing the picture makes paintEvent draw only the frame once disconnected.
    frame_ = {};
    update();
}

bool CaptureWindow::IsConnected() const { return device_->IsOpen(); }

bool CaptureWindow::SetPreview(bool on)
{
    if (!IsConnected())
        return false;
    if (on)
        timer_.start();
    else
        timer_.stop();
    return true;
}

bool CaptureWindow::SetPreviewRate(int ms)
{
    if (!IsConnected() || ms <= 0)
        return false;
    timer_.setInterval(ms);
    return true;
}

bool CaptureWindow::SetScale(bool on)
{
    if (!IsConnected())
        return false;
    scale_ = on;
    update();
    return true;
}

bool CaptureWindow::GetImageSize(QSize& size) const
{
    if (!IsConnected())
        return false;
    size = device_->FrameSize();
    // A device that reports a 0 x 0 size counts as a failure even while connected.
    return size.isValid() && !size.isEmpty();
}

bool CaptureWindow::DlgVideoFormat()
{
    if (!IsConnected())
        return false;
    // window() parents the dialog to the top-level window rather than to this child frame.
    const bool changed = device_->ChooseFormat(window());
    if (changed)
        frame_ = {};  // the old size no longer applies
    update();
    return changed;
}

bool CaptureWindow::SaveDIB(const QString& path)
{
    if (!IsConnected())
        return false;
    // Waits up to a second, unlike the preview's zero wait; the snapshot is also put on show
    // before it is written.
    const QImage frame = device_->ReadFrame(kSnapshotWaitMs);
    if (frame.isNull())
        return false;
    Show(frame);
    return SaveBitmap(frame, path);
}

void CaptureWindow::Show(const QImage& frame)
{
    if (frame.isNull())
        return;
    frame_ = frame;
    update();
}

int CaptureWindow::FrameWidth() const
{
    // The same style metric the constructor passes to setLineWidth, so the drawn frame and this
    // value agree.
    return style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
}

int CaptureWindow::CaptionHeight()
{
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

void CaptureWindow::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (frame_.isNull())
        return;
    QPainter p(this);
    const QRect r = contentsRect();
    p.setClipRect(r);
    if (scale_)
        p.drawImage(r, frame_);
    else
        p.drawImage(r.topLeft(), frame_);
}

bool SaveBitmap(const QImage& image, const QString& path)
{
    if (image.isNull())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "bmp");
    // Any failure cancels the temporary file, so an existing file at path is left as it was.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        !writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        file.cancelWriting();
        return false;
    }
    // Only commit moves the finished temporary file onto path.
    return file.commit();
}

}  // namespace capture
