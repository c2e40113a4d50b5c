/*
 * Converts between twips and screen pixels and builds the design fonts and colours that windows
 * and controls use. The twips-per-pixel factor is read from the primary screen's logical DPI once
 * for each axis and then cached, while DesignFont resolves the face "宋体" through a font search
 * that also runs once. MoveTwips and SetTabOrder are the free helpers forms call while they build
 * their controls.
 */
#include "platform/ui/Twips.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace ui {
namespace {

int TwipsPerPixel(bool horizontal)
{
    // Slot 0 holds the horizontal factor and slot 1 the vertical one; 0 means not read yet.
    static int cached[2] = {0, 0};
    int& c = cached[horizontal ? 0 : 1];
    if (c)
        return c;
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    // The fallback is not stored, so a call made once the application has a screen still reads the
    // real DPI.
    if (!screen)
        return 15; // no screen yet: assume 96 dpi, don't cache
    double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    // 1440 twips make an inch: 96 dpi gives 15 and 144 dpi gives 10. The floor of 1 keeps the
    // factor from rounding to 0 at very high DPI, since the conversions divide by it.
    c = dpi > 0 ? std::max(1, qRound(1440.0 / dpi)) : 15;
    return c;
}

QString SongFamily()
{
    // Search order: the exact UMing face, then the two Noto CJK faces, then any family whose name
    // contains "CJK" or "UMing". An empty result makes DesignFont keep the application font's
    // family.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        if (families.contains(QStringLiteral("AR PL UMing CN")))
            return QStringLiteral("AR PL UMing CN");
        for (const char* f : {"Noto Serif CJK SC", "Noto Sans CJK SC"})
            if (families.contains(QString::fromLatin1(f)))
                return QString::fromLatin1(f);
        for (const QString& f : families)
            if (f.contains(QLatin1String("CJK")) || f.contains(QLatin1String("UMing")))
                return f;
        return QString();
    }();
    return family;
}

} // namespace

int TwipsPerPixelX() { return TwipsPerPixel(true); }
int TwipsPerPixelY() { return TwipsPerPixel(false); }

QFont DesignFont(double points, bool bold, bool italic, const QString& face)
{
    QFont font = QGuiApplication::font();
    // Any other face is used as given, and an empty one keeps the application font's family.
    QString family = face == QStringLiteral("宋体") ? SongFamily() : face;
    if (!family.isEmpty())
        font.setFamilies({family});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QColor VbColor(quint32 rgb)
{
    // The low byte is red, so VbColor(0x0000FF) gives pure red.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

void MoveTwips(QWidget& w, int left, int top, int width, int height)
{
    // Sizes are clamped before conversion: at 15 twips per pixel a width of 1440 becomes 96 px and
    // a width of -30 becomes 0.
    w.setGeometry(TwipsToPxX(left), TwipsToPxY(top), TwipsToPxX(std::max(0, width)), TwipsToPxY(std::max(0, height)));
}

void SetTabOrder(std::initializer_list<QWidget*> widgets)
{
    // Each widget keeps its place, so a window opens with the focus on the first of the
    // order that can take it, whatever was created first (Form::Present).
    QWidget* prev = nullptr;
    int index = 0;
    for (QWidget* w : widgets) {
        // The property records each widget's place in the order, counted from 0.
        w->setProperty("kvTabIndex", index++);
        if (prev)
            QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

} // namespace ui
