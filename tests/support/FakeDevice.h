// A device for tests: a camera that gives a test pattern of a chosen size and fails on
// request.
#pragma once

#include "platform/capture/Capture.h"

#include <optional>

namespace capture {

// The camera a fake device connects to: what it offers, how it fails, what was done to it.
struct FakeCamera {
    bool present = true;          // attached
    QSize size{320, 240};         // the current frame size
    std::optional<QSize> choice;  // the size picked in the format dialog; none = cancelled
    bool framesFail = false;      // attached, but delivers no frames
    bool inUse = false;           // held by an open device: no other can open it
    int opens = 0;
    int dialogs = 0;
    int frames = 0;               // frames delivered so far; the next one is frames + 1
};

class FakeDevice : public Device {
public:
    explicit FakeDevice(std::shared_ptr<FakeCamera> camera);
    ~FakeDevice() override;
    bool Open(int index) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    QSize FrameSize() const override;
    bool ChooseFormat(QWidget* parent) override;
    QImage ReadFrame(int waitMs) override;

private:
    std::shared_ptr<FakeCamera> camera_;
    bool open_ = false;
};

// Frame number n (from 1) of the fake camera: eight colour bars, shifted by one bar per frame.
QImage TestPattern(QSize size, int frame);

}  // namespace capture
