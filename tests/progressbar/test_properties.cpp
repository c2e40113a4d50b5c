/*
 * Checks ProgressBar's properties: how SetMin, SetMax and SetValue clamp one another and in what
 * order they emit PropertyChanged, that the other setters store any value, the defaults
 * InitProperties and ReadProperties give, how ReadProperties parses a PropertyBag, and how
 * WriteProperties round-trips it. Spy connects to PropertyChanged and records each name together
 * with the limits at that moment, so tests can assert both the order of notifications and that
 * Value changes after the new limit is stored. MakeBar builds any starting Limits and checks that
 * they were reached.
 */
#include "progressbar/ProgressBar.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <climits>
#include <functional>
#include <memory>

using namespace pb;

namespace {

// Compared as a whole through the defaulted ==, and printed by the operator<< below when a check
// fails.
struct Limits {
    int min, max, value;
    bool operator==(const Limits&) const = default;
};

Limits LimitsOf(const ProgressBar& b) { return {b.Min(), b.Max(), b.Value()}; }

std::unique_ptr<ProgressBar> MakeBar(Limits l)
{
    auto bar = std::make_unique<ProgressBar>();
    bar->resize(177, 17);
    // Max is set first because SetMin holds Min to at most Max - 1; a bar before loading has Max
    // 0.
    bar->SetMax(l.max);
    bar->SetMin(l.min);
    bar->SetValue(l.value);
    // Checks that the start state was reached unclamped, so a case's result depends only on its
    // own call.
    EXPECT_EQ(LimitsOf(*bar), l);
    return bar;
}

// Each notification with the limits as they stood when it was sent.
struct Spy {
    QStringList names;
    std::vector<Limits> at;
    explicit Spy(ProgressBar& bar)
    {
        // The limits are read inside the slot, so each entry is the state when that signal fired.
        // The slot captures bar by reference, so the bar must outlive the Spy's use.
        QObject::connect(&bar, &ProgressBar::PropertyChanged, [this, &bar](const QString& name) {
            names << name;
            at.push_back(LimitsOf(bar));
        });
    }
};

std::ostream& operator<<(std::ostream& os, const Limits& l)
{
    return os << "{min " << l.min << ", max " << l.max << ", value " << l.value << "}";
}

}  // namespace

