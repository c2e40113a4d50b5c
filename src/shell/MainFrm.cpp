/*
 * Builds the main window and runs its shared commands. Build lays out the menus, a toolbar whose
 * buttons reuse the menu commands by item name, a figure panel, the member box, today's sales list
 * and a four-part status line; Form_Resize stretches these to the window. Form_Load fills the list
 * and figures, then registers listeners that keep both current after each committed operation. It
 * also starts a timer that updates the clock and recounts after midnight. Unloading asks for
 * confirmation and closes the database, and Form_Unloaded drops the listeners.
 */
#include "shell/MainFrm.h"

#include "shell/AboutFrm.h"
#include "shell/Browser.h"
#include "core/Convert.h"
#include "shell/Pictures.h"
#include "core/Settings.h"
#include "core/TodaySales.h"

#include "core/Clock.h"

namespace {

// Current date and time, as shown in the last status-line label.
QString NowText()
{
    return DateTimeText(Now());
}

// The toolbar, left to right. A button's key is the name of the menu item whose command it runs.
struct ToolbarSlot {
    // Every key matches a menu item name given in BuildMenus, and Toolbar1_ButtonClick finds the
    // command by it.
    const char* key;  // nullptr: a separator
    const char* caption;
    const char* tooltip;
    ToolbarIcon picture;
    void (MainFrm::*command)();
};
// The two empty entries make the separators, splitting the buttons into groups of three, three and
// three.
const ToolbarSlot kToolbar[] = {
    {"InGoodsMenu", "进货", "进货列表", ToolbarIcon::InGoods, &MainFrm::InGoodsMenu_Click},
    {"SaleGoodsMenu", "销货", "销售列表", ToolbarIcon::SaleGoods, &MainFrm::SaleGoodsMenu_Click},
    {"WareHouseMenu", "存货", "存货清单", ToolbarIcon::WareHouse, &MainFrm::WareHouseMenu_Click},
    {},
    {"CustomMenu", "会员", "新增会员", ToolbarIcon::Member, &MainFrm::CustomMenu_Click},
    {"GoodsMsMenu", "商品", "新增库存商品", ToolbarIcon::Goods, &MainFrm::GoodsMsMenu_Click},
    {"TongJiMenu", "统计", "统计列表", ToolbarIcon::Figures, &MainFrm::TongJiMenu_Click},
    {},
    {"BackUpMenu", "备份", "数据备份", ToolbarIcon::Backup, &MainFrm::BackUpMenu_Click},
    {"HelpMenu", "帮助", "在线帮助", ToolbarIcon::Help, &MainFrm::HelpMenu_Click},
    {"ExitMenu", "退出", "退出", ToolbarIcon::Exit, &MainFrm::ExitMenu_Click},
};

}  // namespace

