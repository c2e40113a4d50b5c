// A capture window: a framed child window that previews a device's frames, stretched to
// its client area or at their natural size, and saves the current frame as a bitmap file.
// Each call answers as a capture driver does: true when it succeeded.
#pragma once

#include "platform/capture/Capture.h"

#include <QFrame>
#include <QImage>
#include <QTimer>

#include <memory>

namespace capture {

class CaptureWindow : public QFrame {
    Q_OBJECT
public:
    // A child of parent at (x, y), width x height pixels (frame included), using device.
    CaptureWindow(QWidget* parent, std::unique_ptr<Device> device, int x, int y, int width,
                  int height);
    ~CaptureWindow() override;

    bool DriverConnect(int index);
    void DriverDisconnect();  // stops the preview and releases the device
    bool IsConnected() const;
    bool SetPreview(bool on);
    bool SetPreviewRate(int ms);
    bool SetScale(bool on);    // stretch frames to the client area
    bool GetImageSize(QSize& size) const;
    bool DlgVideoFormat();     // the device's format dialog; the image size may change
    // Takes the current frame and saves it as a Windows bitmap (see SaveBitmap).
    bool SaveDIB(const QString& path);

    QImage Frame() const { return frame_; }  // the frame on show
    int FrameWidth() const;                 // the window frame on each side, pixels
    static int CaptionHeight();             // a window caption's height on this desktop

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Show(const QImage& frame);

    std::unique_ptr<Device> device_;
    QTimer timer_;
    QImage frame_;
    bool scale_ = false;
};

// Writes image as a Windows bitmap (24 bits per pixel), whatever the file name says:
// through a temporary file renamed into place, readable and writable by the owner only.
bool SaveBitmap(const QImage& image, const QString& path);

}  // namespace capture
