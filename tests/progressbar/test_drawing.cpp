/*
 * Checks the pixels ProgressBar draws into Image(): the rounded outline and its mask, the two
 * colour bands of fill and track, the fill width, grey when disabled, theme colours, orientations,
 * and where and how text is printed. The fixtures BackupBar and TextBar each build a bar, call
 * ReadProperties with an empty PropertyBag to take the loading defaults, and then tests change one
 * property at a time and read pixels back through At and AlphaAt. Colours are compared as
 * "(r,g,b)" strings, so a failure prints channels. The free helpers LightenColour, GreyColour,
 * DecimalText, TextPosition and DrawGradientFourColour are also tested directly, with worked
 * numbers.
 */
#include "progressbar/ProgressBar.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <set>
#include <stdexcept>

using namespace pb;

namespace {

// Theme 1 colours that show on the bar unblended: the outline, and the fill and track colours
// where the second band starts; other sizes and orientations reuse them because a band's first row
// or column is drawn in exactly that colour.
constexpr Colour kB1 = Rgb(204, 168, 62);    // theme 1 outline
constexpr Colour kF3 = Rgb(203, 166, 57);    // theme 1 fill, lower band start
constexpr Colour kT3 = Rgb(226, 215, 182);   // theme 1 track, lower band start

// Drops alpha, so a transparent corner pixel still compares by colour alone; use AlphaAt to check
// whether a pixel is covered.
Colour At(const QImage& img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return Rgb(qRed(p), qGreen(p), qBlue(p));
}

int AlphaAt(const QImage& img, int x, int y) { return qAlpha(img.pixel(x, y)); }

// Packs the channels into text so that EXPECT_EQ on a mismatch prints (r,g,b) rather than one
// packed integer.
std::string Str(Colour c)
{
    return "(" + std::to_string(GetRed(c)) + "," + std::to_string(GetGreen(c)) + "," + std::to_string(GetBlue(c)) + ")";
}

// x and y are evaluated twice, once for the pixel and once for the message, so pass plain values
// without side effects.
#define EXPECT_COLOUR(img, x, y, c) EXPECT_EQ(Str(At(img, x, y)), Str(c)) << "at (" << (x) << "," << (y) << ")"

// The backup window's bar: 177 x 17, stored design with every default, no text.
struct BackupBar : ::testing::Test {
    ProgressBar bar;
    // SetTextStyle(0) comes after ReadProperties because loading sets TextStyle 1, which prints
    // the value; with no text, only the bar's own pixels are checked.
    void SetUp() override
    {
        bar.resize(177, 17);
        // ReadProperties takes the display name as Text when the bag has no Text key, so the name
        // must be set before loading.
        bar.SetDisplayName(QStringLiteral("ProgressBar1"));
        bar.ReadProperties(PropertyBag{});
        bar.SetTextStyle(0);
    }
    // Tests that keep a render across a later setter call copy() on it first.
    const QImage& img() const { return bar.Image(); }
};

}  // namespace

TEST_F(BackupBar, FillBandsAndOutline)
{
    ASSERT_EQ(img().size(), QSize(177, 17));
    // Corner pixels lie outside the rounded region.
    for (QPoint p : {QPoint(0, 0), QPoint(176, 0), QPoint(0, 16), QPoint(176, 16)}) {
        EXPECT_EQ(AlphaAt(img(), p.x(), p.y()), 0);
        EXPECT_FALSE(bar.mask().contains(p));
    }
    // With RoundedValue 5, only the single corner pixel is cut from the top row: (1,0) is already
    // inside the mask and drawn as outline.
    EXPECT_TRUE(bar.mask().contains(QPoint(1, 0)));
    // Outline on the outermost pixels.
    for (QPoint p : {QPoint(1, 0), QPoint(88, 0), QPoint(88, 16), QPoint(0, 8), QPoint(176, 8), QPoint(0, 1)})
        EXPECT_COLOUR(img(), p.x(), p.y(), kB1);
    // 50 of 100 on 177 pixels: fill round(88.5) = 88 columns.
    EXPECT_COLOUR(img(), 87, 8, kF3);
    // Fill ends at column 87, so column 88 is the first track column on the middle row.
    EXPECT_COLOUR(img(), 88, 8, kT3);
    // Bands split at round(8.5) = 8: rows 0-7 and 8-16; colours step by row, halves to even.
    EXPECT_COLOUR(img(), 40, 1, Rgb(250, 240, 212));
    EXPECT_COLOUR(img(), 40, 7, Rgb(240, 217, 144));
    EXPECT_COLOUR(img(), 40, 8, kF3);
    // In the lower band, rows 8 to 16, row 15 lies 7/9 of the way from F3 to F4: red is 203 + 7/9
    // * 34 = 229.4, so 229.
    EXPECT_COLOUR(img(), 40, 15, Rgb(229, 211, 158));
    // The track follows the same steps: on row 7 red is 248 - 7/8 * 15 = 234.875, so 235.
    EXPECT_COLOUR(img(), 120, 7, Rgb(235, 229, 215));
    EXPECT_COLOUR(img(), 120, 8, kT3);
}