void MainFrm::Build()
{
    SetCaption(QStringLiteral("rodOVEraV1.0"));
    SetBorder(ui::Border::Sizable);
    SetClientSizeTwips(10905, 5670);
    SetStartPos(ui::StartPos::CenterScreen);
    SetIcon(AppIcon());
    BuildMenus();
    QWidget* c = Client();

    Toolbar1 = new ui::Toolbar(c, "Toolbar1", 0, 30, 9255, 495);
    Toolbar1->setFont(ui::DesignFont(9));
    for (const ToolbarSlot& s : kToolbar) {
        if (!s.key)
            Toolbar1->AddSeparator();
        else
            Toolbar1->AddButton(QString::fromLatin1(s.key), QString::fromUtf8(s.caption),
                                QString::fromUtf8(s.tooltip), ToolbarPicture(s.picture));
    }
    // Each button reports only its key; the command is looked up in kToolbar again on every click.
    Toolbar1->OnButtonClick = [this](const QString& key) { Toolbar1_ButtonClick(key); };

    ctList1 = new ui::ListControl(c, "ctList1", 2640, 720, 8175, 4335);
    // Column titles with their widths; the rows come from TodaySaleRows and SaleRowOf.
    ctList1->SetColumns({{QStringLiteral("No"), 35},
                         {QStringLiteral("时间"), 60},
                         {QStringLiteral("会员"), 75},
                         {QStringLiteral("品牌"), 75},
                         {QStringLiteral("规格"), 75},
                         {QStringLiteral("数量"), 75},
                         {QStringLiteral("金额"), 75},
                         {QStringLiteral("操作员"), 75},
                         {QStringLiteral("ID"), 30}});
    ctList1->OnMouseUp = [this](int b, int s, int x, int y) { ctList1_MouseUp(b, s, x, y); };
    ctList1->OnDblClick = [this] { ctList1_DblClick(); };

    FrameLeft = new ui::Frame(c, "FrameLeft", {}, 0, 600, 2535, 4455);
    cmdSale = new ui::Button(FrameLeft, "cmdSale", QStringLiteral(".."), 2100, 3960, 375, 315);
    txtNo = new ui::TextBox(FrameLeft, "txtNo", {}, 120, 3960, 1935, 315);
    txtNo->setFont(ui::DesignFont(10.5, true));
    txtNo->setToolTip(QStringLiteral("会员销售,会员查询从这里开始"));
    txtNo->OnChange = [this] { txtNo_Change(); };
    cmdSale->OnClick = [this] { cmdSale_Click(); };
    BuildFigurePanel();

    // Created disabled: Form_Load enables it after the first figures are shown, and backup and
    // restore switch it off while they run.
    Timer1 = new ui::Timer(c, "Timer1", 1000, false);
    Timer1->OnTimer = [this] { Timer1_Timer(); };

    // Status line parts as caption, left and width in twips; parts 1 and 3 stay empty until
    // Form_Load writes the operator and the time.
    const std::array<std::tuple<const char*, int, int>, 4> tips = {
        std::tuple{"操作员", 0, 615}, std::tuple{"", 600, 1815}, std::tuple{"现在时间", 2400, 855},
        std::tuple{"", 3240, 1335}};
    for (std::size_t i = 0; i < tips.size(); ++i) {
        const auto& [caption, left, width] = tips[i];
        Tip[i] = new ui::Label(c, QStringLiteral("Tip(%1)").arg(i), QString::fromUtf8(caption), left, 5160, width, 300);
        Tip[i]->SetBorder(true);
        Tip[i]->OnClick = [this] { Tip_Click(); };
    }

    ui::SetTabOrder({txtNo, cmdSale, ctList1});
    // cmdSale is the default button, and txtNo_Change sets it again after each edit of the member
    // number.
    SetDefaultButton(cmdSale);
    SetWindowState(ui::WindowState::Maximized);
}

