/*
 * Shows the login log in a list that the operator filters by type, month and day. Build creates
 * the controls and connects the combo and exit handlers. Form_Load fills the day and month combos,
 * picks the by-day type and today's date, and lists today's logins. Each combo handler turns the
 * visible combos' text into a LogFilter. LoadLogList passes that filter, with the signed-in user
 * name, to LoginLogRows, refills the list and writes the row count into lblTip.
 */
#include "admin/LogFrm.h"

#include "core/Clock.h"
#include "platform/ui/ListWindow.h"
#include "core/modMain.h"

void LogFrm::Build()
{
    SetCaption(QStringLiteral("日志查看"));
    SetBorder(ui::Border::Sizable);
    SetClientSizeTwips(10245, 6660);
    SetStartPos(ui::StartPos::CenterScreen);
    QWidget* c = Client();

    comDay = new ui::ComboBox(c, "comDay", ui::ComboStyle::DropDownList, 2160, 240, 735, 300);
    comMonth = new ui::ComboBox(c, "comMonth", ui::ComboStyle::DropDownList, 1320, 240, 735, 300);
    comType = new ui::ComboBox(c, "comType", ui::ComboStyle::DropDownList, 120, 240, 1095, 300);
    // Item order sets the indexes: 0 is by month, 1 by day, 2 all, 3 today. Form_Load selects
    // index 1 and depends on this order.
    for (const char* item : {"按月查看", "按日查看", "全部", "今日"})
        comType->AddItem(QString::fromUtf8(item));
    cmdAdd = new ui::Button(c, "cmdAdd", QStringLiteral("新增"), 120, 6120, 735, 375);
    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 9120, 6120, 975, 375);
    ctList1 = new ui::ListControl(c, "ctList1", 120, 600, 9975, 5295);
    ctList1->SetColumns({{QStringLiteral("No"), 40}, {QStringLiteral("日期时间"), 120}, {QStringLiteral("登录用户名"), 75}});
    lblTip = new ui::Label(c, "lblTip", QStringLiteral("0"), 3000, 280, 90, 180);
    lblTip->SetForeColor(ui::VbColor(0x0000FF));
    lblTip->SetAutoSize(true);
    lblTitle = new ui::Label(c, "lblTitle", QStringLiteral("日志查看"), 4560, 120, 1140, 285);
    lblTitle->setFont(ui::DesignFont(14.25, false, true));
    lblTitle->SetAutoSize(true);

    ui::SetTabOrder({ctList1, cmdExit, cmdAdd, comType, comMonth, comDay});
    SetCancelButton(cmdExit);

    comType->OnClick = [this] { comType_Click(); };
    comMonth->OnClick = [this] { comMonth_Click(); };
    comDay->OnClick = [this] { comDay_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
}

void LogFrm::Form_Load()
{
    // The combos must hold their items before SelectToday sets indexes on them.
    FillDateCombo();
    comType->SetListIndex(1);  // 按日查看
    SelectToday();
    // Lists the logins of the day and month that are now selected.
    comDay_Click();
}

void LogFrm::FillDateCombo()
{
    // Days always run from 1 to 31, whatever the month. Index i holds day i+1, for example index 4
    // holds "5日"; SelectToday relies on this mapping.
    for (int d = 1; d <= 31; ++d)
        comDay->AddItem(QString::number(d) + QStringLiteral("日"));
    for (int m = 1; m <= 12; ++m)
        comMonth->AddItem(QString::number(m) + QStringLiteral("月"));
}

// Today's day, then today's month; each choice runs its click handler.
void LogFrm::SelectToday()
{
    const QDate today = Today();
    comDay->SetListIndex(today.day() - 1);
    comMonth->SetListIndex(today.month() - 1);
}

void LogFrm::comType_Click()
{
    const QString type = comType->Text();
    // The texts compared here must match the items added in Build character for character; any
    // other text changes nothing.
    if (type == u"全部") {
        comMonth->setVisible(false);
        comDay->setVisible(false);
        // An empty filter has kind None, so the list holds every login.
        LoadLogList({});
    } else if (type == u"按月查看") {
        comMonth->setVisible(true);
        // Choosing by month only shows the combo. The list changes when a month is picked.
        comDay->setVisible(false);
    } else if (type == u"按日查看") {
        comMonth->setVisible(true);
        comDay->setVisible(true);
    } else if (type == u"今日") {
        comMonth->setVisible(true);
        comDay->setVisible(true);
        // Selecting today and then calling comDay_Click reloads the list even when today was
        // already selected.
        SelectToday();
        comDay_Click();
    }
}

void LogFrm::comDay_Click()
{
    const QString month = comMonth->Text();
    const QString day = comDay->Text();
    // If either combo has no text, the list is left as it is.
    if (month.isEmpty() || day.isEmpty())
        return;
    // chopped(1) removes the trailing "月" or "日", so "12月" gives 12 and "5日" gives 5.
    LoadLogList({LogFilter::Day, month.chopped(1).toInt(), day.chopped(1).toInt()});
}

void LogFrm::comMonth_Click()
{
    // Shown as a property: the window itself may still be hidden.
    if (!comDay->isHidden()) {
        comDay_Click();
        return;
    }
    const QString month = comMonth->Text();
    if (!month.isEmpty())
        LoadLogList({LogFilter::Month, month.chopped(1).toInt(), 0});
}

void LogFrm::LoadLogList(const LogFilter& filter)
{
    ctList1->Clear();
    // gUserName is passed as the viewer, so an operator sees only their own logins.
    ctList1->AddRows(LoginLogRows(filter, gUserName));
    // The count is read back from the list after the rows are added.
    lblTip->SetCaption(QStringLiteral("共查到记录:") + QString::number(ctList1->ListCount()));
}

void LogFrm::cmdExit_Click()
{
    Unload();
}

void LogFrm::Form_Resize()
{
    ui::LayoutListWindow(*this, ctList1, lblTitle, cmdAdd, {cmdExit}, cmdExit, gTwipsPerPixelX, gTwipsPerPixelY);
}
