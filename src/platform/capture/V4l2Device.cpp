/*
 * Drives a Linux video capture device through the V4L2 ioctl interface. Open finds the index-th
 * node under the folder that can capture, opens it non-blocking, settles on a format ConvertFrame
 * can read (PickFirstFormat, UseFormat) and starts frames with Start, through memory-mapped
 * streaming buffers or, when none can be requested, plain read calls into readBuffer_. ReadFrame
 * polls, takes the newest frame and converts it; Stop undoes Start and Close undoes Open. Formats,
 * SetFormat and ChooseFormat back the format dialog, stopping frames before each format change and
 * starting them again after.
 */
#include "platform/capture/V4l2Device.h"

#include "platform/capture/PixelFormat.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace capture {
namespace {

// The driver may grant a different count; Start maps as many as it grants.
constexpr int kBufferCount = 4;
constexpr int kEnumLimit = 256;  // no driver lists more; guards a driver that never stops

// Retries when a signal interrupts the call, so EINTR is never reported as a failure.
int Ioctl(int fd, unsigned long request, void* arg)
{
    int r;
    do
        r = ::ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

int OpenNode(const QString& path)
{
    // O_NONBLOCK makes DQBUF and read return at once when no frame is ready; ReadFrame waits with
    // poll instead.
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

std::optional<quint32> DeviceCaps(int fd)
{
    v4l2_capability cap{};
    if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) < 0)
        return std::nullopt;
    // With V4L2_CAP_DEVICE_CAPS set, device_caps describes this node alone rather than the whole
    // physical device.
    return (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
}

std::optional<quint32> NodeCaps(const QString& path)
{
    const int fd = OpenNode(path);
    if (fd < 0)
        return std::nullopt;
    auto caps = DeviceCaps(fd);
    ::close(fd);
    return caps;
}

QString Text(const __u8* s, size_t size)
{
    // Driver strings are fixed arrays that may be full with no terminating zero, so the length
    // stops at size.
    return QString::fromUtf8(reinterpret_cast<const char*>(s), qsizetype(strnlen(reinterpret_cast<const char*>(s), size)));
}

// Sizes offered for a range of sizes: the usual camera sizes that fall on its steps.
std::vector<QSize> SizesIn(const v4l2_frmsize_stepwise& r)
{
    static const QSize common[] = {{160, 120},  {176, 144},  {320, 240},  {352, 288},
                                   {640, 480},  {800, 600},  {1024, 768}, {1280, 720},
                                   {1280, 960}, {1600, 1200}, {1920, 1080}};
    std::vector<QSize> sizes;
    for (QSize s : common) {
        const quint32 w = quint32(s.width()), h = quint32(s.height());
        if (w < r.min_width || w > r.max_width || h < r.min_height || h > r.max_height)
            continue;
        // A step of 0 skips this test. For 640 in a width range of 160..1280 with step 16, (640 -
        // 160) % 16 is 0, so that width is kept.
        if ((r.step_width && (w - r.min_width) % r.step_width) ||
            (r.step_height && (h - r.min_height) % r.step_height))
            continue;
        sizes.push_back(s);
    }
    return sizes;
}

}  // namespace

QStringList VideoNodes(const QString& folder)
{
    // The captured number is what the sort uses, so video10 comes after video2 rather than after
    // video1.
    static const QRegularExpression name(QStringLiteral("^video(\\d{1,6})$"));
    std::vector<std::pair<int, QString>> found;
    // QDir::System is needed to list device nodes, which are not regular files.
    for (const QString& entry : QDir(folder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const auto m = name.match(entry);
        if (m.hasMatch())
            found.emplace_back(m.captured(1).toInt(), entry);
    }
    std::sort(found.begin(), found.end());
    QStringList nodes;
    for (const auto& f : found)
        nodes << QDir(folder).filePath(f.second);
    return nodes;
}

bool IsCaptureDevice(quint32 caps)
{
    // The node must capture video and offer at least one way to get frames: streaming buffers or
    // read().
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & (V4L2_CAP_STREAMING | V4L2_CAP_READWRITE));
}

QString CaptureNode(const QStringList& nodes, int index,
                    const std::function<std::optional<quint32>(const QString&)>& caps)
{
    if (index < 0)
        return {};
    for (const QString& node : nodes) {
        const auto c = caps(node);
        // index counts capture nodes only, and is decremented only after both tests pass: with
        // video0 a camera, video1 a node without capture and video2 another camera, index 1 gives
        // video2. Nodes whose capabilities can't be read are skipped.
        if (c && IsCaptureDevice(*c) && index-- == 0)
            return node;
    }
    return {};
}

V4l2Device::V4l2Device(QString folder) : folder_(std::move(folder)) {}

V4l2Device::~V4l2Device() { Close(); }

bool V4l2Device::Open(int index)
{
    // Already open returns true without looking at index.
    if (IsOpen())
        return true;
    // Each node in the scan is opened briefly just to read its capabilities.
    const QString node = CaptureNode(VideoNodes(folder_), index, NodeCaps);
    if (node.isEmpty())
        return false;
    fd_ = OpenNode(node);
    if (fd_ < 0)
        return false;
    // Checked again on this descriptor; caps_ also decides in Start between streaming and read().
    const auto caps = DeviceCaps(fd_);
    caps_ = caps.value_or(0);
    if (!caps || !IsCaptureDevice(caps_) || !PickFirstFormat() || !Start()) {
        // Close undoes whatever part was done: Stop, then closing fd_.
        Close();
        return false;
    }
    return true;
}

void V4l2Device::Close()
{
    // Nothing is open, so Close may be called any number of times.
    if (fd_ < 0)
        return;
    Stop();
    ::close(fd_);
    fd_ = -1;
    size_ = {};
    pixelFormat_ = 0;
}

// The driver's current format when we can read it, else the readable format we like best.
bool V4l2Device::PickFirstFormat()
{
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd_, VIDIOC_G_FMT, &fmt) < 0)
        return false;
    const QSize current(int(fmt.fmt.pix.width), int(fmt.fmt.pix.height));
    if (CanConvert(fmt.fmt.pix.pixelformat))
        return UseFormat(fmt.fmt.pix.pixelformat, current);
    quint32 best = 0;
    for (quint32 i = 0; i < kEnumLimit; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(fd_, VIDIOC_ENUM_FMT, &desc) < 0)
            break;
        // Strictly lower rank wins, so ties keep the first listed; best == 0 means none yet.
        if (CanConvert(desc.pixelformat) && (!best || Preference(desc.pixelformat) < Preference(best)))
            best = desc.pixelformat;
    }
    // The current size is asked for with the new format; the driver may answer with a size it
    // supports.
    return best && UseFormat(best, current);
}

