/*
 * Shows one row per day of a chosen month of the current year, with sales, member, income and
 * return figures in thirteen columns. Build creates the month list, the grid and the exit button.
 * Form_Load selects the current month. Picking a month in comMonth reloads the grid through
 * LoadTongJiList, which fills it from MonthFiguresQuery. Form_Resize keeps the list, title and
 * exit button fitted to the window.
 */
#include "pos/TongJiFrm.h"

#include "core/Clock.h"
#include "platform/ui/ListWindow.h"
#include "core/modMain.h"
#include "pos/RecordsFilterRow.h"

#include <cmath>

void TongJiFrm::Build()
{
    SetCaption(QStringLiteral("统计信息"));
    SetBorder(ui::Border::Sizable);
    SetStartPos(ui::StartPos::CenterScreen);
    SetClientSizeTwips(10275, 6690);
    QWidget* c = Client();

    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 9120, 6120, 975, 375);
    comMonth = new ui::ComboBox(c, "comMonth", ui::ComboStyle::DropDownList, 120, 480, 735, 300);
    // Items 1 to 12 are added in order, so list index m - 1 holds month m; Form_Load and
    // comMonth_Click both rely on that.
    for (int m = 1; m <= 12; ++m)
        comMonth->AddItem(QString::number(m));
    ctList1 = new ui::ListControl(c, "ctList1", 120, 840, 9975, 5175);
    std::vector<std::pair<QString, int>> columns{{QStringLiteral("No"), 35}, {QStringLiteral("日期"), 75}};
    for (const char* title : {"销售数量", "普通销量", "会员销量", "销售收入", "会员收入", "普通收入", "新增会员",
                              "新增会费", "退货量", "退回金额", "实收现金"})
        columns.emplace_back(QString::fromUtf8(title), 60);
    ctList1->SetColumns(std::move(columns));
    Label4 = new ui::Label(c, "Label4", QStringLiteral("月"), 960, 525, 180, 180);
    Label4->SetAutoSize(true);
    lblTitle = new ui::Label(c, "lblTitle", QStringLiteral("月份每日统计列表"), 4200, 120, 2280, 285);
    lblTitle->setFont(ui::DesignFont(14.25, false, true));
    lblTitle->SetAutoSize(true);

    ui::SetTabOrder({ctList1, comMonth, cmdExit});
    SetCancelButton(cmdExit);
    comMonth->OnClick = [this] { comMonth_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
}

void TongJiFrm::Form_Load()
{
    // The index is the month minus one; for example, March selects index 2, which is the item "3".
    comMonth->SetListIndex(Today().month() - 1);
    ctList1->setFocus();
}

void TongJiFrm::comMonth_Click()
{
    // The item text is the month number itself, so toInt gives 1 to 12.
    LoadTongJiList(comMonth->Text().toInt());
}

void TongJiFrm::LoadTongJiList(int month)
{
    // The year always comes from Today, so the grid can only show months of the current year.
    FillList(ctList1, MonthFiguresQuery(Today().year(), month));
}

void TongJiFrm::cmdExit_Click()
{
    Unload();
}

void TongJiFrm::Form_Resize()
{
    ui::LayoutListWindow(*this, ctList1, lblTitle, cmdExit, {}, cmdExit, gTwipsPerPixelX, gTwipsPerPixelY,
                         {.listRight = 15, .exitRight = 15, .underList = 5});
}
