/*
 * Lists sales records filtered by member number and a date range of the current year, and opens a
 * sale's detail on double-click. Form_Load takes the member number preset in
 * g_SaleListCustomBarCode, fills the date boxes with today, loads the list and applies rights;
 * each 查 click reloads with the filter as it then stands. Reading the filter, building the query
 * and filling the list go through the shared RecordsFilterRow and RecordsRules helpers, fed with
 * Filter()'s widget pointers.
 */
#include "pos/SaleListFrm.h"

#include "core/Clock.h"
#include "platform/ui/ListWindow.h"
#include "pos/Pos.h"
#include "pos/RecordsFilterRow.h"
#include "pos/SaleFrm.h"

void SaleListFrm::Build()
{
    SetCaption(QStringLiteral("销售记录"));
    SetBorder(ui::Border::Sizable);
    SetStartPos(ui::StartPos::CenterScreen);
    SetClientSizeTwips(10245, 6660);
    QWidget* c = Client();

    chkDate = new ui::CheckBox(c, "chkDate", QStringLiteral("日期"), 2280, 480, 735, 255);
    // Checked by default, so with both date bounds on today the first load shows today's sales.
    chkDate->SetValue(1);
    chkMember = new ui::CheckBox(c, "chkMember", QStringLiteral("会员号"), 120, 480, 855, 255);
    comDay1 = new ui::ComboBox(c, "comDay1", ui::ComboStyle::DropDownList, 5640, 480, 615, 300);
    comMonth1 = new ui::ComboBox(c, "comMonth1", ui::ComboStyle::DropDownList, 5040, 480, 615, 300);
    comDay0 = new ui::ComboBox(c, "comDay0", ui::ComboStyle::DropDownList, 3840, 480, 615, 300);
    comMonth0 = new ui::ComboBox(c, "comMonth0", ui::ComboStyle::DropDownList, 3120, 480, 735, 300);
    cmdAdd = new ui::Button(c, "cmdAdd", QStringLiteral("新增"), 120, 6120, 735, 375);
    cmdDel = new ui::Button(c, "cmdDel", QStringLiteral("删除"), 1800, 6120, 735, 375);
    // cmdDel and cmdEdit stay hidden and get no click handler, though Form_Resize still lays them
    // out.
    cmdDel->setVisible(false);
    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 8280, 6120, 975, 375);
    cmdEdit = new ui::Button(c, "cmdEdit", QStringLiteral("修改"), 960, 6120, 735, 375);
    cmdEdit->setVisible(false);
    Command1 = new ui::Button(c, "Command1", QStringLiteral("查"), 6600, 480, 735, 305);
    txtCustomBarCode = new ui::TextBox(c, "txtCustomBarCode", {}, 1080, 480, 975, 305);
    ctList1 = new ui::ListControl(c, "ctList1", 120, 840, 9975, 5175);
    ctList1->SetColumns({{QStringLiteral("No"), 35},
                         {QStringLiteral("时间"), 120},
                         {QStringLiteral("会员"), 75},
                         {QStringLiteral("品牌"), 75},
                         {QStringLiteral("规格"), 75},
                         {QStringLiteral("数量"), 75},
                         {QStringLiteral("金额"), 75},
                         {QStringLiteral("操作员"), 75},
                         {QStringLiteral("ID"), 30}});
    Label2 = new ui::Label(c, "Label2", QStringLiteral("到"), 4680, 550, 180, 180);
    Label2->SetAutoSize(true);
    lblTitle = new ui::Label(c, "lblTitle", QStringLiteral("商品销售记录列表"), 4080, 120, 2280, 285);
    lblTitle->setFont(ui::DesignFont(14.25, false, true));
    lblTitle->SetAutoSize(true);

    ui::SetTabOrder({txtCustomBarCode, ctList1, Command1, cmdEdit, cmdExit, cmdDel, cmdAdd, comMonth0, comDay0,
                     comMonth1, comDay1, chkMember, chkDate});
    SetCancelButton(cmdExit);
    Command1->OnClick = [this] { Command1_Click(); };
    cmdAdd->OnClick = [this] { cmdAdd_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
    ctList1->OnDblClick = [this] { ctList1_DblClick(); };
}

void SaleListFrm::Form_Load()
{
    txtCustomBarCode->SetText(g_SaleListCustomBarCode);
    // A preset member number swaps the filter: member on, date off, so that member's sales of
    // every date are listed.
    if (!g_SaleListCustomBarCode.isEmpty()) {
        chkMember->SetValue(1);
        chkDate->SetValue(0);
    }
    // Filled after the check boxes are set and before the first load, whose ReadFilter reads the
    // combo texts.
    FillDateCombo(Filter(), Today());
    LoadSaleList();
    pos::ApplyRights(RightsKind::ToSale);
    txtCustomBarCode->setFocus();
}

void SaleListFrm::LoadSaleList()
{
    // Today's year is used, so both bounds fall in the current year.
    const RecordsFilter filter = ReadFilter(Filter(), Today().year());
    FillList(ctList1, SalesQuery(filter), true);
}

void SaleListFrm::Command1_Click()
{
    LoadSaleList();
}

void SaleListFrm::ctList1_DblClick()
{
    const int row = ctList1->ListIndex();
    if (row < 0)
        return;
    // Cell 9 is the ID that SalesQuery selects last; it is set on the shared SaleFrm instance
    // before ShowModal, which then loads that sale.
    ui::Instance<SaleFrm>().g_SaleId = ctList1->CellText(row, 9);
    ui::Instance<SaleFrm>().ShowModal(this);
}

void SaleListFrm::cmdAdd_Click()
{
    // Sales are entered only from the main window; this button only says so.
    ui::Say(QStringLiteral("请从主界面窗口左侧执行销售操作!"), QStringLiteral("警告"));
}

void SaleListFrm::cmdExit_Click()
{
    Unload();
}

void SaleListFrm::Form_Resize()
{
    // Resizes ctList1 and places the title and bottom buttons, converting with the screen's twips
    // per pixel.
    ui::LayoutListWindow(*this, ctList1, lblTitle, cmdAdd, {cmdEdit, cmdDel, cmdExit}, cmdExit, gTwipsPerPixelX, gTwipsPerPixelY);
}

FilterRow SaleListFrm::Filter() const
{
    // Copies the seven widget pointers into the shared row type; the row is only usable while
    // these widgets exist.
    return {chkMember, txtCustomBarCode, chkDate, comMonth0, comDay0, comMonth1, comDay1};
}
