/*
 * Draws the program's pictures with QPainter at run time: the application icon in any size, one 20
 * by 20 toolbar picture per ToolbarIcon value, 12 by 12 coloured circles with a currency sign for
 * the figure panel, and the 400 by 280 About picture. The public functions hand a key and a
 * drawing lambda to Cached, which draws a picture the first time its key is asked for and returns
 * the stored image after that. The shoe outline is shared by the application icon and the Goods
 * toolbar picture. AboutPicture is drawn anew on each call but reuses the cached 64-pixel
 * application icon.
 */
#include "shell/Pictures.h"

#include <QFont>

#include <algorithm>
#include <map>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A QImage's pixels start uninitialised, so the transparent fill is what lets rounded corners and
// antialiased edges show whatever lies beneath the picture.
QImage Blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A shoe silhouette in a w x h box.
void DrawShoe(QPainter& p, const QRectF& r, const QColor& fill)
{
    // Every point is a fraction of the box. For the Goods toolbar box (1, 3, 18, 14) the toe ends
    // at x 1 + 0.97 × 18 = 18.46 and y 3 + 0.80 × 14 = 14.2.
    QPainterPath path;
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    path.moveTo(x + 0.05 * w, y + 0.25 * h);
    path.lineTo(x + 0.35 * w, y + 0.25 * h);
    path.cubicTo(x + 0.45 * w, y + 0.45 * h, x + 0.60 * w, y + 0.50 * h, x + 0.80 * w, y + 0.55 * h);
    path.cubicTo(x + 0.95 * w, y + 0.60 * h, x + 0.98 * w, y + 0.70 * h, x + 0.97 * w, y + 0.80 * h);
    path.lineTo(x + 0.05 * w, y + 0.80 * h);
    path.closeSubpath();
    p.setBrush(fill);
    // The outline width grows with the box but never drops below one pixel: an 18-wide box gives
    // 0.75, raised to 1, while the 48.64-wide shoe of a 64-pixel icon gives about 2.03.
    p.setPen(QPen(fill.darker(160), std::max(1.0, w / 24)));
    p.drawPath(path);
    // The sole is a separate line just below the body, h / 10 thick with the same one-pixel floor:
    // 1.4 for the 14-high toolbar box, 4.48 for the 44.8-high shoe of a 64-pixel icon.
    p.setPen(QPen(QColor(70, 70, 70), std::max(1.0, h / 10)));
    p.drawLine(QPointF(x + 0.05 * w, y + 0.86 * h), QPointF(x + 0.97 * w, y + 0.86 * h));
}

// A picture drawn once per key (each caller its own lambda); later calls share it.
template <class Key, class Draw>
QImage Cached(const Key& key, Draw draw)
{
    // The static map belongs to one template instantiation. Each lambda has its own type, so
    // AppIconImage and PanelPicture, though both keyed by int, keep separate maps, and key 16 in
    // one never returns the other's picture.
    static std::map<Key, QImage> pictures;
    // operator[] inserts a null QImage for a new key, so the null test is what decides whether to
    // draw. A drawing that came back null would be tried again on the next call.
    QImage& picture = pictures[key];
    if (picture.isNull())
        picture = draw(key);
    return picture;
}

QImage DrawAppIcon(int size)
{
    QImage img = Blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, QColor(0x2f, 0x80, 0xd0));
    g.setColorAt(1, QColor(0x15, 0x45, 0x80));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // The half-pixel inset keeps the antialiased border inside the image. The corner radius is a
    // sixth of the size, 8 pixels for a 48-pixel icon.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    // The shoe box starts 12% in and 15% down and is 76% wide and 70% high: for size 64 that is
    // 7.68, 9.6, 48.64 and 44.8.
    DrawShoe(p, QRectF(size * 0.12, size * 0.15, size * 0.76, size * 0.7), QColor(0xf5, 0xb0, 0x30));
    return img;
}

