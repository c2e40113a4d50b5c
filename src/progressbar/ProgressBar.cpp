/*
 * Draws a progress bar into an off-screen Surface and shows it through paintEvent. Each property
 * setter stores its value and calls Changed, which emits PropertyChanged and runs DrawBar at once.
 * DrawBar rebuilds the surface at the widget size, masks the widget to the rounded shape, paints
 * track and fill as two gradient bands each, outlines the shape and prints the chosen text. Max,
 * Min and Value clamp against one another, so the order in which they are set matters. Themes 1 to
 * 9 come from a fixed table; theme 10 is derived from the two custom colours.
 */
#include "progressbar/ProgressBar.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace pb {

namespace {

// Rounds half to even under the default floating-point rounding mode; for example, 2.5 gives 2 and
// 3.5 gives 4.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

// T1..T4 track, F1..F4 fill, B outline.
constexpr std::array<std::array<Colour, 9>, 9> kThemes = {{
    {Rgb(248, 246, 242), Rgb(233, 227, 211), Rgb(226, 215, 182), Rgb(239, 233, 215), Rgb(251, 244, 223),
     Rgb(239, 213, 133), Rgb(203, 166, 57), Rgb(237, 224, 187), Rgb(204, 168, 62)},
    {Rgb(247, 248, 242), Rgb(231, 233, 211), Rgb(222, 226, 182), Rgb(237, 239, 215), Rgb(249, 251, 223),
     Rgb(230, 239, 133), Rgb(190, 203, 57), Rgb(233, 237, 187), Rgb(192, 204, 62)},
    {Rgb(242, 248, 243), Rgb(211, 233, 213), Rgb(182, 226, 186), Rgb(215, 239, 217), Rgb(223, 251, 225),
     Rgb(133, 239, 142), Rgb(57, 203, 70), Rgb(187, 237, 191), Rgb(62, 204, 74)},
    {Rgb(242, 248, 247), Rgb(211, 233, 231), Rgb(182, 226, 222), Rgb(215, 239, 237), Rgb(223, 251, 249),
     Rgb(133, 239, 230), Rgb(57, 203, 190), Rgb(187, 237, 233), Rgb(62, 204, 192)},
    {Rgb(243, 242, 248), Rgb(213, 211, 233), Rgb(186, 182, 226), Rgb(217, 215, 239), Rgb(225, 223, 251),
     Rgb(142, 133, 239), Rgb(70, 57, 203), Rgb(191, 187, 237), Rgb(74, 62, 204)},
    {Rgb(248, 242, 247), Rgb(233, 211, 231), Rgb(226, 182, 222), Rgb(239, 215, 237), Rgb(251, 223, 249),
     Rgb(239, 133, 230), Rgb(203, 57, 190), Rgb(237, 187, 233), Rgb(204, 62, 192)},
    {Rgb(248, 242, 242), Rgb(233, 211, 211), Rgb(226, 182, 182), Rgb(239, 215, 215), Rgb(251, 223, 223),
     Rgb(239, 133, 133), Rgb(203, 57, 57), Rgb(237, 187, 187), Rgb(204, 62, 62)},
    {Rgb(250, 253, 254), Rgb(228, 243, 252), Rgb(199, 230, 249), Rgb(237, 247, 253), Rgb(225, 247, 255),
     Rgb(67, 208, 255), Rgb(63, 112, 233), Rgb(63, 226, 246), Rgb(23, 139, 211)},
    {Rgb(231, 243, 232), Rgb(225, 219, 225), Rgb(179, 189, 179), Rgb(226, 238, 226), Rgb(223, 251, 223),
     Rgb(108, 255, 108), Rgb(26, 228, 26), Rgb(217, 244, 217), Rgb(188, 184, 188)},
}};

// One colour split into channels, stored blue first, as MakeGradient works on them.
struct Step {
    int blue, green, red;
};

// Returns 0 when either side is 0, so a gradient with n = 0 gives a step of 0 instead of dividing
// by zero.
float SafeDivide(float a, float b) { return a == 0 || b == 0 ? 0.0f : a / b; }

// n + 1 colours from start to end; the last one is end itself.
std::vector<Step> MakeGradient(int n, Step start, Step end)
{
    // There are n + 1 entries. For example, n = 4 from 0 to 10 has step 2.5 and gives 0, 2 (2.5
    // rounded to even), 5, 8 (7.5) and 10. For n = 0 the single entry is start.
    std::vector<Step> steps(static_cast<size_t>(n) + 1);
    auto part = [n](int s, int e, int i) {
        // The per-step change is computed in float and then widened, so rounding follows the float
        // value.
        const float d = SafeDivide(static_cast<float>(e - s), static_cast<float>(n));
        return Round(s + static_cast<double>(d) * i);
    };
    for (int i = 0; i <= n; ++i)
        steps[i] = {part(start.blue, end.blue, i), part(start.green, end.green, i), part(start.red, end.red, i)};
    return steps;
}

// Splits a Colour with the Get accessors into a Step.
Step ToStep(Colour c) { return {GetBlue(c), GetGreen(c), GetRed(c)}; }

}  // namespace

