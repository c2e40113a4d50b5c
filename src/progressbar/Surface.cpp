/*
 * Provides the image ProgressBar draws into: an ARGB image with a rounded-rectangle shape kept as
 * per-row insets. Resize makes a fresh transparent image and resets the shape to square corners.
 * SetRoundRectRegion then sets the rounded shape, which Clear, SetPixel and DrawText stay within.
 * RoundRectOutline computes its own insets for the rectangle it is given. The surface also holds a
 * non-antialiased font for measuring and drawing text, beside the grey and lighten colour helpers.
 */
#include "progressbar/Surface.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

QRgb ToRgb(Colour c) { return qRgb(GetRed(c), GetGreen(c), GetBlue(c)); }

// For a w x h rectangle whose corners are ellipses d x d: how many pixels each row loses
// at either end. A pixel belongs to the shape when its centre lies inside.
std::vector<int> RoundRectInsets(int w, int h, int corner)
{
    // One entry per row; a negative height gives none.
    std::vector<int> inset(static_cast<size_t>(std::max(h, 0)), 0);
    // The corner diameter is clamped to 0..min(w, h), so an oversized corner gives an
    // ellipse-shaped surface.
    const int d = std::clamp(corner, 0, std::max(0, std::min(w, h)));
    const double a = d / 2.0;
    for (int y = 0; y < h; ++y) {
        const double cy = y + 0.5;
        double dy = 0;
        if (cy < a)
            dy = a - cy;
        else if (cy > h - a)
            dy = cy - (h - a);
        if (dy <= 0)
            continue;
        const double dx = a * std::sqrt(1.0 - (dy / a) * (dy / a));
        // Example: corner 10 (a = 5), row 0: cy 0.5, dy 4.5, dx = 5 * sqrt(0.19) ≈ 2.18, inset
        // ceil(5 - 2.18 - 0.5) = 3.
        inset[y] = std::max(0, static_cast<int>(std::ceil(a - dx - 0.5)));
    }
    return inset;
}

}  // namespace

Colour GreyColour(Colour c)
{
    // Plain average of the three channels; for example, (30, 60, 90) gives grey 60.
    const int g = Round((GetRed(c) + GetGreen(c) + GetBlue(c)) / 3.0);
    return Rgb(g, g, g);
}

Colour LightenColour(Colour c, int amount)
{
    // Adds amount to each channel, capped at 255; abs turns a negative sum positive. For example,
    // 200 + 80 gives 255.
    auto up = [amount](int part) { return std::min(std::abs(part + amount), 255); };
    return Rgb(up(GetRed(c)), up(GetGreen(c)), up(GetBlue(c)));
}

void Surface::Resize(int width, int height)
{
    // A zero or negative size leaves a null image with Width and Height 0.
    if (width > 0 && height > 0) {
        image_ = QImage(width, height, QImage::Format_ARGB32);
        image_.fill(Qt::transparent);
    } else {
        image_ = QImage();
    }
    // The insets must match the current height, since Inside indexes them by row.
    SetRoundRectRegion(0);
}

void Surface::SetRoundRectRegion(int corner)
{
    const int w = Width(), h = Height();
    inset_ = RoundRectInsets(w, h, corner);
    region_ = QRegion();
    for (int y = 0; y < h;) {
        int end = y + 1;
        // Consecutive rows with the same inset merge into one rectangle of the region.
        while (end < h && inset_[end] == inset_[y])
            ++end;
        region_ += QRect(inset_[y], y, w - 2 * inset_[y], end - y);
        y = end;
    }
}

bool Surface::Inside(int x, int y) const
{
    // Outside the rounded shape nothing is drawn.
    return y >= 0 && y < Height() && x >= inset_[y] && x < Width() - inset_[y];
}

void Surface::Clear(Colour background)
{
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            image_.setPixel(x, y, Inside(x, y) ? ToRgb(background) : QRgb{0});
}

void Surface::SetPixel(int x, int y, Colour c)
{
    if (Inside(x, y))
        image_.setPixel(x, y, ToRgb(c));
}

void Surface::GradientFill(int left, int top, int right, int bottom, Colour start, Colour end, bool vertical)
{
    // Steps spans the whole rectangle even when it is clipped, so clipping does not shift the
    // colours. The end colour would fall one pixel past the last drawn one.
    const int steps = vertical ? bottom - top : right - left;
    if (right <= left || bottom <= top)
        return;
    auto part = [steps](int s, int e, int i) { return Round(s + (e - s) * static_cast<double>(i) / steps); };
    auto at = [&](int i) {
        return Rgb(part(GetRed(start), GetRed(end), i), part(GetGreen(start), GetGreen(end), i),
                   part(GetBlue(start), GetBlue(end), i));
    };
    const int x0 = std::max(left, 0), x1 = std::min(right, Width());
    const int y0 = std::max(top, 0), y1 = std::min(bottom, Height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            SetPixel(x, y, at(vertical ? y - top : x - left));
}

void Surface::RoundRectOutline(int left, int top, int right, int bottom, int corner, Colour c)
{
    // Right and bottom are inclusive here, unlike in GradientFill.
    const int w = right - left + 1, h = bottom - top + 1;
    if (w <= 0 || h <= 0)
        return;
    const std::vector<int> inset = RoundRectInsets(w, h, corner);
    auto outside = [&](int x, int y) { return y < 0 || y >= h || x < inset[y] || x >= w - inset[y]; };
    for (int y = 0; y < h; ++y)
        for (int x = inset[y]; x < w - inset[y]; ++x)
            if (outside(x - 1, y) || outside(x + 1, y) || outside(x, y - 1) || outside(x, y + 1))
                SetPixel(left + x, top + y, c);
}

void Surface::SetFont(const QFont& font)
{
    font_ = font;
    // Without antialiasing, each pixel is either the text colour or left untouched.
    font_.setStyleStrategy(QFont::NoAntialias);
}

std::optional<QSize> Surface::TextSize(const QString& text) const
{
    if (image_.isNull())
        return std::nullopt;
    const QFontMetrics fm(font_, &image_);
    // Width is the advance of the whole string, and height is the font's line height.
    return QSize(fm.horizontalAdvance(text), fm.height());
}

void Surface::DrawText(int x, int y, const QString& text, Colour c)
{
    if (image_.isNull() || text.isEmpty())
        return;
    QPainter p(&image_);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    // Clipping to the region keeps text out of the rounded corners.
    p.setClipRegion(region_);
    p.setFont(font_);
    p.setPen(QColor(ToRgb(c)));
    // y is the top of the text; adding the ascent gives the baseline that drawText expects.
    p.drawText(x, y + p.fontMetrics().ascent(), text);
}

}  // namespace pb
