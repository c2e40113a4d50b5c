// A small drawing surface over a QImage: a rounded-rectangle clip region, two-colour
// gradients, a rounded outline and text. Nothing is anti-aliased, so every pixel is exact.
#pragma once

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace pb {

// A colour as red + 256 * green + 65536 * blue.
using Colour = std::int32_t;

constexpr Colour Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
constexpr int GetRed(Colour c) { return c & 0xFF; }
constexpr int GetGreen(Colour c) { return (c & 0xFF00) >> 8; }
constexpr int GetBlue(Colour c) { return (c & 0xFF0000) >> 16; }

// Red, green and blue all set to the rounded average of the three.
Colour GreyColour(Colour c);
// Each part raised by amount, at most 255.
Colour LightenColour(Colour c, int amount);

class Surface {
public:
    // Resizes and clears to transparent; the clip region becomes the whole surface.
    // A surface with no pixels ignores every drawing call.
    void Resize(int width, int height);
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    // Clips all drawing to (0, 0)-(Width, Height) with its corners cut by ellipses
    // corner x corner pixels; pixels outside stay transparent.
    void SetRoundRectRegion(int corner);
    const QRegion& Region() const { return region_; }

    void Clear(Colour background);
    void SetPixel(int x, int y, Colour c);
    // Fills (left, top)-(right, bottom), right and bottom excluded, changing from start
    // towards end top to bottom when vertical, else left to right.
    void GradientFill(int left, int top, int right, int bottom, Colour start, Colour end, bool vertical);
    // One-pixel outline of the rounded rectangle with corners (left, top) and (right, bottom),
    // both included; the inside is left alone.
    void RoundRectOutline(int left, int top, int right, int bottom, int corner, Colour c);

    void SetFont(const QFont& font);
    // Width and height of the text in the current font; nullopt when it cannot be measured.
    std::optional<QSize> TextSize(const QString& text) const;
    // Draws only the glyphs, with the text's top-left corner at (x, y).
    void DrawText(int x, int y, const QString& text, Colour c);

    const QImage& Image() const { return image_; }

private:
    bool Inside(int x, int y) const;

    QImage image_;
    QFont font_;
    std::vector<int> inset_;  // per row: pixels the region cuts off at either end
    QRegion region_;
};

}  // namespace pb
