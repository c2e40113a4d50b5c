/*
 * Stands in for a capture device by keeping all camera state in a shared FakeCamera record.
 * Opening claims the camera and closing releases it. Every open, format dialog and delivered frame
 * is counted on that record for tests to check.
 */
#include "support/FakeDevice.h"

namespace capture {

FakeDevice::FakeDevice(std::shared_ptr<FakeCamera> camera) : camera_(std::move(camera)) {}

FakeDevice::~FakeDevice() { Close(); }

bool FakeDevice::Open(int index)
{
    // Reopening an open device succeeds without counting another open.
    if (open_)
        return true;
    // Only index 0 of a present, unclaimed camera opens.
    if (index != 0 || !camera_->present || camera_->inUse)
        return false;
    camera_->inUse = true;
    ++camera_->opens;
    open_ = true;
    return true;
}

void FakeDevice::Close()
{
    // Releases the camera only when this device holds it, so closing an unopened device leaves
    // another device's claim alone.
    if (open_)
        camera_->inUse = false;
    open_ = false;
}

QSize FakeDevice::FrameSize() const { return open_ ? camera_->size : QSize(); }

bool FakeDevice::ChooseFormat(QWidget*)
{
    if (!open_)
        return false;
    ++camera_->dialogs;
    // No choice means the dialog was cancelled and the frame size stays as it was.
    if (!camera_->choice)
        return false;
    camera_->size = *camera_->choice;
    return true;
}

QImage FakeDevice::ReadFrame(int)
{
    if (!open_ || camera_->framesFail)
        return {};
    // The pre-increment numbers frames from 1.
    return TestPattern(camera_->size, ++camera_->frames);
}

QImage TestPattern(QSize size, int frame)
{
    static const QRgb bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xFF000000 | bars[(x * 8 / size.width() + frame) % 8];
    }
    return image;
}

}  // namespace capture
