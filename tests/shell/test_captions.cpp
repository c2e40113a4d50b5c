/*
 * Checks the main window's visible captions in order: each top-level menu with its items, the
 * pop-up menu, and each toolbar button's text, object name and tooltip. Captions flattens a list
 * of actions into one line, so a whole menu compares as one string and a wrong order or a missing
 * separator shows at once.
 */
#include "support/AppFixture.h"

#include "shell/MainFrm.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

using MainCaptionsTest = AppTest;

// "title: item item - item", a separator as "-".
QString Captions(const QString& title, const QList<QAction*>& items)
{
    QStringList captions;
    for (const QAction* item : items)
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return title + ": " + captions.join(' ');
}

TEST_F(MainCaptionsTest, MenusPopUpAndToolbar)
{
    MainFrm& m = ui::Use<MainFrm>();
    QStringList menus;
    for (const QAction* top : m.MenuBar()->actions())
        menus << Captions(top->text(), top->menu()->actions());
    EXPECT_EQ(menus, QStringList({
                         "【文件】: 恢复 备份 压缩 - 退出",
                         "【进销存】: 进货列表 销货列表 存货列表",
                         "【查看】: 登录日志 销售统计 用户信息",
                         "【管理】: 会员管理 商品管理 用户管理 - 字典管理 口令管理",
                         "【关于】: 关于软件 在线帮助",
                     }));
    EXPECT_EQ(Captions("PopUpMainMenu", m.PopUpMainMenu->actions()),
              "PopUpMainMenu: 查看购买清单 查看销售列表 - 查看会员信息 查看会员历史");

    QStringList buttons;  // caption/key/tooltip as the buttons show them
    for (QAction* slot : m.Toolbar1->actions()) {
        const auto* b = qobject_cast<QToolButton*>(m.Toolbar1->widgetForAction(slot));
        // A slot with no tool button shows as "?", so the mismatch appears in the failure output
        // and nothing crashes.
        buttons << (slot->isSeparator() ? QStringLiteral("-")
                    : b                 ? b->text() + "/" + b->objectName() + "/" + b->toolTip()
                                        : QStringLiteral("?"));
    }
    EXPECT_EQ(buttons, QStringList({
                           "进货/InGoodsMenu/进货列表",
                           "销货/SaleGoodsMenu/销售列表",
                           "存货/WareHouseMenu/存货清单",
                           "-",
                           "会员/CustomMenu/新增会员",
                           "商品/GoodsMsMenu/新增库存商品",
                           "统计/TongJiMenu/统计列表",
                           "-",
                           "备份/BackUpMenu/数据备份",
                           "帮助/HelpMenu/在线帮助",
                           "退出/ExitMenu/退出",
                       }));
}

}  // namespace