// Value is kept within Min..Max; Max is raised to at least 1 and to Min + 1; Min is raised to at
// least 0 and lowered to Max - 1. The limit's name is always notified, even when unchanged, while
// Value is notified first and only when it moves.
TEST(ProgressBarLimits, ClampAndNotifyInOrder)
{
    enum Op { SetValue, SetMax, SetMin };
    struct Case {
        const char* what;
        Limits start;
        Op op;
        int arg;
        Limits end;
        QStringList notified;  // every notification is sent with the final limits
    };
    // INT_MAX cases show the limits are worked out without overflow: Min INT_MAX against Max
    // INT_MAX becomes INT_MAX - 1, and Max INT_MIN against Min INT_MAX - 1 stays at INT_MAX.
    const Case cases[] = {
        {"value above max", {0, 100, 50}, SetValue, 150, {0, 100, 100}, {"Value"}},
        {"value below min", {0, 100, 50}, SetValue, -5, {0, 100, 0}, {"Value"}},
        {"value below a raised min", {10, 20, 15}, SetValue, 5, {10, 20, 10}, {"Value"}},
        {"max below min lowers value", {10, 20, 15}, SetMax, 5, {10, 11, 11}, {"Value", "Max"}},
        {"max 0 becomes 1", {0, 100, 50}, SetMax, 0, {0, 1, 1}, {"Value", "Max"}},
        {"negative max becomes 1", {0, 100, 0}, SetMax, -7, {0, 1, 0}, {"Max"}},
        {"max above value leaves it", {10, 20, 15}, SetMax, 30, {10, 30, 15}, {"Max"}},
        {"min at max raises value", {0, 100, 30}, SetMin, 100, {99, 100, 99}, {"Value", "Min"}},
        {"negative min becomes 0", {0, 100, 30}, SetMin, -3, {0, 100, 30}, {"Min"}},
        {"min with max 1", {0, 1, 0}, SetMin, 1, {0, 1, 0}, {"Min"}},
        {"huge min with max 1", {0, 1, 1}, SetMin, INT_MAX, {0, 1, 1}, {"Min"}},
        {"min near the top of the range", {0, INT_MAX, 5}, SetMin, INT_MAX, {INT_MAX - 1, INT_MAX, INT_MAX - 1},
         {"Value", "Min"}},
        {"max far below a min near the top", {INT_MAX - 1, INT_MAX, INT_MAX}, SetMax, INT_MIN,
         {INT_MAX - 1, INT_MAX, INT_MAX}, {"Max"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bar = MakeBar(c.start);
        // The spy connects after MakeBar, so only the one call under test is recorded.
        Spy spy(*bar);
        switch (c.op) {
        case SetValue: bar->SetValue(c.arg); break;
        case SetMax: bar->SetMax(c.arg); break;
        case SetMin: bar->SetMin(c.arg); break;
        }
        EXPECT_EQ(LimitsOf(*bar), c.end);
        EXPECT_EQ(spy.names, c.notified);
        // The clamped Value is set only after the new limit is stored.
        for (const Limits& l : spy.at)
            EXPECT_EQ(l, c.end);
    }
}

// Other setters do no range checks: theme 11, a negative TextStyle or a colour beyond 24 bits is
// stored as given, and each emits one PropertyChanged with its own name.
TEST(ProgressBarProperties, OtherPropertiesStoreAnyValueAndNotifyTheirName)
{
    struct Case {
        QString name;
        std::function<void(ProgressBar&)> set;
        std::function<bool(const ProgressBar&)> stored;
    };
    const QFont serif(QStringLiteral("DejaVu Serif"), 13);
    const Case cases[] = {
        {"RoundedValue", [](ProgressBar& b) { b.SetRoundedValue(-3); }, [](auto& b) { return b.RoundedValue() == -3; }},
        {"Enabled", [](ProgressBar& b) { b.SetEnabled(true); }, [](auto& b) { return b.Enabled(); }},
        {"Theme", [](ProgressBar& b) { b.SetTheme(11); }, [](auto& b) { return b.Theme() == 11; }},
        {"TextStyle", [](ProgressBar& b) { b.SetTextStyle(-4); }, [](auto& b) { return b.TextStyle() == -4; }},
        {"Orientations", [](ProgressBar& b) { b.SetOrientations(7); }, [](auto& b) { return b.Orientations() == 7; }},
        {"TextAlignment", [](ProgressBar& b) { b.SetTextAlignment(10); }, [](auto& b) { return b.TextAlignment() == 10; }},
        {"Text", [](ProgressBar& b) { b.SetText("abc"); }, [](auto& b) { return b.Text() == "abc"; }},
        {"TextEffectColor", [](ProgressBar& b) { b.SetTextEffectColor(INT_MIN); },
         [](auto& b) { return b.TextEffectColor() == INT_MIN; }},
        {"TextEffect", [](ProgressBar& b) { b.SetTextEffect(99); }, [](auto& b) { return b.TextEffect() == 99; }},
        {"TextForeColor", [](ProgressBar& b) { b.SetTextForeColor(Rgb(1, 2, 3)); },
         [](auto& b) { return b.TextForeColor() == Rgb(1, 2, 3); }},
        {"TextFont", [&](ProgressBar& b) { b.SetTextFont(serif); }, [&](auto& b) { return b.TextFont() == serif; }},
        {"PBSCustomeColor1", [](ProgressBar& b) { b.SetPBSCustomeColor1(Rgb(9, 8, 7)); },
         [](auto& b) { return b.PBSCustomeColor1() == Rgb(9, 8, 7); }},
        {"PBSCustomeColor2", [](ProgressBar& b) { b.SetPBSCustomeColor2(0x1FFFFFF); },
         [](auto& b) { return b.PBSCustomeColor2() == 0x1FFFFFF; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A fresh bar per case, so no earlier value or notification carries over.
        ProgressBar bar;
        bar.resize(177, 17);
        Spy spy(bar);
        c.set(bar);
        EXPECT_TRUE(c.stored(bar));
        EXPECT_EQ(spy.names, QStringList{c.name});
    }
}

TEST(ProgressBarProperties, NewInstanceValues)
{
    QWidget window;
    // A distinctive parent font shows that TextFont is taken from the parent widget.
    window.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 11));
    ProgressBar bar(&window);
    Spy spy(bar);
    // InitProperties notifies 14 names in this order. The custom colours are not among them and
    // stay 0.
    bar.InitProperties();

    EXPECT_EQ(spy.names, (QStringList{"Max", "Min", "Value", "RoundedValue", "Enabled", "Theme", "TextForeColor",
                                      "Text", "TextAlignment", "TextEffect", "TextEffectColor", "TextStyle",
                                      "Orientations", "TextFont"}));
    EXPECT_EQ(LimitsOf(bar), (Limits{0, 100, 50}));
    EXPECT_EQ(bar.RoundedValue(), 5);
    EXPECT_TRUE(bar.Enabled());
    EXPECT_EQ(bar.Theme(), 1);
    EXPECT_EQ(bar.TextForeColor(), 0);
    EXPECT_EQ(bar.Text(), "Q7MX ProgressBar");
    EXPECT_EQ(bar.TextAlignment(), 5);
    EXPECT_EQ(bar.TextEffect(), 5);
    EXPECT_EQ(bar.TextEffectColor(), Rgb(255, 255, 255));
    EXPECT_EQ(bar.TextStyle(), 3);
    EXPECT_EQ(bar.Orientations(), 1);
    EXPECT_EQ(bar.TextFont(), window.font());
    EXPECT_EQ(bar.PBSCustomeColor1(), 0);
    EXPECT_EQ(bar.PBSCustomeColor2(), 0);
}

// Loading defaults differ from new-instance ones: TextStyle 1, TextEffect 1, effect colour
// (200,200,200), and Text from the display name. All 16 properties are notified, the custom
// colours included.
TEST(ProgressBarLoading, MissingKeysTakeTheirDefaults)
{
    QWidget window;
    window.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 11));
    ProgressBar bar(&window);
    bar.SetDisplayName(QStringLiteral("ProgressBar1"));
    Spy spy(bar);
    // An empty bag makes every key missing, so each property takes its loading default.
    bar.ReadProperties(PropertyBag{});

    EXPECT_EQ(spy.names, (QStringList{"Max", "Min", "Value", "RoundedValue", "Enabled", "Theme", "TextStyle",
                                      "Orientations", "Text", "TextEffectColor", "TextEffect", "TextAlignment",
                                      "TextFont", "TextForeColor", "PBSCustomeColor2", "PBSCustomeColor1"}));
    EXPECT_EQ(LimitsOf(bar), (Limits{0, 100, 50}));
    EXPECT_EQ(bar.RoundedValue(), 5);
    EXPECT_TRUE(bar.Enabled());
    EXPECT_EQ(bar.Theme(), 1);
    EXPECT_EQ(bar.TextStyle(), 1);
    EXPECT_EQ(bar.Orientations(), 1);
    EXPECT_EQ(bar.Text(), "ProgressBar1");
    EXPECT_EQ(bar.TextEffectColor(), Rgb(200, 200, 200));
    EXPECT_EQ(bar.TextEffect(), 1);
    EXPECT_EQ(bar.TextAlignment(), 5);
    EXPECT_EQ(bar.TextFont(), window.font());
    EXPECT_EQ(bar.TextForeColor(), 0);
    EXPECT_EQ(bar.PBSCustomeColor1(), 0);
    EXPECT_EQ(bar.PBSCustomeColor2(), 0);
}