QPoint TextPosition(int alignment, int w, int h, int tw, int th)
{
    if (alignment < 1 || alignment > 9)
        return {0, 0};
    const int column = (alignment - 1) / 3;  // 0 left, 1 centre, 2 right
    const int row = (alignment - 1) % 3;     // 0 top, 1 middle, 2 bottom
    // The left column sits 1 pixel in, and the right column ends 3 pixels from the edge. For
    // example, w = 100 and tw = 40 give x = round(50 - 20 - 1) = 29 when centred and 57 when
    // right-aligned.
    const int x = column == 0 ? 1 : column == 1 ? Round(w / 2.0 - tw / 2.0 - 1) : Round(w - tw - 3.0);
    // The top row sits at 0 and the bottom row 1 pixel above the edge. A middle row with h = 20
    // and th = 14 gives round(10 - 7 - 1) = 2.
    const int y = row == 0 ? 0 : row == 1 ? Round(h / 2.0 - th / 2.0 - 1) : Round(h - th - 1.0);
    return {x, y};
}

QString DecimalText(double v)
{
    // NaN and infinities give an empty string.
    if (!std::isfinite(v))
        return {};
    char buf[64];
    // Scientific form with 14 decimals carries 15 significant digits, already rounded by snprintf;
    // the code below turns it back into plain notation.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));  // d.dddddddddddddde+XX
    const QString s = QString::fromLatin1(buf);
    const int e = s.indexOf(QLatin1Char('e'));
    // The decimal point is dropped, leaving the first digit followed by the 14 digits after the
    // point.
    QString digits = s.left(1) + s.mid(2, e - 2);
    const int exponent = s.mid(e + 1).toInt();
    // Trailing zeros are removed; for example, 1.25000000000000e+01 becomes the digits 125 with
    // exponent 1.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    // Zero, including -0.0 (made positive by fabs), returns "0" without a sign.
    if (digits == QLatin1String("0"))
        return QStringLiteral("0");
    // With digits 125: exponent 1 gives point 2 and "12.5", exponent -3 gives point -2 and
    // "0.00125", and exponent 4 gives point 5 and "12500".
    const int point = exponent + 1;  // digits before the decimal point
    QString out;
    if (point <= 0)
        out = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        out = digits + QString(point - digits.size(), QLatin1Char('0'));
    else
        out = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    // The sign is added back last because the digits were built from the absolute value.
    return v < 0 ? QLatin1Char('-') + out : out;
}

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {}

void ProgressBar::Changed(const QString& name)
{
    // Listeners are notified before the redraw.
    emit PropertyChanged(name);
    DrawBar();
}

void ProgressBar::SetValue(std::int32_t newValue)
{
    // Value is clamped to Min..Max; for example, with Min 0 and Max 100, a new value of 150 stores
    // 100. Before any Max is set, both bounds are 0.
    value_ = std::max(std::min(newValue, max_), min_);
    Changed(QStringLiteral("Value"));
}