// Fill columns are round(177 * Value / Max), with Min never subtracted: 1 of 100 gives 1.77, so 2;
// 20 of 100 gives 35.4, so 35; 1 of 3 gives 59.
TEST_F(BackupBar, FillWidthFollowsValueOverMax)
{
    struct Case {
        int min, max, value, fill;
    };
    const Case cases[] = {
        {0, 100, 0, 0},     // track only
        {0, 100, 1, 2},     // 1.77
        {20, 100, 20, 35},  // Min plays no part: 20 percent
        {0, 3, 1, 59},
        {0, 100, 100, 177},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " value " << c.value);
        // Min goes to 0 before Max is set and back after it, so each case's range is reached
        // without SetMax or SetMin clamping against the previous case's limits.
        bar.SetMin(0);
        bar.SetMax(c.max);
        bar.SetMin(c.min);
        bar.SetValue(c.value);
        ASSERT_EQ(bar.Max(), c.max);
        // An empty bar has no fill column to check, and a full one is checked at column 175
        // because column 176 is outline.
        if (c.fill == 0) {
            EXPECT_COLOUR(img(), 1, 8, kT3);
        } else if (c.fill == 177) {
            EXPECT_COLOUR(img(), 175, 8, kF3);
        } else {
            EXPECT_COLOUR(img(), c.fill - 1, 8, kF3);
            EXPECT_COLOUR(img(), c.fill, 8, kT3);
        }
    }
}

TEST_F(BackupBar, DisabledDrawsEveryColourGrey)
{
    // Disabled, every colour passes through GreyColour, the mean of its channels: the outline
    // gives (204 + 168 + 62) / 3, the fill gives 426 / 3 = 142, and the track gives 623 / 3 =
    // 207.67, so 208.
    bar.SetEnabled(false);
    EXPECT_COLOUR(img(), 88, 0, Rgb(145, 145, 145));  // 144.67
    EXPECT_COLOUR(img(), 40, 8, Rgb(142, 142, 142));
    EXPECT_COLOUR(img(), 120, 8, Rgb(208, 208, 208));
    // Turning the bar back on redraws the theme colours, so the grey is not stored over them.
    bar.SetEnabled(true);
    EXPECT_COLOUR(img(), 88, 0, kB1);
}

TEST_F(BackupBar, ThemeTenUsesTheCustomColours)
{
    bar.SetPBSCustomeColor1(Rgb(0, 128, 0));
    bar.SetPBSCustomeColor2(Rgb(10, 20, 30));
    // Theme 10 builds its nine colours from the two custom colours: the outline and F3 are colour
    // 1 and the track's T3 is colour 2, with the other stops lightened from them by the amounts
    // tested in LightenAndGrey.
    bar.SetTheme(10);
    EXPECT_COLOUR(img(), 88, 0, Rgb(0, 128, 0));    // outline is colour 1
    EXPECT_COLOUR(img(), 40, 8, Rgb(0, 128, 0));
    EXPECT_COLOUR(img(), 40, 7, Rgb(66, 188, 66));  // 7/8 from (180,255,180) to (50,178,50)
    EXPECT_COLOUR(img(), 120, 8, Rgb(10, 20, 30));
    EXPECT_COLOUR(img(), 120, 7, Rgb(76, 86, 96));  // 7/8 from (190,200,210) to (60,70,80)
}