void MainFrm::BuildFigurePanel()
{
    // One figure line. captionIndex is the slot in Label2, value is the member that receives the
    // value label, design is its text before the first figures, and picture is the slot in Image1.
    struct Row {
        int top;
        int captionIndex;
        const char* caption;
        ui::Label* MainFrm::*value;
        const char* valueName;
        const char* design;
        int valueWidth;
        int picture;  // -1 none
    };
    // Listed top to bottom. Caption slots 0 to 10 and picture slots 0 to 5 are each used exactly
    // once, so every element of Label2 and Image1 gets set.
    const Row rows[] = {
        {720, 0, "今日销量:", &MainFrm::lblSellCount, "lblSellCount", "0", 105, -1},
        {960, 1, "会员销量:", &MainFrm::lblMemberSellCount, "lblMemberSellCount", "0", 105, -1},
        {1200, 2, "普通销量:", &MainFrm::lblCommSellCount, "lblCommSellCount", "0", 105, -1},
        {1560, 3, "今日收入", &MainFrm::lblIncome, "lblIncome", "0.00", 420, 0},
        {1800, 4, "会员收入", &MainFrm::lblMemberInCome, "lblMemberInCome", "0.00", 420, 1},
        {2040, 5, "普通收入", &MainFrm::lblCommIncome, "lblCommIncome", "0.00", 420, 2},
        {2400, 6, "今日会员:", &MainFrm::lblMemberCount, "lblMemberCount", "0", 105, -1},
        {2640, 9, "今日会费", &MainFrm::lblMemberCost, "lblMemberCost", "0.00", 420, 3},
        {3000, 7, "今日退货:", &MainFrm::lblReturn, "lblReturn", "0", 105, -1},
        {3240, 10, "退货金额", &MainFrm::lblReturnMoney, "lblReturnMoney", "0.00", 420, 4},
        {3600, 8, "今日现金", &MainFrm::lblCash, "lblCash", "0.00", 420, 5},
    };
    for (const Row& r : rows) {
        const QString caption = QString::fromUtf8(r.caption);
        // Captions ending in a colon get 810 twips and others 720; auto-size then fits them to the
        // text.
        auto* cap = new ui::Label(FrameLeft, QStringLiteral("Label2(%1)").arg(r.captionIndex), caption, 120, r.top,
                                  caption.endsWith(u':') ? 810 : 720, 180);
        cap->SetTransparent(true);
        cap->SetAutoSize(true);
        Label2[std::size_t(r.captionIndex)] = cap;
        auto* value = new ui::Label(FrameLeft, QString::fromLatin1(r.valueName), QString::fromLatin1(r.design), 1080,
                                    r.top, r.valueWidth, 180);
        value->setFont(ui::DesignFont(9, true));
        value->SetTransparent(true);
        value->SetAutoSize(true);
        // Stores the label in the member named by the row, so lblSellCount and the rest are set
        // here rather than in Build.
        this->*(r.value) = value;
        if (r.picture >= 0) {
            // Only the money rows have an icon, placed at 840 between caption and value.
            auto* pic = new ui::PictureBox(FrameLeft, QStringLiteral("Image1(%1)").arg(r.picture), 840, r.top, 180, 180);
            pic->SetPicture(PanelPicture(r.picture));
            Image1[std::size_t(r.picture)] = pic;
        }
    }
    lblReturn->SetForeColor(ui::VbColor(0x0000FF));
    lblReturnMoney->SetForeColor(ui::VbColor(0x0000FF));

    Label1 = new ui::Label(FrameLeft, "Label1", QStringLiteral("统计信息"), 720, 240, 960, 240);
    Label1->setFont(ui::DesignFont(12, false, true));
    Label1->SetTransparent(true);
    Label1->SetAutoSize(true);
    Label1->setToolTip(QStringLiteral("单击更多统计信息"));
    Label1->OnClick = [this] { Label1_Click(); };
}

// Rebuilding starts from an empty name map, so MenuItem finds only actions from this build.
void MainFrm::BuildMenus()
{
    menuItems_.clear();
    QMenuBar* bar = MenuBar();
    // Records each action by name for MenuItem; the action calls the given member function on this
    // window.
    auto item = [this](QMenu* menu, const char* name, const char* caption, void (MainFrm::*command)()) {
        const QString n = QString::fromLatin1(name);
        menuItems_[n] = ui::AddMenuItem(menu, n, QString::fromUtf8(caption), [this, command] { (this->*command)(); });
    };
    QMenu* file = ui::AddMenu(bar, "FileMenu", QStringLiteral("【文件】"));
    item(file, "RecoverMenu", "恢复", &MainFrm::RecoverMenu_Click);
    item(file, "BackUpMenu", "备份", &MainFrm::BackUpMenu_Click);
    item(file, "CompactMenu", "压缩", &MainFrm::CompactMenu_Click);
    ui::AddMenuSeparator(file, "Line0");
    item(file, "ExitMenu", "退出", &MainFrm::ExitMenu_Click);
    QMenu* flow = ui::AddMenu(bar, "FlowMenu", QStringLiteral("【进销存】"));
    item(flow, "InGoodsMenu", "进货列表", &MainFrm::InGoodsMenu_Click);
    item(flow, "SaleGoodsMenu", "销货列表", &MainFrm::SaleGoodsMenu_Click);
    item(flow, "WareHouseMenu", "存货列表", &MainFrm::WareHouseMenu_Click);
    QMenu* look = ui::AddMenu(bar, "LookMenu", QStringLiteral("【查看】"));
    item(look, "LogMenu", "登录日志", &MainFrm::LogMenu_Click);
    item(look, "TongJiMenu", "销售统计", &MainFrm::TongJiMenu_Click);
    item(look, "UserInfoMenu", "用户信息", &MainFrm::UserInfoMenu_Click);
    QMenu* ms = ui::AddMenu(bar, "MsMenu", QStringLiteral("【管理】"));
    item(ms, "CustomMenu", "会员管理", &MainFrm::CustomMenu_Click);
    item(ms, "GoodsMsMenu", "商品管理", &MainFrm::GoodsMsMenu_Click);
    item(ms, "UserMsMenu", "用户管理", &MainFrm::UserMsMenu_Click);
    ui::AddMenuSeparator(ms, "Line1");
    item(ms, "DictMenu", "字典管理", &MainFrm::DictMenu_Click);
    item(ms, "AdminMenu", "口令管理", &MainFrm::AdminMenu_Click);
    QMenu* about = ui::AddMenu(bar, "AboutMenu", QStringLiteral("【关于】"));
    item(about, "AboutMeMenu", "关于软件", &MainFrm::AboutMeMenu_Click);
    item(about, "HelpMenu", "在线帮助", &MainFrm::HelpMenu_Click);

    PopUpMainMenu = AddPopupMenu(QStringLiteral("PopUpMainMenu"));
    item(PopUpMainMenu, "PopupDetailMenu", "查看购买清单", &MainFrm::PopupDetailMenu_Click);
    item(PopUpMainMenu, "PopupListMenu", "查看销售列表", &MainFrm::PopupListMenu_Click);
    ui::AddMenuSeparator(PopUpMainMenu, "line");
    item(PopUpMainMenu, "PopupMemberMenu", "查看会员信息", &MainFrm::PopupMemberMenu_Click);
    item(PopUpMainMenu, "PopupMemberHisMenu", "查看会员历史", &MainFrm::PopupMemberHisMenu_Click);
}

