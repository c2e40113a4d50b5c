// Capture from Linux video devices (V4L2): memory-mapped streaming, or read() where a
// driver offers only that.
#pragma once

#include "platform/capture/Capture.h"
#include "platform/capture/FormatDialog.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace capture {

class V4l2Device : public Device {
public:
    explicit V4l2Device(QString folder = QStringLiteral("/dev"));
    ~V4l2Device() override;
    V4l2Device(const V4l2Device&) = delete;
    V4l2Device& operator=(const V4l2Device&) = delete;

    bool Open(int index) override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    QSize FrameSize() const override { return IsOpen() ? size_ : QSize(); }
    bool ChooseFormat(QWidget* parent) override;
    QImage ReadFrame(int waitMs) override;

    std::vector<VideoFormat> Formats() const;  // the readable formats and sizes offered
    bool SetFormat(const VideoFormat& format);  // on failure the previous format stays

private:
    bool UseFormat(quint32 pixelFormat, QSize size);
    bool PickFirstFormat();
    bool Start();
    void Stop();
    void Requeue(quint32 index);

    struct Buffer {
        void* start = nullptr;
        size_t length = 0;
    };

    QString folder_;
    int fd_ = -1;
    quint32 caps_ = 0;
    quint32 pixelFormat_ = 0;
    QSize size_;
    int bytesPerLine_ = 0;
    quint32 imageBytes_ = 0;
    bool streaming_ = false;
    std::vector<Buffer> buffers_;
    QByteArray readBuffer_;  // read() I/O
};

// The video device nodes of a folder ("video0", "video12"), by their number.
QStringList VideoNodes(const QString& folder);
// True for the capabilities of a node that captures video we can read.
bool IsCaptureDevice(quint32 deviceCaps);
// The index-th of the nodes that are capture devices, in the order given; "" when none.
// caps gives a node's device capabilities, or none when it can't be opened or asked.
QString CaptureNode(const QStringList& nodes, int index,
                    const std::function<std::optional<quint32>(const QString&)>& caps);

}  // namespace capture