TEST(ProgressBarColours, LightenAndGrey)
{
    const Colour green = Rgb(0, 128, 0);
    // LightenColour adds the amount to every channel and caps at 255: green 128 + 180 caps to 255,
    // and 128 + 50 gives 178.
    EXPECT_EQ(LightenColour(green, 180), Rgb(180, 255, 180));
    EXPECT_EQ(LightenColour(green, 50), Rgb(50, 178, 50));
    EXPECT_EQ(LightenColour(green, 80), Rgb(80, 208, 80));
    // White is a fixed point of GreyColour, since the mean of 255, 255 and 255 is 255.
    EXPECT_EQ(GreyColour(kB1), Rgb(145, 145, 145));
    EXPECT_EQ(GreyColour(Rgb(255, 255, 255)), Rgb(255, 255, 255));
}

TEST_F(BackupBar, ThemeOutsideOneToTenKeepsTheLastColours)
{
    bar.SetTheme(3);
    // copy() detaches this render, which later SetTheme calls are compared against.
    const QImage three = img().copy();
    EXPECT_COLOUR(three, 88, 0, Rgb(62, 204, 74));
    // Themes 12, 0 and 11 change nothing, so the colours of the last valid theme, 3, stay in use.
    for (int theme : {12, 0, 11}) {
        bar.SetTheme(theme);
        EXPECT_EQ(img(), three) << "theme " << theme;
    }
    // Before any valid theme every colour is black.
    ProgressBar fresh;
    // This bar never calls InitProperties or ReadProperties, so no theme has been applied and the
    // outline and fill are drawn black.
    fresh.resize(177, 17);
    fresh.SetOrientations(1);
    EXPECT_COLOUR(fresh.Image(), 88, 0, Rgb(0, 0, 0));
    EXPECT_COLOUR(fresh.Image(), 40, 8, Rgb(0, 0, 0));
}

TEST_F(BackupBar, OtherOrientationsDrawNoBands)
{
    // Orientations 3 draws no bands: fill and track both show the palette background, and only the
    // outline is drawn.
    bar.SetOrientations(3);
    const QColor bg = bar.palette().color(bar.backgroundRole());
    EXPECT_COLOUR(img(), 40, 8, Rgb(bg.red(), bg.green(), bg.blue()));
    EXPECT_COLOUR(img(), 120, 8, Rgb(bg.red(), bg.green(), bg.blue()));
    EXPECT_COLOUR(img(), 88, 0, kB1);
}

TEST_F(BackupBar, SquareCorners)
{
    // RoundedValue 0 gives square corners: corner pixels are opaque outline and lie inside the
    // mask.
    bar.SetRoundedValue(0);
    EXPECT_EQ(AlphaAt(img(), 0, 0), 255);
    EXPECT_COLOUR(img(), 0, 0, kB1);
    EXPECT_COLOUR(img(), 176, 16, kB1);
    EXPECT_TRUE(bar.mask().contains(QPoint(176, 16)));
}

// Orientations 2 turns the bar vertical: the fill covers round(50 * 50 / 100) = 25 rows from the
// top, and the bands split by column rather than by row.
TEST(ProgressBarDrawing, VerticalBarFillsFromTheTop)
{
    ProgressBar bar;
    bar.resize(20, 50);
    bar.ReadProperties(PropertyBag{});
    bar.SetTextStyle(0);
    bar.SetRoundedValue(0);
    bar.SetOrientations(2);
    const QImage& img = bar.Image();
    // fill round(25) rows; bands split at column 10, colour changing left to right.
    EXPECT_COLOUR(img, 10, 24, kF3);
    EXPECT_COLOUR(img, 10, 25, kT3);
    // Column 9 is 9/10 of the way across the left band: red is 251 - 9/10 * 12 = 240.2, so 240.
    EXPECT_COLOUR(img, 9, 24, Rgb(240, 216, 142));   // 9/10 from F1 to F2
    // Column 5 of a 10-column band is exactly half: red 248 - 7.5 = 240.5 and green 246 - 9.5 =
    // 236.5 both round half to even, down.
    EXPECT_COLOUR(img, 5, 30, Rgb(240, 236, 226));   // halfway from T1 to T2
}