void ProgressBar::SetMax(std::int32_t newValue)
{
    // Max is kept at 1 or more and above Min; for example, with Min 10, a new Max of 5 becomes 11.
    std::int32_t v = std::max(newValue, 1);
    if (v <= min_)
        v = min_ + 1;  // min_ < max_ always, so no overflow
    max_ = v;
    // Pulling Value down here emits a Value change before the Max change.
    if (value_ > max_)
        SetValue(max_);
    Changed(QStringLiteral("Max"));
}

void ProgressBar::SetMin(std::int32_t newValue)
{
    // Min is kept below Max and not below 0; for example, with Max 100, a new Min of 150 becomes
    // 99 and a new Min of -5 becomes 0.
    std::int32_t v = newValue >= max_ ? max_ - 1 : newValue;
    min_ = std::max(v, 0);
    if (value_ < min_)
        SetValue(min_);
    Changed(QStringLiteral("Min"));
}

void ProgressBar::SetRoundedValue(std::int32_t newValue)
{
    roundedValue_ = newValue;
    Changed(QStringLiteral("RoundedValue"));
}

void ProgressBar::SetEnabled(bool newValue)
{
    enabled_ = newValue;
    Changed(QStringLiteral("Enabled"));
}

void ProgressBar::SetTheme(std::int32_t newValue)
{
    // Values outside 1 to 10 leave the previous colours in place, as SetThemeColours shows.
    theme_ = newValue;
    Changed(QStringLiteral("Theme"));
}

void ProgressBar::SetTextStyle(std::int32_t newValue)
{
    // 1 shows Value, 2 the percentage, 3 Text; any other value shows no text.
    textStyle_ = newValue;
    Changed(QStringLiteral("TextStyle"));
}

void ProgressBar::SetOrientations(std::int32_t newValue)
{
    // 1 fills along the width and 2 along the height; any other value draws only background and
    // outline.
    orientations_ = newValue;
    Changed(QStringLiteral("Orientations"));
}

void ProgressBar::SetTextAlignment(std::int32_t newValue)
{
    // 1 to 9 are placed by TextPosition; any other value puts the text at (0, 0).
    textAlignment_ = newValue;
    Changed(QStringLiteral("TextAlignment"));
}

void ProgressBar::SetText(const QString& newValue)
{
    text_ = newValue;
    Changed(QStringLiteral("Text"));
}

void ProgressBar::SetTextEffectColor(Colour newValue)
{
    textEffectColor_ = newValue;
    Changed(QStringLiteral("TextEffectColor"));
}

void ProgressBar::SetTextEffect(std::int32_t newValue)
{
    // 1 to 5 select a drawing in PrintText; any other value draws no text.
    textEffect_ = newValue;
    Changed(QStringLiteral("TextEffect"));
}

void ProgressBar::SetTextForeColor(Colour newValue)
{
    textForeColor_ = newValue;
    Changed(QStringLiteral("TextForeColor"));
}

void ProgressBar::SetTextFont(const QFont& newValue)
{
    textFont_ = newValue;
    // The surface keeps its own copy with antialiasing turned off, which TextSize and DrawText
    // use.
    surface_.SetFont(newValue);
    Changed(QStringLiteral("TextFont"));
}

void ProgressBar::SetPBSCustomeColor1(Colour newValue)
{
    customColour1_ = newValue;
    Changed(QStringLiteral("PBSCustomeColor1"));
}

void ProgressBar::SetPBSCustomeColor2(Colour newValue)
{
    customColour2_ = newValue;
    Changed(QStringLiteral("PBSCustomeColor2"));
}

void ProgressBar::About()
{
    // Without a handler, About does nothing.
    if (aboutHandler_)
        aboutHandler_();
}

void ProgressBar::SetAboutHandler(std::function<void()> handler) { aboutHandler_ = std::move(handler); }

