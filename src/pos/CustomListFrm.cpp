#include "pos/CustomListFrm.h"

#include "core/Clock.h"
#include "core/Convert.h"
#include "core/DateSql.h"
#include "core/modMain.h"
#include "pos/CustomFrm.h"
#include "pos/CustomResumeFrm.h"
#include "pos/CustomResumeListFrm.h"
#include "platform/ui/Interaction.h"
#include "pos/SaleRules.h"

#include <algorithm>

namespace {

using ui::Ask;
using ui::Say;

const QString kCardColumns = QStringLiteral("select ID, BarCode, Name1, Gendar, Birth, Validate, Cost from tCustomer");

// A row of the eight cells of a card read with kCardColumns; the age in years as of this
// year, none without a birth year.
void AddCard(ui::ListRows& rows, db::Recordset& rs, int number, int year)
{
    rows.AddNumber(number);
    rows.AddField(rs[1]);
    rows.AddField(rs[2]);
    rows.AddField(rs[3]);
    const db::Field birth = rs[4];
    if (birth.IsEmpty())
        rows.AddCell({});
    else
        rows.AddNumber(year - birth.Int());
    rows.AddField(rs[5]);
    rows.AddField(rs[6]);
    rows.AddField(rs[0]);
    rows.EndRow();
}

// The card read with kCardColumns as one row.
ui::ListRows CardRow(db::Recordset& rs, int number)
{
    return ui::ListRows::One(AddCard, rs, number, Today().year());
}

}  // namespace

void CustomListFrm::Build()
{
    SetCaption(QStringLiteral("会员管理列表"));
    SetBorder(ui::Border::Sizable);
    SetClientSizeTwips(10245, 6645);
    SetStartPos(ui::StartPos::CenterScreen);
    QWidget* c = Client();

    cmdCostList = new ui::Button(c, "cmdCostList", QStringLiteral("续费记录"), 3480, 6120, 855, 375);
    cmdCost = new ui::Button(c, "cmdCost", QStringLiteral("续费"), 2640, 6120, 735, 375);
    cmdEdit = new ui::Button(c, "cmdEdit", QStringLiteral("修改"), 960, 6120, 735, 375);
    Check1 = new ui::CheckBox(c, "Check1", QStringLiteral("仅列示已过期会员"), 4680, 6120, 1815, 375);
    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 9120, 6120, 975, 375);
    cmdDel = new ui::Button(c, "cmdDel", QStringLiteral("删除"), 1800, 6120, 735, 375);
    cmdAdd = new ui::Button(c, "cmdAdd", QStringLiteral("新增"), 120, 6120, 735, 375);
    ctList1 = new ui::ListControl(c, "ctList1", 120, 600, 9975, 5415);
    ctList1->SetColumns({{QStringLiteral("No"), 35},
                         {QStringLiteral("会员号"), 70},
                         {QStringLiteral("姓名"), 75},
                         {QStringLiteral("性别"), 40},
                         {QStringLiteral("年龄"), 40},
                         {QStringLiteral("有效期"), 75},
                         {QStringLiteral("会员费"), 75},
                         {QStringLiteral("ID"), 40}});
    lblTitle = new ui::Label(c, "lblTitle", QStringLiteral("会员管理列表"), 4200, 120, 1710, 285);
    lblTitle->setFont(ui::DesignFont(14.25, false, true));
    lblTitle->SetAutoSize(true);

    ui::SetTabOrder({ctList1, cmdAdd, cmdDel, cmdExit, Check1, cmdEdit, cmdCost, cmdCostList});
    SetCancelButton(cmdExit);

    Check1->OnClick = [this] { Check1_Click(); };
    cmdAdd->OnClick = [this] { cmdAdd_Click(); };
    cmdEdit->OnClick = [this] { cmdEdit_Click(); };
    cmdDel->OnClick = [this] { cmdDel_Click(); };
    cmdCost->OnClick = [this] { cmdCost_Click(); };
    cmdCostList->OnClick = [this] { cmdCostList_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
    ctList1->OnDblClick = [this] { ctList1_DblClick(); };
}

void CustomListFrm::Form_Load()
{
    ApplyRights(RightsKind::Custom);
    LoadCustomList();
}

void CustomListFrm::LoadCustomList()
{
    ctList1->Clear();
    const int year = Today().year();
    db::Recordset rs(gDB);
    rs.Open(kCardColumns + QStringLiteral(" order by %1 desc, ID desc").arg(DayOf()));
    ui::ListRows rows;
    for (int number = 1; !rs.Eof(); rs.MoveNext())
        AddCard(rows, rs, number++, year);
    ctList1->AddRows(std::move(rows));
}

void CustomListFrm::LoadExpiredCustomList()
{
    ctList1->Clear();
    const QDate today = Today();
    struct Row {
        std::optional<QDate> validity;
        qint64 id;
        qsizetype read;  // the row in `cards`
    };
    std::vector<Row> rows;
    ui::ListRows cards;
    db::Recordset rs(gDB);
    rs.Open(kCardColumns);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString validate = rs[5].Text();
        if (IsMemberValid(validate, today))
            continue;
        rows.push_back({ValidityDate(validate), rs[0].Int(), cards.Count()});
        AddCard(cards, rs, 0, today.year());
    }
    // Oldest validity first; a validity that cannot be read comes before every date.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.validity.has_value() != b.validity.has_value())
            return !a.validity.has_value();
        if (a.validity != b.validity)
            return *a.validity < *b.validity;
        return a.id < b.id;
    });
    ui::ListRows sorted;
    int number = 1;
    for (const Row& r : rows) {
        sorted.AddNumber(number++);
        for (int col = 1; col < cards.CellCount(r.read); ++col)
            sorted.AddCell(cards.Text(r.read, col));
        sorted.EndRow();
    }
    ctList1->AddRows(std::move(sorted));
}