// Separators and unknown names are not in the map and give nullptr.
QAction* MainFrm::MenuItem(const QString& name) const
{
    const auto it = menuItems_.find(name);
    return it == menuItems_.end() ? nullptr : it->second;
}

void MainFrm::Form_Load()
{
    Toolbar1->SetShowFocusRect(false);
    StartTodayTongJi();
    // Administrators see only the login name; others also see their display name, so u1 with
    // display name Front shows as u1(Front).
    Tip[1]->SetCaption(IsAdmin() ? gUserName : gUserName + u'(' + gUserDisplayName + u')');
    Tip[3]->SetCaption(NowText());
    // Loads the list first, then a fresh count of today's figures, shown once before any listener
    // exists.
    LoadTodaySaleList();
    CalcDayTotals();
    ShowDayTotals(DayTotals());
    // From now on the figures and the list follow every committed operation.
    SetDayTotalsListener([this](const DayFigures& f, bool reload) {
        if (!IsLoaded())
            return;
        if (reload)
            LoadTodaySaleList();
        ShowDayTotals(f);
    });
    SetNewSaleListener([this](qint64 id) {
        if (IsLoaded())
            AddNewItem(id);
    });
    Timer1->SetEnabled(true);
}

void MainFrm::Timer1_Timer()
{
    Tip[3]->SetCaption(NowText());
    // Past midnight the figures and the list start the new day.
    if (DayTotals().day != Today())
        CalcDayTotals();
}

void MainFrm::Form_Resize()
{
    // Skips minimized windows and any resize that comes before Build has created the status line,
    // which LayoutControls reads.
    if (State() == ui::WindowState::Minimized || !Tip[3])
        return;
    LayoutControls();
}

void MainFrm::LayoutControls()
{
    // All sizes are in twips, and pixel margins are scaled by the twips-per-pixel factors. With
    // width 12000, 15 twips per pixel and parts 0 to 2 at 615, 1815 and 855, Tip[3] gets 12000 -
    // 3285 - 75 = 8640.
    const float W = float(Width());
    const float H = float(Height());
    const float px = float(gTwipsPerPixelX), py = float(gTwipsPerPixelY);
    for (ui::Label* t : Tip)
        t->SetTop(int(H - float(t->Height()) - 55 * py));
    Tip[3]->SetWidth(int(W - float(Tip[0]->Width()) - float(Tip[1]->Width()) - float(Tip[2]->Width()) - 5 * px));
    Toolbar1->SetWidth(int(W - 5 * px));
    // The panel fills the height between the toolbar and the status line less 70 pixels. The list
    // is 10 pixels shorter and takes the width right of the panel less 20 pixels.
    FrameLeft->SetHeight(
        int(H - float(Toolbar1->Top()) - float(Toolbar1->Height()) - float(Tip[0]->Height()) - 70 * py));
    ctList1->SetHeight(int(float(FrameLeft->Height()) - 10 * py));
    ctList1->SetWidth(int(W - float(FrameLeft->Width()) - 20 * px));
}

