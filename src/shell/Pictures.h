// The program's own pictures, drawn in code (each the first time it is asked for).
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

QIcon AppIcon();
QImage AppIconImage(int size);
enum class ToolbarIcon { InGoods, SaleGoods, WareHouse, Member, Goods, Figures, Backup, Help, Exit };
// 20 x 20 toolbar picture.
QImage ToolbarPicture(ToolbarIcon icon);
// 12 x 12 pictures of the figure panel, index 0 to 5.
QImage PanelPicture(int index);
// 400 x 280: name, version and contact lines.
QImage AboutPicture();
