// Twips geometry, design fonts and colours shared by every window and control.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace ui {

// Twips per screen pixel: 1440 / logical DPI, rounded (15 at 96 dpi).
int TwipsPerPixelX();
int TwipsPerPixelY();

inline int TwipsToPxX(int twips) { return qRound(double(twips) / TwipsPerPixelX()); }
inline int TwipsToPxY(int twips) { return qRound(double(twips) / TwipsPerPixelY()); }
inline int PxToTwipsX(int px) { return px * TwipsPerPixelX(); }
inline int PxToTwipsY(int px) { return px * TwipsPerPixelY(); }

// A design font; the face "宋体" maps to an installed Song-style CJK font.
QFont DesignFont(double points = 9, bool bold = false, bool italic = false,
                 const QString& face = QStringLiteral("宋体"));

// The style of the controls that show captions and cells (buttons, lists, password boxes):
// the application's style with tighter inner margins.
QStyle* ControlStyle();

// A design colour: red + 256 * green + 65536 * blue.
QColor VbColor(quint32 rgb);

// Sets the tab order of the given widgets, in the order given; the window opens with the
// focus on the first of them that can take it.
void SetTabOrder(std::initializer_list<QWidget*> widgets);

// Places any widget in twips on its parent (a control made elsewhere, such as the
// progress bar). Sizes below 0 count as 0; positions may be negative.
void MoveTwips(QWidget& w, int left, int top, int width, int height);

// Position and size in twips for a control class W (CRTP). Sizes below 0 count as 0;
// positions may be negative.
template <class W>
class TwipsGeometry {
public:
    int Left() const { return PxToTwipsX(self()->x()); }
    int Top() const { return PxToTwipsY(self()->y()); }
    int Width() const { return PxToTwipsX(self()->width()); }
    int Height() const { return PxToTwipsY(self()->height()); }
    void SetLeft(int t) { self()->move(TwipsToPxX(t), self()->y()); }
    void SetTop(int t) { self()->move(self()->x(), TwipsToPxY(t)); }
    void SetWidth(int t) { self()->resize(TwipsToPxX(std::max(0, t)), self()->height()); }
    void SetHeight(int t) { self()->resize(self()->width(), TwipsToPxY(std::max(0, t))); }
    void Move(int left, int top, int width, int height) { MoveTwips(*self(), left, top, width, height); }

private:
    W* self() { return static_cast<W*>(this); }
    const W* self() const { return static_cast<const W*>(this); }
};

} // namespace ui