// ReadProperties applies Max before Min and Value: Max 40 is stored, Min 60 is pulled down to 39,
// and the default Value 50 is clamped to 40.
TEST(ProgressBarLoading, RangeIsBuiltMaxFirst)
{
    PropertyBag bag;
    bag.Write(QStringLiteral("Min"), 60);
    bag.Write(QStringLiteral("Max"), 40);
    ProgressBar bar;
    bar.ReadProperties(bag);
    EXPECT_EQ(LimitsOf(bar), (Limits{39, 40, 40}));
}

// Keys match whatever their case. A value that cannot be read as the property's type leaves the
// old value and loading goes on, whereas a missing key, like TextStyle here, resets to its loading
// default.
TEST(ProgressBarLoading, UnreadableValuesLeaveThePropertyAndTheRestIsRead)
{
    ProgressBar bar;
    bar.resize(177, 17);
    bar.InitProperties();
    bar.SetMax(300);
    bar.SetValue(250);
    const QFont font = bar.TextFont();

    PropertyBag bag;
    bag.Write(QStringLiteral("MAX"), QStringLiteral("lots"));
    bag.Write(QStringLiteral("value"), 1e12);  // does not fit 32 bits
    bag.Write(QStringLiteral("enabled"), QStringLiteral("maybe"));
    bag.Write(QStringLiteral("THEME"), QStringLiteral(" 7 "));
    bag.Write(QStringLiteral("Text"), QStringList{QStringLiteral("a")});
    bag.Write(QStringLiteral("textfont"), 42);
    bag.Write(QStringLiteral("TextEffect"), QStringLiteral("3.5"));  // half to even
    bag.Write(QStringLiteral("TextAlignment"), 2.5);
    bag.Write(QStringLiteral("pbscustomecolor1"), QStringLiteral("255"));
    // "lots", 1e12, "maybe", a string list and a number for a font are rejected. " 7 " is trimmed
    // to 7, "3.5" and 2.5 round half to even to 4 and 2, and the text "255" is accepted as a
    // colour.
    bar.ReadProperties(bag);

    EXPECT_EQ(LimitsOf(bar), (Limits{0, 300, 250}));
    EXPECT_TRUE(bar.Enabled());
    EXPECT_EQ(bar.Text(), "Q7MX ProgressBar");
    EXPECT_EQ(bar.TextFont(), font);
    EXPECT_EQ(bar.Theme(), 7);
    EXPECT_EQ(bar.TextEffect(), 4);
    EXPECT_EQ(bar.TextAlignment(), 2);
    EXPECT_EQ(bar.PBSCustomeColor1(), 255);
    EXPECT_EQ(bar.TextStyle(), 1);  // missing: default
}