// Sets the format; the driver may adjust the size. Fails when it gives a format we can't read.
bool V4l2Device::UseFormat(quint32 pixelFormat, QSize size)
{
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Negative sizes go as 0 instead of wrapping to huge unsigned values.
    fmt.fmt.pix.width = quint32(std::max(0, size.width()));
    fmt.fmt.pix.height = quint32(std::max(0, size.height()));
    fmt.fmt.pix.pixelformat = pixelFormat;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    // Everything the driver answered must fit an int, as QSize and ConvertFrame take ints, and the
    // pixel format it settled on must still be convertible.
    if (Ioctl(fd_, VIDIOC_S_FMT, &fmt) < 0 || !CanConvert(fmt.fmt.pix.pixelformat) ||
        fmt.fmt.pix.width == 0 || fmt.fmt.pix.height == 0 || fmt.fmt.pix.width > INT_MAX ||
        fmt.fmt.pix.height > INT_MAX || fmt.fmt.pix.bytesperline > INT_MAX)
        return false;
    // Members change only after every check passes, so a rejected format leaves the previous one
    // recorded.
    pixelFormat_ = fmt.fmt.pix.pixelformat;
    size_ = QSize(int(fmt.fmt.pix.width), int(fmt.fmt.pix.height));
    bytesPerLine_ = int(fmt.fmt.pix.bytesperline);
    imageBytes_ = fmt.fmt.pix.sizeimage;
    return true;
}

