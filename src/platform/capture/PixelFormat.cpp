/*
 * Converts raw frames from video devices into RGB32 images and ranks the pixel formats that
 * conversion handles. JPEG-based formats are decoded by Qt; packed YUV, 24-bit RGB or BGR and grey
 * frames are converted row by row after the buffer length has been checked against the stride and
 * height.
 */
#include "platform/capture/PixelFormat.h"

#include <algorithm>
#include <climits>

namespace capture {
namespace {

// Position in this array is the preference rank: YUYV is 0, GREY is 6, and a format not listed
// can't be converted.
constexpr quint32 kOrder[] = {kYUYV, kUYVY, kMJPG, kJPEG, kRGB24, kBGR24, kGREY};

inline uchar Clamp(int v) { return uchar(std::clamp(v, 0, 255)); }

// ITU-R BT.601, studio range (Y 16..235, U and V 16..240), in fixed point.
inline QRgb YuvToRgb(int y, int u, int v)
{
    // 298/256 is about 255/219, stretching Y's 16..235 to 0..255; the +128 rounds the final shift.
    // For y = 235 with no colour, c = 65390 and 65390 >> 8 = 255.
    const int c = 298 * (y - 16) + 128;
    const int d = u - 128;
    const int e = v - 128;
    return qRgb(Clamp((c + 409 * e) >> 8), Clamp((c - 100 * d - 208 * e) >> 8),
                Clamp((c + 516 * d) >> 8));
}

// Sizes in 64 bits: a device may report a frame as wide as an int holds.
qint64 PackedLine(quint32 f, qint64 width)
{
    switch (f) {
    case kYUYV:
    // Two pixels share four bytes, so an odd width rounds up: width 5 needs 12 bytes.
    case kUYVY: return (width + 1) / 2 * 4;
    case kRGB24:
    case kBGR24: return width * 3;
    case kGREY: return width;
    default: return 0;
    }
}

}  // namespace

bool CanConvert(quint32 pixelFormat) { return Preference(pixelFormat) != INT_MAX; }

int Preference(quint32 pixelFormat)
{
    const auto* it = std::find(std::begin(kOrder), std::end(kOrder), pixelFormat);
    return it == std::end(kOrder) ? INT_MAX : int(it - std::begin(kOrder));
}

QString FourCCText(quint32 f)
{
    QString s;
    for (int i = 0; i < 4; ++i) {
        const char c = char((f >> (8 * i)) & 0xFF);
        s += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    }
    // trimmed drops leading and trailing spaces, e.g. a code whose last byte is a space.
    return s.trimmed();
}

QImage ConvertFrame(quint32 f, QSize size, int bytesPerLine, const uchar* data, qsizetype length)
{
    if (!data || length <= 0)
        return {};
    if (f == kMJPG || f == kJPEG) {
        // Qt takes an int length, so a longer buffer is cut to INT_MAX bytes.
        QImage image = QImage::fromData(data, int(std::min<qsizetype>(length, INT_MAX)), "JPG");
        return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
    }
    const int w = size.width();
    const int h = size.height();
    const qint64 packed = PackedLine(f, w);
    if (w <= 0 || h <= 0 || packed == 0)
        return {};
    const qint64 stride = bytesPerLine > 0 ? bytesPerLine : packed;
    // Every row but the last needs a full stride, the last only packed bytes: for h = 480 and
    // stride 1280 the length must be at least 479 * 1280 + packed. Dividing rather than
    // multiplying keeps the check from overflowing.
    if (stride < packed || packed > length || (length - packed) / stride < h - 1)
        return {};

    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())  // more than an image can hold
        return {};
    for (int row = 0; row < h; ++row) {
        const uchar* s = data + stride * row;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        switch (f) {
        case kYUYV:
        case kUYVY: {
            // YUYV keeps Y at bytes 0 and 2, UYVY at 1 and 3; U sits at byte 1 or 0 with V two
            // bytes after it, and both pixels of a pair share them.
            const int y0 = f == kYUYV ? 0 : 1;
            const int u = f == kYUYV ? 1 : 0;
            for (qsizetype x = 0; x < w; x += 2, s += 4) {
                out[x] = YuvToRgb(s[y0], s[u], s[u + 2]);
                if (x + 1 < w)
                    out[x + 1] = YuvToRgb(s[y0 + 2], s[u], s[u + 2]);
            }
            break;
        }
        case kRGB24:
            for (qsizetype x = 0; x < w; ++x, s += 3)
                out[x] = qRgb(s[0], s[1], s[2]);
            break;
        case kBGR24:
            for (qsizetype x = 0; x < w; ++x, s += 3)
                out[x] = qRgb(s[2], s[1], s[0]);
            break;
        case kGREY:
            for (qsizetype x = 0; x < w; ++x)
                out[x] = qRgb(s[x], s[x], s[x]);
            break;
        }
    }
    return image;
}

}  // namespace capture