QImage DrawToolbarPicture(ToolbarIcon icon)
{
    QImage img = Blank(20, 20);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes below sit on .5 coordinates, so thin strokes fall on pixel centres instead of
    // smearing over two rows.
    const QPen outline(QColor(40, 40, 40), 1.2);
    if (icon == ToolbarIcon::InGoods || icon == ToolbarIcon::SaleGoods) {
        // A box with an arrow going in or out.
        p.setPen(outline);
        p.setBrush(QColor(0xd9, 0xa4, 0x5b));
        p.drawRect(QRectF(2.5, 8.5, 11, 9));
        p.drawLine(QPointF(2.5, 11.5), QPointF(13.5, 11.5));
        // One branch serves both box pictures; only the arrow's colour and the end that carries
        // the head differ. InGoods gets a green head at x 11, SaleGoods a red head at x 18.
        const bool in = icon == ToolbarIcon::InGoods;
        p.setPen(QPen(in ? QColor(0x1e, 0x90, 0x3c) : QColor(0xd0, 0x30, 0x30), 2));
        p.drawLine(QPointF(11, 4), QPointF(18, 4));
        p.drawLine(in ? QPointF(11, 4) : QPointF(18, 4), in ? QPointF(14, 1.5) : QPointF(15, 1.5));
        p.drawLine(in ? QPointF(11, 4) : QPointF(18, 4), in ? QPointF(14, 6.5) : QPointF(15, 6.5));
    } else if (icon == ToolbarIcon::WareHouse) {
        p.setPen(outline);
        p.setBrush(QColor(0xb0, 0xc4, 0xde));
        QPolygonF roof;
        roof << QPointF(1.5, 8.5) << QPointF(10, 2.5) << QPointF(18.5, 8.5);
        p.drawPolygon(roof);
        p.drawRect(QRectF(3.5, 8.5, 13, 9));
        p.setBrush(QColor(0x70, 0x50, 0x30));
        p.drawRect(QRectF(8, 12, 4, 5.5));
    } else if (icon == ToolbarIcon::Member) {
        p.setPen(outline);
        p.setBrush(QColor(0xf0, 0xc0, 0x90));
        p.drawEllipse(QRectF(6, 2, 8, 8));
        p.setBrush(QColor(0x30, 0x70, 0xc0));
        p.drawRoundedRect(QRectF(3.5, 11, 13, 7.5), 3, 3);
    } else if (icon == ToolbarIcon::Goods) {
        DrawShoe(p, QRectF(1, 3, 18, 14), QColor(0xe0, 0x60, 0x30));
    } else if (icon == ToolbarIcon::Figures) {
        p.setPen(Qt::NoPen);
        // The bars are 4 wide at x 3, 8 and 13 and stand on y 18. The third, 16 high, spans y 2 to
        // 18.
        const QColor bars[3] = {QColor(0x30, 0x80, 0xd0), QColor(0x30, 0xa0, 0x50), QColor(0xe0, 0x90, 0x20)};
        const double heights[3] = {8, 13, 16};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(bars[i]);
            p.drawRect(QRectF(3 + i * 5, 18 - heights[i], 4, heights[i]));
        }
        p.setPen(outline);
        p.drawLine(QPointF(1.5, 18.5), QPointF(18.5, 18.5));
    } else if (icon == ToolbarIcon::Backup) {
        p.setPen(outline);
        p.setBrush(QColor(0x40, 0x60, 0xa0));
        p.drawRect(QRectF(2.5, 2.5, 15, 15));
        p.setBrush(QColor(0xe8, 0xe8, 0xe8));
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(QColor(0x20, 0x20, 0x20));
        p.drawRect(QRectF(5.5, 11.5, 9, 6));
    } else if (icon == ToolbarIcon::Help) {
        p.setPen(outline);
        p.setBrush(QColor(0x30, 0x80, 0xd0));
        p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
        p.setPen(Qt::white);
        QFont f;
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(1.5, 1.5, 17, 17), Qt::AlignCenter, QStringLiteral("?"));
    } else if (icon == ToolbarIcon::Exit) {
        p.setPen(outline);
        p.setBrush(QColor(0xa0, 0x70, 0x40));
        p.drawRect(QRectF(4.5, 1.5, 10, 17));
        p.setPen(QPen(QColor(0xd0, 0x30, 0x30), 2));
        p.drawLine(QPointF(9, 10), QPointF(19, 10));
        p.drawLine(QPointF(19, 10), QPointF(16, 7));
        p.drawLine(QPointF(19, 10), QPointF(16, 13));
    }
    // A value that no branch matches returns the blank transparent 20 by 20 image.
    return img;
}