TEST(ProgressBarDrawing, NothingToDrawOnAnEmptySurfaceOrWithoutMax)
{
    // A 0 x 0 bar yields a null image after InitProperties.
    ProgressBar empty;
    empty.resize(0, 0);
    empty.InitProperties();
    EXPECT_TRUE(empty.Image().isNull());

    // A bar drawn before its properties are set: Max 0, no fill, 0 percent.
    auto zero = [](int style, const QString& text) {
        // Each call makes a fresh bar with Max 0, so the percentage is 0 and no fill is drawn.
        // TextEffect 1 prints the text plainly.
        auto bar = std::make_unique<ProgressBar>();
        bar->resize(60, 20);
        bar->SetTextEffect(1);
        bar->SetText(text);
        bar->SetTextStyle(style);
        return bar->Image().copy();
    };
    // Style 2 prints the percentage, which with Max 0 draws the same pixels as the literal text
    // "0%" in style 3.
    EXPECT_EQ(zero(2, {}), zero(3, QStringLiteral("0%")));
    // Style 0 prints nothing, so it must differ from the render that prints "0%".
    EXPECT_NE(zero(3, QStringLiteral("0%")), zero(0, {}));
}

// DecimalText keeps at most 15 significant digits and drops trailing zeros and a bare point. A
// large value is padded with zeros rather than written with an exponent.
TEST(ProgressBarText, DecimalText)
{
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {50, "50"},
        {100.0 / 3, "33.3333333333333"},
        {200.0 / 3, "66.6666666666667"},
        {0, "0"},
        {12.5, "12.5"},
        {100, "100"},
        {100.0 / 2147483647, "0.000000046566128752458"},
        {123456789012345678.0, "123456789012346000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimalText(c.v).toStdString(), c.text) << c.v;
}

TEST(ProgressBarText, PositionForEachAlignment)
{
    // 177 x 17 bar, text 14 x 12: centre x 80.5 and middle y 1.5 round to even.
    struct Case {
        int alignment, x, y;
    };
    // Alignments 1 to 3 are left (x 1), 4 to 6 centre and 7 to 9 right (177 - 14 - 3 = 160);
    // within each, top is y 0, middle 2 and bottom 17 - 12 - 1 = 4. Alignments 0 and 10 fall back
    // to the origin.
    const Case cases[] = {
        {1, 1, 0}, {2, 1, 2}, {3, 1, 4}, {4, 80, 0}, {5, 80, 2},
        {6, 80, 4}, {7, 160, 0}, {8, 160, 2}, {9, 160, 4}, {0, 0, 0}, {10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextPosition(c.alignment, 177, 17, 14, 12), QPoint(c.x, c.y)) << "alignment " << c.alignment;
}

namespace {

// A bar with a plain background so that text pixels stand out.
struct TextBar : ::testing::Test {
    // The text colours are pure primaries, so every glyph pixel differs from the background.
    static constexpr Colour kFore = Rgb(255, 0, 0);
    static constexpr Colour kEffect = Rgb(0, 255, 255);
    ProgressBar bar;
    // Orientations 3 and square corners leave a plain background, TextStyle 3 prints Text as
    // given, and a fixed font keeps glyph shapes the same whatever the system default is.
    void SetUp() override
    {
        bar.resize(120, 40);
        bar.ReadProperties(PropertyBag{});
        bar.SetOrientations(3);
        bar.SetRoundedValue(0);
        bar.SetTextForeColor(kFore);
        bar.SetTextEffectColor(kEffect);
        bar.SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        bar.SetText(QStringLiteral("Ag%"));
        bar.SetTextStyle(3);
    }
    QImage Render(int effect)
    {
        // Each render sets the effect first; the copy keeps the result apart from later setter
        // calls.
        bar.SetTextEffect(effect);
        return bar.Image().copy();
    }
    // The pixels the plain text covers.
    std::vector<QPoint> Glyphs(const QImage& base)
    {
        // Effect 1 prints the text once in the fore colour at no offset, so the pixels that differ
        // from base, the text-free render, are the glyphs. TextEffect is left at 1 afterwards.
        const QImage plain = Render(1);
        std::vector<QPoint> pts;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != base.pixel(x, y))
                    pts.emplace_back(x, y);
        return pts;
    }
};

}  // namespace

TEST_F(TextBar, TextStylesPickWhatIsPrinted)
{
    // Effect 1 prints one plain copy, so renders compare by what is printed alone.
    bar.SetTextEffect(1);
    // TextStyle is set last, after Max, Value and Text, so the render reflects all of them.
    auto render = [&](int style, int value, int max, const QString& text) {
        bar.SetMax(max);
        bar.SetValue(value);
        bar.SetText(text);
        bar.SetTextStyle(style);
        return bar.Image().copy();
    };
    // Style 1 prints the value and style 2 the DecimalText percentage plus "%"; each is checked
    // against style 3 printing the expected string literally.
    EXPECT_EQ(render(1, 50, 100, "x"), render(3, 50, 100, "50"));
    EXPECT_EQ(render(2, 50, 100, "x"), render(3, 50, 100, "50%"));
    EXPECT_EQ(render(2, 1, 3, "x"), render(3, 1, 3, "33.3333333333333%"));
    EXPECT_EQ(render(2, 2, 3, "x"), render(3, 2, 3, "66.6666666666667%"));
    // Style 0 prints nothing, so it matches an empty Text. The NE check below shows that an empty
    // Text really differs from a printed one.
    EXPECT_EQ(render(0, 50, 100, "x"), render(3, 50, 100, ""));
    EXPECT_NE(render(3, 50, 100, "50"), render(3, 50, 100, ""));
}

TEST_F(TextBar, EffectsPrintTheTextAtTheirOffsets)
{
    enum Ink { Fore, Effect, Grey };
    struct Print {
        Ink ink;
        int dx, dy;
    };
    struct Case {
        int effect;
        std::vector<Print> prints;
    };
    // Each effect is a list of copies of the plain glyph mask painted in order, each over the
    // last: effect 2 puts the effect colour one pixel up-left, grey one down-right, then the fore
    // colour on top. Effects 0 and 6 print nothing.
    const Case cases[] = {
        {1, {{Fore, 0, 0}}},
        {2, {{Effect, -1, -1}, {Grey, 1, 1}, {Fore, 0, 0}}},
        {3, {{Effect, 1, 1}, {Grey, -1, 0}, {Fore, 0, 0}}},
        {4, {{Effect, 1, 0}, {Effect, -1, 0}, {Effect, 0, -1}, {Effect, 0, 1}, {Fore, 0, 0}}},
        {5, {{Effect, 1, 1}, {Fore, 0, 0}}},
        {0, {}},
        {6, {}},
    };
    for (bool enabled : {true, false}) {
        bar.SetEnabled(enabled);
        // Disabled, the fore and effect colours go through GreyColour; the 128 shadow is grey
        // already, so it is the same in both states.
        const Colour ink[] = {enabled ? kFore : GreyColour(kFore), enabled ? kEffect : GreyColour(kEffect),
                              Rgb(128, 128, 128)};
        // Base and glyph set are taken again in each state, so that the expected image starts from
        // the same background as the render.
        const QImage base = Render(0);
        const std::vector<QPoint> glyphs = Glyphs(base);
        // More than 20 glyph pixels are required, so that a font drawing nothing cannot let every
        // case pass on an unchanged image.
        ASSERT_GT(glyphs.size(), 20u);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "effect " << c.effect << (enabled ? "" : " disabled"));
            QImage expected = base;
            // Glyph pixels are shifted by the print's offset and painted in its ink, building the
            // image the effect must produce.
            for (const Print& p : c.prints)
                for (QPoint g : glyphs)
                    expected.setPixel(g.x() + p.dx, g.y() + p.dy,
                                      qRgb(GetRed(ink[p.ink]), GetGreen(ink[p.ink]), GetBlue(ink[p.ink])));
            EXPECT_EQ(Render(c.effect), expected);
        }
    }
}