TEST(ProgressBarLoading, SavedDesignRoundTrips)
{
    ProgressBar saved;
    saved.resize(177, 17);
    saved.SetMax(7000);
    saved.SetMin(12);
    saved.SetValue(345);
    saved.SetRoundedValue(0);
    saved.SetEnabled(false);
    saved.SetTheme(10);
    saved.SetTextStyle(3);
    saved.SetOrientations(2);
    saved.SetTextAlignment(9);
    saved.SetText(QString());  // equal to the save default, still kept
    saved.SetTextEffectColor(Rgb(1, 2, 3));
    saved.SetTextEffect(4);
    saved.SetTextForeColor(Rgb(200, 200, 200));
    saved.SetTextFont(QFont(QStringLiteral("DejaVu Serif"), 14, QFont::Bold, true));
    saved.SetPBSCustomeColor1(Rgb(0, 128, 0));
    saved.SetPBSCustomeColor2(Rgb(9, 9, 9));

    PropertyBag bag;
    // All 16 keys are written even when a value equals its default, so the bag count does not
    // depend on the values.
    saved.WriteProperties(bag);
    EXPECT_EQ(bag.Count(), 16);

    ProgressBar loaded;
    loaded.SetDisplayName(QStringLiteral("ProgressBar1"));
    // The display name is the Text default on load, so an empty Text comes back only because its
    // key was written.
    loaded.ReadProperties(bag);
    EXPECT_EQ(LimitsOf(loaded), LimitsOf(saved));
    EXPECT_EQ(loaded.RoundedValue(), 0);
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_EQ(loaded.Theme(), 10);
    EXPECT_EQ(loaded.TextStyle(), 3);
    EXPECT_EQ(loaded.Orientations(), 2);
    EXPECT_EQ(loaded.TextAlignment(), 9);
    EXPECT_EQ(loaded.Text(), QString());
    EXPECT_EQ(loaded.TextEffectColor(), Rgb(1, 2, 3));
    EXPECT_EQ(loaded.TextEffect(), 4);
    EXPECT_EQ(loaded.TextForeColor(), Rgb(200, 200, 200));
    EXPECT_EQ(loaded.TextFont(), saved.TextFont());
    EXPECT_EQ(loaded.PBSCustomeColor1(), Rgb(0, 128, 0));
    EXPECT_EQ(loaded.PBSCustomeColor2(), Rgb(9, 9, 9));
}

// Keys are compared without regard to case, so a second write under another case replaces the
// first instead of adding an entry.
TEST(PropertyBag, KeysIgnoreLetterCase)
{
    PropertyBag bag;
    bag.Write(QStringLiteral("TextStyle"), 2);
    bag.Write(QStringLiteral("TEXTSTYLE"), 3);
    EXPECT_EQ(bag.Count(), 1);
    EXPECT_EQ(bag.ReadInt(QStringLiteral("textstyle"), 1), 3);
    // A missing key returns the caller's default.
    EXPECT_EQ(bag.ReadInt(QStringLiteral("missing"), 8), 8);
}

TEST(ProgressBarAbout, CallsTheHandlerWhenSet)
{
    ProgressBar bar;
    int shown = 0;
    // The handler is static, shared by every ProgressBar; About calls it each time it is invoked.
    ProgressBar::SetAboutHandler([&] { ++shown; });
    bar.About();
    EXPECT_EQ(shown, 1);
    // An empty handler makes About do nothing. Clearing it also leaves no handler holding the
    // local counter for later tests.
    ProgressBar::SetAboutHandler({});
    bar.About();
    EXPECT_EQ(shown, 1);
}