QImage DrawPanelPicture(int index)
{
    // The index is clamped to 0..5, so −1 draws colour 0 and 9 draws colour 5. Each out-of-range
    // index still gets its own cache entry.
    static const QColor colors[6] = {QColor(0x20, 0x90, 0x40), QColor(0x30, 0x70, 0xd0), QColor(0x90, 0x90, 0x90),
                                     QColor(0xe0, 0x90, 0x20), QColor(0xd0, 0x30, 0x30), QColor(0xc0, 0xa0, 0x10)};
    QImage img = Blank(12, 12);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors[std::clamp(index, 0, 5)].darker(150), 1));
    p.setBrush(colors[std::clamp(index, 0, 5)]);
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(1.5, 1.5, 9, 9), Qt::AlignCenter, QStringLiteral("¥"));
    return img;
}

}  // namespace

QImage AppIconImage(int size)
{
    // Each size is cached separately. AppIcon and AboutPicture both ask for 64, so that size is
    // drawn only once.
    return Cached(size, [](int s) { return DrawAppIcon(s); });
}

QImage ToolbarPicture(ToolbarIcon icon)
{
    return Cached(icon, [](ToolbarIcon i) { return DrawToolbarPicture(i); });
}

QImage PanelPicture(int index)
{
    return Cached(index, [](int i) { return DrawPanelPicture(i); });
}

QIcon AppIcon()
{
    QIcon icon;
    // QIcon chooses among these four pixmaps by the size a widget asks for.
    for (int s : {16, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(AppIconImage(s)));
    return icon;
}

QImage AboutPicture()
{
    // RGB32 has no alpha, which is enough here because the gradient covers every pixel.
    QImage img(400, 280, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, 280);
    g.setColorAt(0, QColor(0xf4, 0xf8, 0xff));
    g.setColorAt(1, QColor(0xc8, 0xd8, 0xf0));
    p.fillRect(img.rect(), g);
    // The 64-pixel icon spans x 24 to 88; the title starts at x 104, to its right.
    p.drawImage(QPoint(24, 24), AppIconImage(64));

    QFont title(QStringLiteral("宋体"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x15, 0x45, 0x80));
    p.drawText(QPoint(104, 58), QStringLiteral("Kelvaro POS"));
    QFont sub(QStringLiteral("宋体"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QPoint(106, 82), QStringLiteral("鞋店会员销售管理系统  版本 1.0"));

    p.setPen(QPen(QColor(0x15, 0x45, 0x80), 1));
    p.drawLine(24, 96, 376, 96);
    // Contact lines; the About box lays its two labels over the values (x 96,
    // y 104 and y 128), the second one being the web-site link.
    QFont line(QStringLiteral("宋体"));
    line.setPixelSize(12);
    p.setFont(line);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QPoint(30, 117), QStringLiteral("联系邮箱："));
    p.drawText(QPoint(96, 117), QStringLiteral("support@kelvaro.example"));
    p.drawText(QPoint(30, 142), QStringLiteral("公司网址："));
    QFont link = line;
    link.setUnderline(true);
    p.setFont(link);
    p.setPen(QColor(0x00, 0x33, 0xcc));
    p.drawText(QPoint(96, 142), QStringLiteral("kelvaro.example"));
    p.setFont(line);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QPoint(30, 176), QStringLiteral("会员管理 · 条码销售 · 进货库存 · 统计报表"));
    p.drawText(QPoint(30, 252), QStringLiteral("Copyright (C) Kelvaro. 保留所有权利。"));
    return img;
}