TEST_F(TextBar, AlignmentsMoveTheTextAsPlaced)
{
    // A 1 x 1 surface with the bar's font is enough to measure the text for TextPosition.
    Surface measure;
    measure.Resize(1, 1);
    measure.SetFont(bar.TextFont());
    const QSize size = *measure.TextSize(bar.Text());
    bar.SetTextEffect(1);
    bar.SetTextAlignment(0);
    const QImage base = Render(0);
    auto glyphsAt = [&](int alignment) {
        bar.SetTextAlignment(alignment);
        std::set<std::pair<int, int>> pts;
        for (QPoint g : Glyphs(base))
            pts.insert({g.x(), g.y()});
        return pts;
    };
    // Alignment 1's glyphs are the reference; every other alignment must be the same set moved by
    // the difference in TextPosition. This tests relative placement, not the exact font metrics.
    const auto first = glyphsAt(1);
    ASSERT_FALSE(first.empty());
    const QPoint origin = TextPosition(1, 120, 40, size.width(), size.height());
    for (int a = 0; a <= 10; ++a) {
        // For alignments 0 and 10, TextPosition gives the origin, so the expected shift is back to
        // (0,0).
        const QPoint d = TextPosition(a, 120, 40, size.width(), size.height()) - origin;
        std::set<std::pair<int, int>> shifted;
        for (auto [x, y] : first)
            shifted.insert({x + d.x(), y + d.y()});
        EXPECT_EQ(glyphsAt(a), shifted) << "alignment " << a;
    }
}

