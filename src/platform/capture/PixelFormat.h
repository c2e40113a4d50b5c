// The pixel formats of video devices that we turn into images.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace capture {

constexpr quint32 FourCC(char a, char b, char c, char d)
{
    return quint32(quint8(a)) | quint32(quint8(b)) << 8 | quint32(quint8(c)) << 16 |
           quint32(quint8(d)) << 24;
}

inline constexpr quint32 kYUYV = FourCC('Y', 'U', 'Y', 'V');  // Y0 U Y1 V per two pixels
inline constexpr quint32 kUYVY = FourCC('U', 'Y', 'V', 'Y');  // U Y0 V Y1
inline constexpr quint32 kMJPG = FourCC('M', 'J', 'P', 'G');  // one JPEG image per frame
inline constexpr quint32 kJPEG = FourCC('J', 'P', 'E', 'G');
inline constexpr quint32 kRGB24 = FourCC('R', 'G', 'B', '3');
inline constexpr quint32 kBGR24 = FourCC('B', 'G', 'R', '3');
inline constexpr quint32 kGREY = FourCC('G', 'R', 'E', 'Y');

// The formats we read, most preferred first.
bool CanConvert(quint32 pixelFormat);
int Preference(quint32 pixelFormat);  // lower is better; INT_MAX when we can't read it
QString FourCCText(quint32 pixelFormat);  // "YUYV"

// One frame as a device delivers it (rows bytesPerLine apart; 0 = packed) as an RGB image.
// A null image when the format is unknown or the data is shorter than the frame needs.
QImage ConvertFrame(quint32 pixelFormat, QSize size, int bytesPerLine, const uchar* data,
                    qsizetype length);

}  // namespace capture