void CustomListFrm::AddNewItem(const QString& barCode)
{
    Load();
    db::Recordset rs(gDB);
    rs.Open(kCardColumns + QStringLiteral(" where BarCode=? order by ID limit 1"), {barCode});
    if (!rs.Eof())
        ctList1->AddRows(CardRow(rs, ctList1->ListCount() + 1));
}

void CustomListFrm::ReloadCustomItem(const QString& sDate)
{
    Load();
    const int row = ctList1->ListIndex();
    if (row >= 0)
        ctList1->SetCellText(row, 6, sDate);
}

void CustomListFrm::ReloadCustomItemAll()
{
    Load();
    const int row = ctList1->ListIndex();
    if (row < 0)
        return;
    const QString id = ctList1->CellText(row, 8);
    if (id.isEmpty())
        return;
    db::Recordset rs(gDB);
    rs.Open(kCardColumns + QStringLiteral(" where ID=?"), {id});
    if (rs.Eof())
        return;
    const ui::ListRows cells = CardRow(rs, 0);
    for (int col = 3; col <= 7; ++col)
        ctList1->SetCellText(row, col, cells.Text(0, col - 1).toString());
}

void CustomListFrm::RefreshCustomRow(const QString& id, int row)
{
    db::Recordset rs(gDB);
    rs.Open(kCardColumns + QStringLiteral(" where ID=?"), {id});
    if (rs.Eof())
        return;
    const ui::ListRows cells = CardRow(rs, 0);
    for (int col = 2; col <= 7; ++col)
        ctList1->SetCellText(row, col, cells.Text(0, col - 1).toString());
}

void CustomListFrm::Check1_Click()
{
    if (Check1->Value() == 1)
        LoadExpiredCustomList();
    else
        LoadCustomList();
}

void CustomListFrm::cmdAdd_Click()
{
    CustomFrm::Open(0, QStringLiteral("add"), QString(), this);
}

void CustomListFrm::cmdEdit_Click()
{
    const int row = ctList1->ListIndex();
    if (row < 0) {
        Say(QStringLiteral("未选定记录!"));
        return;
    }
    const QString id = ctList1->CellText(row, 8);
    CustomFrm::Open(0, QStringLiteral("edit"), id, this);
    if (IsLoaded())
        RefreshCustomRow(id, row);
}

void CustomListFrm::ctList1_DblClick()
{
    const int row = ctList1->ListIndex();
    if (row < 0)
        return;
    CustomFrm::Open(0, QStringLiteral("look"), ctList1->CellText(row, 8), this);
}

void CustomListFrm::cmdDel_Click()
{
    const int row = ctList1->ListIndex();
    if (row < 0) {
        Say(QStringLiteral("未选定记录!"));
        return;
    }
    const QString number = ctList1->CellText(row, 2);
    if (!IsNumeric(number)) {
        Say(QStringLiteral("意外错误!"));
        return;
    }
    if (gDB.Exists(QStringLiteral("select 1 from tSale where CustomerBarCode=?"), {number})) {
        Say(QStringLiteral("已经产生消费记录,不能删除!"));
        return;
    }
    if (!Ask(QStringLiteral("是否确定删除选定的会员?"), QStringLiteral("提示")))
        return;
    gDB.Execute(QStringLiteral("delete from tCustomer where BarCode=?"), {number});
    Say(QStringLiteral("成功删除"), QStringLiteral("成功"));
    ctList1->RemoveItem(row);
}

void CustomListFrm::cmdCost_Click()
{
    const int row = ctList1->ListIndex();
    if (row < 0) {
        Say(QStringLiteral("未选定需要续费的会员记录!"));
        return;
    }
    CustomResumeFrm& renew = ui::Instance<CustomResumeFrm>();
    renew.g_CustomResumeBarCode = ctList1->CellText(row, 2);
    renew.ShowModal(this);
}

void CustomListFrm::cmdCostList_Click()
{
    ui::Instance<CustomResumeListFrm>().ShowModal(this);
}

void CustomListFrm::cmdExit_Click()
{
    Unload();
}

void CustomListFrm::Form_Resize()
{
    if (State() == ui::WindowState::Minimized || !ctList1)
        return;
    const int w = Width(), h = Height();
    const int px = gTwipsPerPixelX, py = gTwipsPerPixelY;
    ctList1->SetWidth(w - ctList1->Left() - 20 * px);
    ctList1->SetHeight(h - ctList1->Top() - 80 * py);
    lblTitle->SetLeft(w / 2 - lblTitle->Width() / 2);
    cmdAdd->SetTop(h - cmdAdd->Height() - 40 * py);
    for (QWidget* b : std::initializer_list<QWidget*>{cmdEdit, cmdDel, cmdExit, cmdCost, cmdCostList, Check1})
        b->move(b->x(), cmdAdd->y());
    cmdExit->SetLeft(w - cmdExit->Width() - 20 * px);
}