void MainFrm::Form_Unload(bool& cancel)
{
    // Declining sets cancel, which keeps the window and leaves the timer and database as they
    // were.
    if (!ui::Ask(QStringLiteral("是否要确定退出软件?"), QStringLiteral("提示"))) {
        cancel = true;
        return;
    }
    // Stops the timer so that no tick recounts against the closed database.
    Timer1->SetEnabled(false);
    CloseDB();
    ui::UnloadAll();
}

void MainFrm::Form_Unloaded()
{
    // Empty listeners mean later committed operations no longer call into this window; the menu
    // map and pop-up pointer are reset so nothing refers to the old menus.
    SetDayTotalsListener({});
    SetNewSaleListener({});
    menuItems_.clear();
    PopUpMainMenu = nullptr;
}

void MainFrm::ExitMenu_Click()
{
    // Does nothing when the window is not loaded.
    if (IsLoaded())
        Window()->close();
}

void MainFrm::Toolbar1_ButtonClick(const QString& key)
{
    // Separators have no key and are skipped; a key not in kToolbar does nothing.
    for (const ToolbarSlot& s : kToolbar)
        if (s.key && key == QLatin1String(s.key)) {
            (this->*s.command)();
            return;
        }
}

void MainFrm::ctList1_MouseUp(int button, int, int x, int y)
{
    // x and y are relative to the list, so the list's position is added to place the menu in the
    // form.
    if (button == 2)
        PopupMenu(PopUpMainMenu, ctList1->Left() + x, ctList1->Top() + y);
}

void MainFrm::HelpMenu_Click()
{
    OpenInBrowser(ReadAppSettings().helpUrl);
}

void MainFrm::AboutMeMenu_Click()
{
    ui::Use<AboutFrm>().ShowModal(this);
}

void MainFrm::LoadTodaySaleList()
{
    ctList1->Clear();
    ctList1->AddRows(TodaySaleRows());
}

void MainFrm::AddNewItem(qint64 sID)
{
    // Already listed when the list was reloaded for a new day.
    const QString id = QString::number(sID);
    // Selects the existing row when the ID is already in cell 9.
    for (int row = 0; row < ctList1->ListCount(); ++row)
        if (ctList1->CellText(row, 9) == id) {
            ctList1->SetListIndex(row);
            return;
        }
    // The new row is numbered after the last one, so 4 rows give number 5; a sale that yields no
    // row is ignored.
    ui::ListRows row = SaleRowOf(sID, ctList1->ListCount() + 1);
    if (row.Count() == 0)
        return;
    ctList1->AddRows(std::move(row));
    ctList1->SetListIndex(ctList1->ListCount() - 1);
}

void MainFrm::CalcDayTotals()
{
    RecountToday();
}

void MainFrm::ShowDayTotals(const DayFigures& t)
{
    lblSellCount->SetCaption(QString::number(t.nCount));
    lblMemberSellCount->SetCaption(QString::number(t.nMemberCount));
    lblCommSellCount->SetCaption(QString::number(t.nCommCount));
    lblIncome->SetCaption(FormatAmount(t.nInCome));
    lblMemberInCome->SetCaption(FormatAmount(t.nMemberInCome));
    lblCommIncome->SetCaption(FormatAmount(t.nCommInCome));
    lblMemberCount->SetCaption(QString::number(t.nMembers));
    lblMemberCost->SetCaption(FormatAmount(t.nMemberCost));
    lblReturn->SetCaption(QString::number(t.nReturn));
    lblReturnMoney->SetCaption(FormatAmount(t.nReturnMoney));
    lblCash->SetCaption(FormatAmount(t.nCash));
}
