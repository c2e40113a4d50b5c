/*
 * Lists the membership renewal records, filtered by member number and by a month-and-day range.
 * Filter() bundles the check boxes, number box and four combos into a FilterRow. At load
 * FillDateCombo fills the combos from today, and LoadResumeList reads them back through ReadFilter
 * into a RecordsFilter for RenewalsQuery and FillList. Command1 reruns the same query with
 * whatever the filter widgets now hold. g_CustomResumeListBarCode, set before loading, pre-fills
 * the number box.
 */
#include "pos/CustomResumeListFrm.h"

#include "core/Clock.h"
#include "platform/ui/ListWindow.h"
#include "core/modMain.h"
#include "pos/RecordsFilterRow.h"

void CustomResumeListFrm::Build()
{
    SetCaption(QStringLiteral("会员续费记录"));
    SetBorder(ui::Border::Sizable);
    SetStartPos(ui::StartPos::CenterScreen);
    SetClientSizeTwips(8265, 7380);
    QWidget* c = Client();

    txtCustomBarCode = new ui::TextBox(c, "txtCustomBarCode", {}, 1080, 600, 975, 305);
    Command1 = new ui::Button(c, "Command1", QStringLiteral("查"), 6600, 600, 735, 305);
    comMonth0 = new ui::ComboBox(c, "comMonth0", ui::ComboStyle::DropDownList, 3120, 600, 735, 300);
    comDay0 = new ui::ComboBox(c, "comDay0", ui::ComboStyle::DropDownList, 3840, 600, 615, 300);
    comMonth1 = new ui::ComboBox(c, "comMonth1", ui::ComboStyle::DropDownList, 5040, 600, 615, 300);
    comDay1 = new ui::ComboBox(c, "comDay1", ui::ComboStyle::DropDownList, 5640, 600, 615, 300);
    chkMember = new ui::CheckBox(c, "chkMember", QStringLiteral("会员号"), 120, 600, 855, 255);
    chkDate = new ui::CheckBox(c, "chkDate", QStringLiteral("日期"), 2280, 600, 735, 255);
    // Only the date check box is set here, so the first list is limited by the date range.
    chkDate->SetValue(1);
    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 7200, 6120, 975, 375);
    ctList1 = new ui::ListControl(c, "ctList1", 120, 960, 8055, 5055);
    // Seven columns, in the order the renewal query's rows fill them.
    ctList1->SetColumns({{QStringLiteral("No"), 35},
                         {QStringLiteral("会员号"), 70},
                         {QStringLiteral("姓名"), 75},
                         {QStringLiteral("原有效期"), 75},
                         {QStringLiteral("新有效期"), 75},
                         {QStringLiteral("会费"), 75},
                         {QStringLiteral("操作员"), 75}});
    Label2 = new ui::Label(c, "Label2", QStringLiteral("到"), 4680, 675, 180, 180);
    Label2->SetAutoSize(true);
    lblTitle = new ui::Label(c, "lblTitle", QStringLiteral("会员续费记录列表"), 4080, 120, 2280, 285);
    lblTitle->setFont(ui::DesignFont(14.25, false, true));
    lblTitle->SetAutoSize(true);

    ui::SetTabOrder({ctList1, cmdExit, chkDate, chkMember, comDay1, comMonth1, comDay0, comMonth0, Command1,
                     txtCustomBarCode});
    SetCancelButton(cmdExit);
    Command1->OnClick = [this] { Command1_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
}

void CustomResumeListFrm::Form_Load()
{
    txtCustomBarCode->SetText(g_CustomResumeListBarCode);
    // The combos must be filled before LoadResumeList, which reads its range from them.
    FillDateCombo(Filter(), Today());
    LoadResumeList();
    ctList1->setFocus();
}

void CustomResumeListFrm::LoadResumeList()
{
    // The combos hold only month and day, so the current year is passed to complete the range.
    const RecordsFilter filter = ReadFilter(Filter(), Today().year());
    FillList(ctList1, RenewalsQuery(filter));
}

void CustomResumeListFrm::Command1_Click()
{
    LoadResumeList();
}

void CustomResumeListFrm::cmdExit_Click()
{
    Unload();
}

void CustomResumeListFrm::Form_Resize()
{
    // Lays out the list, title and exit button with the twips-per-pixel factors for the conversion
    // and the margins given as listRight and underList.
    ui::LayoutListWindow(*this, ctList1, lblTitle, cmdExit, {}, cmdExit, gTwipsPerPixelX, gTwipsPerPixelY, {.listRight = 20, .underList = 10});
}

FilterRow CustomResumeListFrm::Filter() const
{
    // Brace initialisation fills FilterRow's members in declaration order, so this widget order
    // must follow FilterRow's.
    return {chkMember, txtCustomBarCode, chkDate, comMonth0, comDay0, comMonth1, comDay1};
}
