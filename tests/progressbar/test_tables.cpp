// What the tables of the control's design give, value by value: the colours of every theme,
// the key of every saved property, the place of the text for every alignment.
#include "progressbar/ProgressBar.h"

#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

using namespace pb;

namespace {

// Both overloads print "(r,g,b)", so a pixel and a table entry compare as equal strings and a
// mismatch shows its channels.
std::string Str(QRgb p)
{
    return "(" + std::to_string(qRed(p)) + "," + std::to_string(qGreen(p)) + "," + std::to_string(qBlue(p)) + ")";
}

std::string Str(const int (&c)[3])
{
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

// nearbyint in the default rounding mode rounds halves to even, which is the rounding the bar's
// text positions follow.
int Round(double v)
{
    return int(std::nearbyint(v));
}

}  // namespace

TEST(ProgressBarThemes, EveryThemeDrawsItsNineColours)
{
    // T1 T2 T3 T4 F1 F2 F3 F4 B; theme 10 from bar colour (0,128,0) and track colour (10,20,30).
    const int themes[10][9][3] = {
        {{248, 246, 242}, {233, 227, 211}, {226, 215, 182}, {239, 233, 215}, {251, 244, 223}, {239, 213, 133}, {203, 166, 57}, {237, 224, 187}, {204, 168, 62}},
        {{247, 248, 242}, {231, 233, 211}, {222, 226, 182}, {237, 239, 215}, {249, 251, 223}, {230, 239, 133}, {190, 203, 57}, {233, 237, 187}, {192, 204, 62}},
        {{242, 248, 243}, {211, 233, 213}, {182, 226, 186}, {215, 239, 217}, {223, 251, 225}, {133, 239, 142}, {57, 203, 70}, {187, 237, 191}, {62, 204, 74}},
        {{242, 248, 247}, {211, 233, 231}, {182, 226, 222}, {215, 239, 237}, {223, 251, 249}, {133, 239, 230}, {57, 203, 190}, {187, 237, 233}, {62, 204, 192}},
        {{243, 242, 248}, {213, 211, 233}, {186, 182, 226}, {217, 215, 239}, {225, 223, 251}, {142, 133, 239}, {70, 57, 203}, {191, 187, 237}, {74, 62, 204}},
        {{248, 242, 247}, {233, 211, 231}, {226, 182, 222}, {239, 215, 237}, {251, 223, 249}, {239, 133, 230}, {203, 57, 190}, {237, 187, 233}, {204, 62, 192}},
        {{248, 242, 242}, {233, 211, 211}, {226, 182, 182}, {239, 215, 215}, {251, 223, 223}, {239, 133, 133}, {203, 57, 57}, {237, 187, 187}, {204, 62, 62}},
        {{250, 253, 254}, {228, 243, 252}, {199, 230, 249}, {237, 247, 253}, {225, 247, 255}, {67, 208, 255}, {63, 112, 233}, {63, 226, 246}, {23, 139, 211}},
        {{231, 243, 232}, {225, 219, 225}, {179, 189, 179}, {226, 238, 226}, {223, 251, 223}, {108, 255, 108}, {26, 228, 26}, {217, 244, 217}, {188, 184, 188}},
        {{190, 200, 210}, {60, 70, 80}, {10, 20, 30}, {90, 100, 110}, {180, 255, 180}, {50, 178, 50}, {0, 128, 0}, {80, 208, 80}, {0, 128, 0}},
    };
    // Bands of 1022 rows: a row next to either end of a band rounds to that end's colour
    // exactly (a step is below half a unit), and no end lies under the outline.
    ProgressBar bar;
    // 2044 rows give two bands of 1022 rows, and 20 columns split into fill and track at 50 of
    // 100.
    bar.resize(20, 2044);
    bar.ReadProperties(PropertyBag{});
    bar.SetTextStyle(0);
    bar.SetRoundedValue(0);
    bar.SetPBSCustomeColor1(Rgb(0, 128, 0));
    bar.SetPBSCustomeColor2(Rgb(10, 20, 30));  // 50 of 100: columns 0-9 filled, 10-19 track
    const int rows[4] = {1, 1021, 1022, 2042};   // first band's start and end, second band's
    for (int theme = 1; theme <= 10; ++theme) {
        bar.SetTheme(theme);
        const QImage& img = bar.Image();
        const auto& c = themes[theme - 1];
        for (int k = 0; k < 4; ++k) {
            // Column 15 is in the track and column 5 in the fill, so rows 1, 1021, 1022 and 2042
            // yield T1 to T4 and F1 to F4 of each theme.
            EXPECT_EQ(Str(img.pixel(15, rows[k])), Str(c[k])) << "theme " << theme << " T" << k + 1;
            EXPECT_EQ(Str(img.pixel(5, rows[k])), Str(c[4 + k])) << "theme " << theme << " F" << k + 1;
        }
        // Column 0 is outline on every row; row 1000 is simply a row away from both corners.
        EXPECT_EQ(Str(img.pixel(0, 1000)), Str(c[8])) << "theme " << theme << " B";
    }
}

// Each property is set away from its loading default, so a value read back can only have come from
// the bag.
TEST(ProgressBarSaving, EveryPropertyUnderItsKey)
{
    ProgressBar bar;
    bar.resize(177, 17);
    const QFont font(QStringLiteral("DejaVu Serif"), 14, QFont::Bold, true);
    bar.SetMax(7000);
    bar.SetMin(12);
    bar.SetValue(345);
    bar.SetRoundedValue(3);
    bar.SetEnabled(false);
    bar.SetTheme(10);
    bar.SetTextStyle(3);
    bar.SetOrientations(2);
    bar.SetTextAlignment(9);
    bar.SetText(QStringLiteral("abc"));
    bar.SetTextEffectColor(Rgb(1, 2, 3));
    bar.SetTextEffect(4);
    bar.SetTextForeColor(Rgb(200, 201, 202));
    bar.SetTextFont(font);
    bar.SetPBSCustomeColor1(Rgb(0, 128, 0));
    bar.SetPBSCustomeColor2(Rgb(9, 8, 7));

    PropertyBag bag;
    bar.WriteProperties(bag);
    EXPECT_EQ(bag.Count(), 16);
    // Integers and colours are stored under these exact key names as numbers. Enabled, Text and
    // TextFont are read below as bool, text and font.
    const std::pair<const char*, int> numbers[] = {
        {"Orientations", 2},      {"Max", 7000},     {"Min", 12},
        {"Value", 345},           {"RoundedValue", 3}, {"Theme", 10},
        {"TextStyle", 3},         {"TextForeColor", Rgb(200, 201, 202)}, {"TextAlignment", 9},
        {"TextEffectColor", Rgb(1, 2, 3)}, {"TextEffect", 4}, {"PBSCustomeColor2", Rgb(9, 8, 7)},
        {"PBSCustomeColor1", Rgb(0, 128, 0)},
    };
    for (const auto& [key, value] : numbers) {
        EXPECT_TRUE(bag.Contains(QLatin1String(key))) << key;
        EXPECT_EQ(bag.ReadInt(QLatin1String(key), -1), value) << key;
    }
    EXPECT_EQ(bag.ReadBool(QStringLiteral("Enabled"), true), false);
    EXPECT_EQ(bag.ReadText(QStringLiteral("Text"), {}), QStringLiteral("abc"));
    EXPECT_EQ(bag.ReadFont(QStringLiteral("TextFont"), QFont()), font);
}

// Builds the expected image by drawing the text with QPainter at positions worked out from font
// metrics, unantialiased, and requires an exact pixel match for every alignment.
TEST(ProgressBarText, PrintedAtItsPlaceForEachAlignment)
{
    constexpr int W = 120, H = 40;
    const QString text = QStringLiteral("Ag%");
    const QRgb red = qRgb(255, 0, 0);
    ProgressBar bar;
    bar.resize(W, H);
    bar.ReadProperties(PropertyBag{});
    bar.SetOrientations(3);
    bar.SetRoundedValue(0);
    bar.SetTextForeColor(Rgb(255, 0, 0));
    bar.SetTextFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    bar.SetText(text);
    bar.SetTextStyle(3);
    bar.SetTextEffect(0);
    const QImage base = bar.Image().copy();
    bar.SetTextEffect(1);

    QFont font = bar.TextFont();
    // Antialiasing is off here and in the painter below, so glyph edges are two-coloured and the
    // comparison can be exact.
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(font, &base);
    const double tw = fm.horizontalAdvance(text), th = fm.height();
    // At width 120 and height 40 the positions are left 1, right W - tw - 3, centre round(60 -
    // tw/2 - 1), top 0, bottom H - th - 1 and middle round(20 - th/2 - 1).
    const int left = 1, centre = Round(W / 2.0 - tw / 2 - 1), right = Round(W - tw - 3);
    const int top = 0, middle = Round(H / 2.0 - th / 2 - 1), bottom = Round(H - th - 1);
    // Alignments 0 and 10 fall outside 1 to 9 and print at the origin.
    const QPoint places[11] = {{0, 0},           {left, top},      {left, middle},   {left, bottom},
                               {centre, top},    {centre, middle}, {centre, bottom}, {right, top},
                               {right, middle},  {right, bottom},  {0, 0}};
    for (int a = 0; a <= 10; ++a) {
        QImage expected = base;
        QPainter p(&expected);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(QColor(red));
        // drawText places the baseline at the given y, so the ascent is added to the top of the
        // text box.
        p.drawText(places[a].x(), places[a].y() + fm.ascent(), text);
        p.end();
        bar.SetTextAlignment(a);
        EXPECT_TRUE(bar.Image() == expected) << "alignment " << a << " not at " << places[a].x() << "," << places[a].y();
    }
}
