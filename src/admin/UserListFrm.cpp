/*
 * Lists operators and opens the operator editor modally to add, edit or view them. Column 3 of
 * each row holds the login name, which selects the operator. The editor calls AddNewItem or
 * ReloadItem back after a save, so the list follows without a full reload.
 */
#include "admin/UserListFrm.h"

#include "admin/UserFrm.h"
#include "admin/UserRules.h"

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
    // Every row comes from the table, numbered from 1.
    LoadUserList();
}

void UserListFrm::LoadUserList()
{
    ctList1->Clear();
    ctList1->AddRows(OperatorListRows());
}

void UserListFrm::AddNewItem(const QString& sUser)
{
    if (sUser.isEmpty())
        return;
    if (const std::optional<OperatorRecord> r = ReadOperator(sUser))
        ctList1->AddRow(OperatorListCells(ctList1->ListCount() + 1, *r));
}

void UserListFrm::ReloadItem()
{
    // The selection is read back after the modal editor closes. It is the row the editor was
    // opened from.
    const int row = ctList1->ListIndex();
    if (row < 0)
        return;
    // Columns are numbered from 1: 2 is the name, 3 the login name, 4 the login count, 5 the note.
    const std::optional<OperatorRecord> r = ReadOperator(ctList1->CellText(row, 3));
    if (!r)
        return;
    ctList1->SetCellText(row, 2, r->name);
    ctList1->SetCellText(row, 3, r->user);
    ctList1->SetCellText(row, 4, r->logins);
    ctList1->SetCellText(row, 5, r->note);
}

void UserListFrm::OpenEditor(EditorMode mode)
{
    UserFrm& editor = ui::Instance<UserFrm>();
    if (mode != EditorMode::Add)
        editor.g_UserNameA = ctList1->CellText(ctList1->ListIndex(), 3);
    // Both values are set before ShowModal because the editor's Form_Load reads them.
    editor.g_UserType = mode;
    editor.ShowModal(this);
}

void UserListFrm::Command1_Click()
{
    OpenEditor(EditorMode::Add);
}

void UserListFrm::cmdEdit_Click()
{
    if (ctList1->ListIndex() >= 0)
        OpenEditor(EditorMode::Edit);
}

void UserListFrm::ctList1_DblClick()
{
    if (ctList1->ListIndex() >= 0)
        OpenEditor(EditorMode::View);
}

void UserListFrm::Command2_Click()
{
    const int row = ctList1->ListIndex();
    if (row < 0) {
        ui::Say(QStringLiteral("未选定需要删除的记录!"), QStringLiteral("错误"));
        return;
    }
    const QString user = ctList1->CellText(row, 3);
    // Answering no leaves the table and the list unchanged.
    if (!ui::Ask(QStringLiteral("是否确定删除:") + user + u'?', QStringLiteral("删除确认")))
        return;
    DeleteOperator(user);
    // The table row is deleted first, then the list row.
    ctList1->RemoveItem(row);
    ui::Say(QStringLiteral("成功删除!"), QStringLiteral("成功"));
}

void UserListFrm::Command3_Click()
{
    Unload();
}
