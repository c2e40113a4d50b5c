// A self-drawn progress bar: Value between Min and Max as a rounded bar with two-band
// gradients in one of ten colour themes, an outline and an optional text with an effect.
// Every property set notifies PropertyChanged with the property's name and redraws at once.
#pragma once

#include "progressbar/PropertyBag.h"
#include "progressbar/Surface.h"

#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

namespace pb {

// Top-left corner of a text tw x th for alignment 1..9 on a w x h bar; (0, 0) for any other.
QPoint TextPosition(int alignment, int w, int h, int tw, int th);
// A number with at most 15 significant digits, a decimal point only when needed, no exponent.
QString DecimalText(double v);

class ProgressBar : public QWidget {
    Q_OBJECT

public:
    // Starts with every field 0 (and Enabled false); the host then calls InitProperties
    // for a new control or ReadProperties for a stored one.
    explicit ProgressBar(QWidget* parent = nullptr);

    std::int32_t Value() const { return value_; }
    void SetValue(std::int32_t newValue);
    std::int32_t Max() const { return max_; }
    void SetMax(std::int32_t newValue);
    std::int32_t Min() const { return min_; }
    void SetMin(std::int32_t newValue);
    std::int32_t RoundedValue() const { return roundedValue_; }
    void SetRoundedValue(std::int32_t newValue);
    // Drawing style only: false draws in grey. Input is not affected.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool newValue);
    std::int32_t Theme() const { return theme_; }
    void SetTheme(std::int32_t newValue);
    std::int32_t TextStyle() const { return textStyle_; }
    void SetTextStyle(std::int32_t newValue);
    std::int32_t Orientations() const { return orientations_; }
    void SetOrientations(std::int32_t newValue);
    std::int32_t TextAlignment() const { return textAlignment_; }
    void SetTextAlignment(std::int32_t newValue);
    QString Text() const { return text_; }
    void SetText(const QString& newValue);
    Colour TextEffectColor() const { return textEffectColor_; }
    void SetTextEffectColor(Colour newValue);
    std::int32_t TextEffect() const { return textEffect_; }
    void SetTextEffect(std::int32_t newValue);
    Colour TextForeColor() const { return textForeColor_; }
    void SetTextForeColor(Colour newValue);
    QFont TextFont() const { return textFont_; }
    void SetTextFont(const QFont& newValue);
    Colour PBSCustomeColor1() const { return customColour1_; }
    void SetPBSCustomeColor1(Colour newValue);
    Colour PBSCustomeColor2() const { return customColour2_; }
    void SetPBSCustomeColor2(Colour newValue);

    // Two-colour gradient over (left, top)-(right, bottom), right and bottom excluded;
    // direction 0 changes left to right, 1 top to bottom, anything else draws nothing.
    static void GradientTwoColour(Surface& surface, int direction, Colour startColor, Colour endColor,
                                  int left, int top, int right, int bottom);
    // Four-corner gradient over width x height pixels at (left, top). Throws
    // std::invalid_argument for a width below 1 or a height below 0.
    static void DrawGradientFourColour(Surface& surface, int left, int top, int width, int height,
                                       Colour topLeft, Colour topRight, Colour bottomLeft, Colour bottomRight);

    // Shows the program's About box through the handler the application sets.
    void About();
    static void SetAboutHandler(std::function<void()> handler);

    // The name the window gives this control; the default Text of a stored control.
    QString DisplayName() const { return displayName_; }
    void SetDisplayName(const QString& name) { displayName_ = name; }

    void InitProperties();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // What the control shows.
    const QImage& Image() const { return surface_.Image(); }
    QSize sizeHint() const override { return {295, 20}; }

signals:
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum { T1, T2, T3, T4, F1, F2, F3, F4, B };

    void Changed(const QString& name);
    void DrawBar();
    void SetThemeColours();
    void PrintText(const QString& text, int alignment);
    QFont AmbientFont() const;

    std::int32_t value_ = 0;
    std::int32_t max_ = 0;
    std::int32_t min_ = 0;
    std::int32_t roundedValue_ = 0;
    bool enabled_ = false;
    std::int32_t theme_ = 0;
    std::int32_t textStyle_ = 0;
    std::int32_t orientations_ = 0;
    std::int32_t textAlignment_ = 0;
    QString text_;
    Colour textEffectColor_ = 0;
    std::int32_t textEffect_ = 0;
    Colour textForeColor_ = 0;
    QFont textFont_;
    Colour customColour1_ = 0;
    Colour customColour2_ = 0;

    QString displayName_;
    std::array<Colour, 9> colours_{};  // kept from one redraw to the next
    Surface surface_;

    static inline std::function<void()> aboutHandler_;
};

}  // namespace pb