bool V4l2Device::Start()
{
    if (caps_ & V4L2_CAP_STREAMING) {
        v4l2_requestbuffers req{};
        req.count = kBufferCount;
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        // A failing or empty REQBUFS falls through to read() when the driver offers it.
        if (Ioctl(fd_, VIDIOC_REQBUFS, &req) == 0 && req.count > 0) {
            streaming_ = true;  // from here Stop() undoes what was done
            for (quint32 i = 0; i < req.count; ++i) {
                v4l2_buffer b{};
                b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
                b.memory = V4L2_MEMORY_MMAP;
                b.index = i;
                if (Ioctl(fd_, VIDIOC_QUERYBUF, &b) < 0)
                    return Stop(), false;
                // Each buffer is mapped at the offset the driver gave and queued at once so the
                // driver can fill it.
                void* p = ::mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, b.m.offset);
                if (p == MAP_FAILED)
                    return Stop(), false;
                buffers_.push_back({p, b.length});
                if (Ioctl(fd_, VIDIOC_QBUF, &b) < 0)
                    return Stop(), false;
            }
            int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            if (Ioctl(fd_, VIDIOC_STREAMON, &type) < 0)
                return Stop(), false;
            return true;
        }
    }
    if (!(caps_ & V4L2_CAP_READWRITE))
        return false;
    // A frame's size in 64 bits; no driver reports more than 32 bits of it.
    const qint64 line = std::max(qint64(bytesPerLine_), qint64(size_.width()) * 4);
    // Without a sizeimage the buffer is line * height, where line allows at least 4 bytes a pixel:
    // 640 x 480 with bytesperline 1280 gives 2560 * 480 = 1228800 bytes. This test keeps that
    // product within 32 bits.
    if (!imageBytes_ && line > qint64(UINT32_MAX) / size_.height())
        return false;
    readBuffer_.resize(qsizetype(imageBytes_ ? qint64(imageBytes_) : line * size_.height()));
    return true;
}

void V4l2Device::Stop()
{
    // STREAMOFF comes before unmapping, and REQBUFS with count 0 frees the driver's buffers so a
    // new format can be set.
    if (streaming_) {
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        Ioctl(fd_, VIDIOC_STREAMOFF, &type);
        for (const Buffer& b : buffers_)
            ::munmap(b.start, b.length);
        buffers_.clear();
        v4l2_requestbuffers req{};
        req.count = 0;
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        Ioctl(fd_, VIDIOC_REQBUFS, &req);
        streaming_ = false;
    }
    // Also empties the read() buffer, which ReadFrame takes as no frames flowing.
    readBuffer_.clear();
}

void V4l2Device::Requeue(quint32 index)
{
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    b.index = index;
    // Hands the buffer back to the driver to be filled again.
    Ioctl(fd_, VIDIOC_QBUF, &b);
}

QImage V4l2Device::ReadFrame(int waitMs)
{
    // No frames flow when neither streaming nor a read buffer was set up, e.g. after Start failed
    // during SetFormat.
    if (fd_ < 0 || (!streaming_ && readBuffer_.isEmpty()))
        return {};
    pollfd p{fd_, POLLIN, 0};
    int r;
    do
        r = ::poll(&p, 1, std::max(0, waitMs));
    while (r < 0 && errno == EINTR);
    // Timeout, error or no readable data all give a null image.
    if (r <= 0 || !(p.revents & POLLIN))
        return {};

    if (!streaming_) {
        // One read returns one frame; n, not the buffer size, is the length ConvertFrame checks.
        const ssize_t n = ::read(fd_, readBuffer_.data(), size_t(readBuffer_.size()));
        if (n <= 0)
            return {};
        return ConvertFrame(pixelFormat_, size_, bytesPerLine_,
                            reinterpret_cast<const uchar*>(readBuffer_.constData()), n);
    }
    // Take every filled buffer and keep only the newest, so the picture never lags.
    std::optional<v4l2_buffer> newest;
    // With fd_ non-blocking, DQBUF fails once no filled buffer is left, which ends the loop.
    for (;;) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(fd_, VIDIOC_DQBUF, &b) < 0)
            break;
        if (b.index >= buffers_.size())
            continue;
        // Errored buffers go back to the driver at once.
        if (b.flags & V4L2_BUF_FLAG_ERROR) {
            Requeue(b.index);
            continue;
        }
        // The frame held so far is older, so it is given back before this one is kept; at most one
        // buffer is held at a time.
        if (newest)
            Requeue(newest->index);
        newest = b;
    }
    if (!newest)
        return {};
    const Buffer& buffer = buffers_[newest->index];
    // bytesused 0 is taken as the whole buffer; otherwise it is capped at the mapped length so
    // ConvertFrame's length never exceeds the mapping.
    const qsizetype used = newest->bytesused ? qsizetype(std::min<size_t>(newest->bytesused, buffer.length))
                                             : qsizetype(buffer.length);
    QImage image = ConvertFrame(pixelFormat_, size_, bytesPerLine_,
                                static_cast<const uchar*>(buffer.start), used);
    // Requeued only after ConvertFrame has made its own image from the mapped memory.
    Requeue(newest->index);
    return image;
}