TEST(ProgressBarGradients, FourColourStopsShortOfTheFarCorners)
{
    Surface s;
    s.Resize(4, 3);
    s.Clear(Rgb(1, 1, 1));
    // The blend steps by x/w across and y/h down, so the last column and row stop short of the far
    // colours: column 3 has red 200 * 3/4 = 150, and row 2 has blue 90 * 2/3 = 60.
    ProgressBar::DrawGradientFourColour(s, 0, 0, 4, 3, Rgb(0, 0, 0), Rgb(200, 0, 0), Rgb(0, 0, 90), Rgb(200, 0, 90));
    EXPECT_COLOUR(s.Image(), 0, 0, Rgb(0, 0, 0));
    // At (1,1) the steps are 1/4 and 1/3, giving red 50 and blue 30.
    EXPECT_COLOUR(s.Image(), 3, 0, Rgb(150, 0, 0));
    EXPECT_COLOUR(s.Image(), 1, 1, Rgb(50, 0, 30));
    EXPECT_COLOUR(s.Image(), 3, 2, Rgb(150, 0, 60));

    // 2.5 rounds to 2; a height of 0 draws nothing.
    ProgressBar::DrawGradientFourColour(s, 0, 0, 2, 1, Rgb(0, 0, 0), Rgb(5, 0, 0), Rgb(0, 0, 0), Rgb(5, 0, 0));
    EXPECT_COLOUR(s.Image(), 1, 0, Rgb(2, 0, 0));
    const QImage before = s.Image().copy();
    // Height 0 leaves the surface unchanged, yet width 0 or a negative height throws
    // std::invalid_argument.
    ProgressBar::DrawGradientFourColour(s, 0, 0, 4, 0, 0, 0, 0, 0);
    EXPECT_EQ(s.Image(), before);

    EXPECT_THROW(ProgressBar::DrawGradientFourColour(s, 0, 0, 0, 3, 0, 0, 0, 0), std::invalid_argument);
    EXPECT_THROW(ProgressBar::DrawGradientFourColour(s, 0, 0, 4, -1, 0, 0, 0, 0), std::invalid_argument);
}

TEST(ProgressBarDrawing, AllThemesSideBySide)
{
    constexpr int kW = 177, kH = 17, kGap = 6;
    // The sheet holds two columns of bars, enabled and disabled, with one row per theme and a gap
    // around each.
    QImage sheet(2 * kW + 3 * kGap, 10 * (kH + kGap) + kGap, QImage::Format_ARGB32);
    sheet.fill(QColor(236, 233, 216));
    QPainter p(&sheet);
    std::set<qint64> enabledLooks;
    for (int theme = 1; theme <= 10; ++theme) {
        for (bool enabled : {true, false}) {
            ProgressBar bar;
            bar.resize(kW, kH);
            bar.InitProperties();
            bar.SetPBSCustomeColor1(Rgb(0, 128, 0));
            bar.SetPBSCustomeColor2(Rgb(40, 40, 40));
            bar.SetTheme(theme);
            // Value rises with the theme, so each row also shows a different fill width and
            // percentage text.
            bar.SetValue(theme * 10);
            bar.SetTextStyle(2);
            bar.SetEnabled(enabled);
            // Enabled bars go in the left column and disabled ones in the right.
            p.drawImage(kGap + (enabled ? 0 : kW + kGap), kGap + (theme - 1) * (kH + kGap), bar.Image());
            // Pixel (5,12) is in the filled lower band for every value from 10 to 100, so the ten
            // enabled themes must give ten distinct colours there.
            if (enabled)
                enabledLooks.insert(bar.Image().pixel(5, 12));
        }
    }
    // The painter is ended before saving, so all drawing is in the sheet.
    p.end();
    EXPECT_EQ(enabledLooks.size(), 10u);
    EXPECT_TRUE(sheet.save(QStringLiteral(PB_OUTPUT_DIR "/all_themes.png")));
}