QFont ProgressBar::AmbientFont() const
{
    // The parent's font, or the application font when the control has no parent.
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void ProgressBar::InitProperties()
{
    // Max is set first so that Min 0 and Value 50 clamp against 100 rather than the initial 0,
    // which would otherwise force Value to 0.
    SetMax(100);
    SetMin(0);
    SetValue(50);
    SetRoundedValue(5);
    SetEnabled(true);
    SetTheme(1);
    SetTextForeColor(0);
    SetText(QStringLiteral("Q7MX ProgressBar"));
    SetTextAlignment(5);
    SetTextEffect(5);
    SetTextEffectColor(Rgb(255, 255, 255));
    SetTextStyle(3);
    SetOrientations(1);
    SetTextFont(AmbientFont());
}

void ProgressBar::ReadProperties(const PropertyBag& bag)
{
    // Max before Min before Value: each clamps against what is already set.
    // A value that cannot be read leaves its property as it is.
    if (auto v = bag.ReadInt(QStringLiteral("Max"), 100)) SetMax(*v);
    // A stored value that cannot be converted gives nullopt and skips the setter; a missing key
    // still calls the setter with the default shown.
    if (auto v = bag.ReadInt(QStringLiteral("Min"), 0)) SetMin(*v);
    if (auto v = bag.ReadInt(QStringLiteral("Value"), 50)) SetValue(*v);
    if (auto v = bag.ReadInt(QStringLiteral("RoundedValue"), 5)) SetRoundedValue(*v);
    if (auto v = bag.ReadBool(QStringLiteral("Enabled"), true)) SetEnabled(*v);
    if (auto v = bag.ReadInt(QStringLiteral("Theme"), 1)) SetTheme(*v);
    // Some defaults here differ from InitProperties: TextStyle 1 and TextEffect 1 against 3 and 5,
    // and a grey TextEffectColor.
    if (auto v = bag.ReadInt(QStringLiteral("TextStyle"), 1)) SetTextStyle(*v);
    if (auto v = bag.ReadInt(QStringLiteral("Orientations"), 1)) SetOrientations(*v);
    // A stored control without Text falls back to its DisplayName.
    if (auto v = bag.ReadText(QStringLiteral("Text"), displayName_)) SetText(*v);
    if (auto v = bag.ReadInt(QStringLiteral("TextEffectColor"), Rgb(200, 200, 200))) SetTextEffectColor(*v);
    if (auto v = bag.ReadInt(QStringLiteral("TextEffect"), 1)) SetTextEffect(*v);
    if (auto v = bag.ReadInt(QStringLiteral("TextAlignment"), 5)) SetTextAlignment(*v);
    if (auto v = bag.ReadFont(QStringLiteral("TextFont"), AmbientFont())) SetTextFont(*v);
    if (auto v = bag.ReadInt(QStringLiteral("TextForeColor"), 0)) SetTextForeColor(*v);
    if (auto v = bag.ReadInt(QStringLiteral("PBSCustomeColor2"), 0)) SetPBSCustomeColor2(*v);
    if (auto v = bag.ReadInt(QStringLiteral("PBSCustomeColor1"), 0)) SetPBSCustomeColor1(*v);
}

void ProgressBar::WriteProperties(PropertyBag& bag) const
{
    // Every key is written, defaults included, so an empty Text survives a reload.
    bag.Write(QStringLiteral("Orientations"), orientations_);
    bag.Write(QStringLiteral("Max"), max_);
    bag.Write(QStringLiteral("Min"), min_);
    bag.Write(QStringLiteral("Value"), value_);
    bag.Write(QStringLiteral("RoundedValue"), roundedValue_);
    bag.Write(QStringLiteral("Enabled"), enabled_);
    bag.Write(QStringLiteral("Theme"), theme_);
    bag.Write(QStringLiteral("TextStyle"), textStyle_);
    // Fonts are stored as QFont variants; ReadFont also accepts a QFont::toString string.
    bag.Write(QStringLiteral("TextFont"), textFont_);
    bag.Write(QStringLiteral("TextForeColor"), textForeColor_);
    bag.Write(QStringLiteral("TextAlignment"), textAlignment_);
    bag.Write(QStringLiteral("Text"), text_);
    bag.Write(QStringLiteral("TextEffectColor"), textEffectColor_);
    bag.Write(QStringLiteral("TextEffect"), textEffect_);
    bag.Write(QStringLiteral("PBSCustomeColor2"), customColour2_);
    bag.Write(QStringLiteral("PBSCustomeColor1"), customColour1_);
}

void ProgressBar::GradientTwoColour(Surface& surface, int direction, Colour startColor, Colour endColor,
                                    int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive bounds passed to Surface::GradientFill; direction 1 makes the
    // gradient vertical.
    if (direction == 0 || direction == 1)
        surface.GradientFill(left, top, right, bottom, startColor, endColor, direction == 1);
}

void ProgressBar::DrawGradientFourColour(Surface& surface, int left, int top, int width, int height,
                                         Colour topLeft, Colour topRight, Colour bottomLeft, Colour bottomRight)
{
    if (width < 1 || height < 0)
        throw std::invalid_argument("DrawGradientFourColour: bad size");
    // Each edge holds height + 1 colours, of which only indices 0 to height - 1 are used.
    const std::vector<Step> leftEdge = MakeGradient(height, ToStep(topLeft), ToStep(bottomLeft));
    const std::vector<Step> rightEdge = MakeGradient(height, ToStep(topRight), ToStep(bottomRight));
    // Rows and columns stop one step short of the bottom and right colours.
    for (int y = 0; y < height; ++y) {
        // Each row runs from its left-edge to its right-edge colour in width steps. For example,
        // width 2 from 0 to 10 gives 0, 5 and 10, and the pixels take 0 and 5. Rgb takes red first
        // while Step stores blue first.
        const std::vector<Step> row = MakeGradient(width, leftEdge[y], rightEdge[y]);
        for (int x = 0; x < width; ++x)
            surface.SetPixel(left + x, top + y, Rgb(row[x].red, row[x].green, row[x].blue));
    }
}

void ProgressBar::SetThemeColours()
{
    // Table rows start at 0, so theme 1 takes kThemes[0].
    if (theme_ >= 1 && theme_ <= 9) {
        colours_ = kThemes[theme_ - 1];
    } else if (theme_ == 10) {
        const Colour c1 = customColour1_, c2 = customColour2_;
        colours_ = {LightenColour(c2, 180), LightenColour(c2, 50), c2, LightenColour(c2, 80),
                    LightenColour(c1, 180), LightenColour(c1, 50), c1, LightenColour(c1, 80), c1};
    }
}

void ProgressBar::DrawBar()
{
    const int w = width(), h = height();
    surface_.Resize(w, h);
    // Resize has already reset the region to square corners; this sets the rounded one for the new
    // size.
    surface_.SetRoundRectRegion(roundedValue_);
    // For an empty region the mask is removed instead of set.
    if (surface_.Region().isEmpty())
        clearMask();
    else
        setMask(surface_.Region());

    // The percentage is of Max, not of the Min..Max span: Value 30 with Max 60 gives 50 even when
    // Min is 20.
    const double percent = max_ != 0 ? value_ * 100.0 / max_ : 0.0;  // Max is 0 only before any set
    // Fill length in pixels along the bar; for example, a width of 295 at 50 percent gives
    // round(147.5) = 148.
    const int fill = Round((orientations_ == 2 ? h : w) * percent / 100);

    SetThemeColours();
    // Greying overwrites colours_; themes 1 to 10 reload it from their source on the next draw.
    if (!enabled_)
        for (Colour& c : colours_)
            c = GreyColour(c);
    const Colour* k = colours_.data();

    const QColor bg = palette().color(backgroundRole());
    // Clear paints the background inside the rounded shape and leaves the corners transparent.
    surface_.Clear(Rgb(bg.red(), bg.green(), bg.blue()));

    if (orientations_ == 1) {
        // The track has two bands: the top half runs from T1 to T2 and the bottom half from T3 to
        // T4, each top to bottom. The fill repeats this with the F colours up to the fill width.
        const int half = Round(h / 2.0);
        GradientTwoColour(surface_, 1, k[T1], k[T2], 0, 0, w, half);
        GradientTwoColour(surface_, 1, k[T3], k[T4], 0, half, w, h);
        if (value_ >= 1) {
            // Nothing is filled while Value is below 1.
            GradientTwoColour(surface_, 1, k[F1], k[F2], 0, 0, fill, half);
            GradientTwoColour(surface_, 1, k[F3], k[F4], 0, half, fill, h);
        }
    } else if (orientations_ == 2) {
        // The vertical bar is split into left and right halves with gradients running left to
        // right, filled from the top down to fill.
        const int half = Round(w / 2.0);
        GradientTwoColour(surface_, 0, k[T1], k[T2], 0, 0, half, h);
        GradientTwoColour(surface_, 0, k[T3], k[T4], half, 0, w, h);
        if (value_ >= 1) {
            GradientTwoColour(surface_, 0, k[F1], k[F2], 0, 0, half, fill);
            GradientTwoColour(surface_, 0, k[F3], k[F4], half, 0, w, fill);
        }
    }

    // The outline is drawn after the fill so it sits on top, and it uses the same corner size as
    // the mask.
    surface_.RoundRectOutline(0, 0, w - 1, h - 1, roundedValue_, k[B]);

    switch (textStyle_) {
    case 1: PrintText(QString::number(value_), textAlignment_); break;
    // Example: Value 1 with Max 3 gives "33.3333333333333%".
    case 2: PrintText(DecimalText(percent) + QLatin1Char('%'), textAlignment_); break;
    case 3: PrintText(text_, textAlignment_); break;
    default: break;
    }
    // Schedules paintEvent, which copies the finished image.
    update();
}

void ProgressBar::PrintText(const QString& text, int alignment)
{
    // Disabled text uses grey versions of both colours.
    Colour fore = textForeColor_, effect = textEffectColor_;
    if (!enabled_) {
        fore = GreyColour(fore);
        effect = GreyColour(effect);
    }
    const auto size = surface_.TextSize(text);
    // No size means the image is null, from a zero-size widget, so there is nothing to draw on.
    if (!size)
        return;
    const QPoint p = TextPosition(alignment, surface_.Width(), surface_.Height(), size->width(), size->height());
    const int x = p.x(), y = p.y();
    constexpr Colour grey = Rgb(128, 128, 128);
    // Each effect draws its effect and grey layers first and the fore colour last, so the main
    // text stays on top.
    switch (textEffect_) {
    case 1:  // plain
        surface_.DrawText(x, y, text, fore);
        break;
    case 2:  // raised
        surface_.DrawText(x - 1, y - 1, text, effect);
        surface_.DrawText(x + 1, y + 1, text, grey);
        surface_.DrawText(x, y, text, fore);
        break;
    case 3:  // sunken
        surface_.DrawText(x + 1, y + 1, text, effect);
        surface_.DrawText(x - 1, y, text, grey);
        surface_.DrawText(x, y, text, fore);
        break;
    case 4:  // outlined
        surface_.DrawText(x + 1, y, text, effect);
        surface_.DrawText(x - 1, y, text, effect);
        surface_.DrawText(x, y - 1, text, effect);
        surface_.DrawText(x, y + 1, text, effect);
        surface_.DrawText(x, y, text, fore);
        break;
    case 5:  // shadowed
        surface_.DrawText(x + 1, y + 1, text, effect);
        surface_.DrawText(x, y, text, fore);
        break;
    default:
        break;
    }
}

// Every resize rebuilds the image at the new size.
void ProgressBar::resizeEvent(QResizeEvent*) { DrawBar(); }

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, surface_.Image());
}

}  // namespace pb
