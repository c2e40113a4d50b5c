#include "admin/UserListFrm.h"

#include "admin/UserFrm.h"
#include "core/modMain.h"

#include <array>

namespace {

const QString kUserQuery = QStringLiteral("select * from tUser where UserName=?");

}  // namespace

void UserListFrm::Build()
{
    SetCaption(QStringLiteral("用户管理"));
    SetBorder(ui::Border::FixedSingle);
    SetClientSizeTwips(7275, 6690);
    SetStartPos(ui::StartPos::CenterScreen);
    QWidget* c = Client();

    cmdEdit = new ui::Button(c, "cmdEdit", QStringLiteral("修改"), 960, 6120, 735, 375);
    Command1 = new ui::Button(c, "Command1", QStringLiteral("新增"), 120, 6120, 735, 375);
    Command2 = new ui::Button(c, "Command2", QStringLiteral("删除"), 1800, 6120, 735, 375);
    Command3 = new ui::Button(c, "Command3", QStringLiteral("退出"), 6240, 6120, 975, 375);
    ctList1 = new ui::ListControl(c, "ctList1", 120, 600, 7095, 5415);
    ctList1->SetColumns({{QStringLiteral("No"), 40},
                         {QStringLiteral("姓名"), 75},
                         {QStringLiteral("用户名"), 100},
                         {QStringLiteral("登录次数"), 70},
                         {QStringLiteral("说明"), 100}});
    Label1 = new ui::Label(c, "Label1", QStringLiteral("操作员列表"), 3000, 120, 1425, 285);
    Label1->setFont(ui::DesignFont(14.25, false, true));
    Label1->SetAutoSize(true);

    ui::SetTabOrder({ctList1, Command3, Command2, Command1, cmdEdit});
    SetCancelButton(Command3);

    Command1->OnClick = [this] { Command1_Click(); };
    cmdEdit->OnClick = [this] { cmdEdit_Click(); };
    Command2->OnClick = [this] { Command2_Click(); };
    Command3->OnClick = [this] { Command3_Click(); };
    ctList1->OnDblClick = [this] { ctList1_DblClick(); };
}

void UserListFrm::Form_Load()
{
    LoadUserList();
}

namespace {

// The columns of an operator's row after its number: display name, login name, login
// count, note; resolved once for a loop over rows.
std::array<db::Field, 4> UserColumns(db::Recordset& rs)
{
    return {rs["Name1"], rs["UserName"], rs["LoginCount"], rs["Note"]};
}

void AddUser(ui::ListRows& rows, int number, const std::array<db::Field, 4>& columns)
{
    rows.AddNumber(number);
    for (const db::Field& f : columns)
        rows.AddField(f);
    rows.EndRow();
}

}  // namespace

void UserListFrm::LoadUserList()
{
    ctList1->Clear();
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tUser"));
    const auto columns = UserColumns(rs);
    ui::ListRows rows;
    for (int number = 1; !rs.Eof(); rs.MoveNext())
        AddUser(rows, number++, columns);
    ctList1->AddRows(std::move(rows));
}

void UserListFrm::AddNewItem(const QString& sUser)
{
    if (sUser.isEmpty())
        return;
    db::Recordset rs(gDB);
    rs.Open(kUserQuery, {sUser});
    if (rs.Eof())
        return;
    ctList1->AddRows(ui::ListRows::One(AddUser, ctList1->ListCount() + 1, UserColumns(rs)));
}

void UserListFrm::ReloadItem()
{
    const int row = ctList1->ListIndex();
    if (row < 0)
        return;
    db::Recordset rs(gDB);
    rs.Open(kUserQuery, {ctList1->CellText(row, 3)});
    if (rs.Eof())
        return;
    ctList1->SetCellText(row, 2, rs["Name1"].Text());
    ctList1->SetCellText(row, 3, rs["UserName"].Text());
    ctList1->SetCellText(row, 4, rs["LoginCount"].Text());
    ctList1->SetCellText(row, 5, rs["Note"].Text());
}

void UserListFrm::OpenEditor(quint8 mode)
{
    UserFrm& editor = ui::Instance<UserFrm>();
    if (mode != 0)
        editor.g_UserNameA = ctList1->CellText(ctList1->ListIndex(), 3);
    editor.g_UserType = mode;
    editor.ShowModal(this);
}

void UserListFrm::Command1_Click()
{
    OpenEditor(0);
}

void UserListFrm::cmdEdit_Click()
{
    if (ctList1->ListIndex() >= 0)
        OpenEditor(1);
}

void UserListFrm::ctList1_DblClick()
{
    if (ctList1->ListIndex() >= 0)
        OpenEditor(2);
}

void UserListFrm::Command2_Click()
{
    const int row = ctList1->ListIndex();
    if (row < 0) {
        ui::UI().MsgBox(QStringLiteral("未选定需要删除的记录!"), QStringLiteral("错误"), ui::MsgButtons::OK,
                        ui::MsgIcon::None);
        return;
    }
    const QString user = ctList1->CellText(row, 3);
    if (ui::UI().MsgBox(QStringLiteral("是否确定删除:") + user + u'?', QStringLiteral("删除确认"),
                        ui::MsgButtons::OKCancel, ui::MsgIcon::None) != ui::Answer::OK)
        return;
    gDB.Execute(QStringLiteral("delete from tUser where UserName=?"), {user});
    ctList1->RemoveItem(row);
    ui::UI().MsgBox(QStringLiteral("成功删除!"), QStringLiteral("成功"), ui::MsgButtons::OK, ui::MsgIcon::None);
}

void UserListFrm::Command3_Click()
{
    Unload();
}
