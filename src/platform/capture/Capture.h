// A video capture device: connect to the n-th camera, read its frames, change its format.
// The real implementation talks to Linux video devices; a fake one serves tests.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace capture {

class Device {
public:
    virtual ~Device();
    // Connects to the index-th capture device (0 = the first); false when there is none or
    // it can't be used (busy, no format we can read).
    virtual bool Open(int index) = 0;
    virtual void Close() = 0;  // releases the device; harmless when not open
    virtual bool IsOpen() const = 0;
    // The size of the frames the device delivers now; empty when not open.
    virtual QSize FrameSize() const = 0;
    // The device's video-format dialog; true when a new format was chosen and set. The
    // frame size may change.
    virtual bool ChooseFormat(QWidget* parent) = 0;
    // The newest frame, waiting up to waitMs for one when none is ready; a null image when
    // none came or the device failed.
    virtual QImage ReadFrame(int waitMs) = 0;
};

// The devices capture windows use: Linux video devices unless replaced (tests install a
// fake). An empty factory restores the default.
using DeviceFactory = std::function<std::unique_ptr<Device>()>;
void SetDeviceFactory(DeviceFactory factory);
std::unique_ptr<Device> NewDevice();

}  // namespace capture