std::vector<VideoFormat> V4l2Device::Formats() const
{
    std::vector<VideoFormat> formats;
    if (fd_ < 0)
        return formats;
    for (quint32 i = 0; i < kEnumLimit; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(fd_, VIDIOC_ENUM_FMT, &desc) < 0)
            break;
        // Formats ConvertFrame can't read never reach the dialog.
        if (!CanConvert(desc.pixelformat))
            continue;
        const QString name = Text(desc.description, sizeof desc.description);
        const size_t before = formats.size();
        // Discrete sizes come one per index; a stepwise or continuous range is expanded into the
        // common sizes it allows, and the inner loop then ends.
        for (quint32 k = 0; k < kEnumLimit; ++k) {
            v4l2_frmsizeenum fs{};
            fs.index = k;
            fs.pixel_format = desc.pixelformat;
            if (Ioctl(fd_, VIDIOC_ENUM_FRAMESIZES, &fs) < 0)
                break;
            if (fs.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                formats.push_back({desc.pixelformat, QSize(int(fs.discrete.width), int(fs.discrete.height)), name});
            } else {
                for (QSize s : SizesIn(fs.stepwise))
                    formats.push_back({desc.pixelformat, s, name});
                break;
            }
        }
        // A format listing no sizes still offers the current size when it is the format in use, so
        // the dialog can show it selected.
        if (formats.size() == before && desc.pixelformat == pixelFormat_)
            formats.push_back({pixelFormat_, size_, name});
    }
    return formats;
}

bool V4l2Device::SetFormat(const VideoFormat& format)
{
    if (fd_ < 0)
        return false;
    // Saved so a failed change can fall back to the old format.
    const quint32 oldFormat = pixelFormat_;
    const QSize oldSize = size_;
    Stop();
    if (UseFormat(format.pixelFormat, format.size) && Start())
        return true;
    Stop();
    // Restores the previous format; the result stays false even when restoring works, as the
    // requested format was not set.
    if (!UseFormat(oldFormat, oldSize) || !Start())
        Stop();  // no frames come; a snapshot then fails
    return false;
}

bool V4l2Device::ChooseFormat(QWidget* parent)
{
    if (fd_ < 0)
        return false;
    const std::vector<VideoFormat> formats = Formats();
    int current = -1;
    // The last entry matching both the current format and size is marked; -1 when none matches.
    for (size_t i = 0; i < formats.size(); ++i)
        if (formats[i].pixelFormat == pixelFormat_ && formats[i].size == size_)
            current = int(i);
    FormatDialog dialog(parent, formats, current);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int chosen = dialog.Selected();
    // No selection, or the row already in use, changes nothing and reports false.
    if (chosen < 0 || chosen >= int(formats.size()) || chosen == current)
        return false;
    // Indexes formats directly, since the dialog lists them in the same order.
    return SetFormat(formats[size_t(chosen)]);
}

}  // namespace capture
