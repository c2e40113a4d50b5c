/*
 * Edits one operator. Build creates the fields and twelve rights boxes, held in four arrays of
 * three. Form_Load reads g_UserType and g_UserNameA, which the opener sets. It loads the record,
 * locks fields by mode and focuses the first enabled control. Save checks the input, builds an
 * OperatorInput whose rights text comes from the boxes, and saves through UserRules. It then
 * updates the operator list window's row.
 */
#include "admin/UserFrm.h"

#include "admin/UserListFrm.h"
#include "core/modMain.h"

void UserFrm::Build()
{
    SetCaption(QStringLiteral("操作员"));
    SetBorder(ui::Border::FixedSingle);
    SetClientSizeTwips(4815, 4440);
    SetStartPos(ui::StartPos::CenterScreen);
    QWidget* c = Client();

    // The rights rows: one array of three boxes per group, at its row's Top.
    const std::pair<std::array<ui::CheckBox*, 3>*, const char*> rows[] = {
        {&chkMember, "chkMember"}, {&chkGoods, "chkGoods"}, {&chkSale, "chkSale"}, {&chkInGoods, "chkInGoods"}};
    const char* const captions[3] = {"新增", "修改", "删除"};
    // Rows sit at tops 2160, 2520, 2880 and 3240, the same tops as Label4, Label7, Label8 and
    // Label9.
    int top = 2160;
    for (const auto& [boxes, name] : rows) {
        // The boxes start at left 1320, 2160 and 3000 and are named like "chkGoods(1)".
        for (int i = 0; i < 3; ++i)
            (*boxes)[std::size_t(i)] =
                new ui::CheckBox(c, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i),
                                 QString::fromUtf8(captions[i]), 1320 + 840 * i, top, 735, 255);
        top += 360;
    }
    txtNote = new ui::TextBox(c, "txtNote", {}, 1320, 1680, 3255, 270);
    txtPass = new ui::TextBox(c, "txtPass", {}, 1320, 1320, 1455, 270);
    txtPass->SetPassword(true);
    txtUser = new ui::TextBox(c, "txtUser", {}, 1320, 600, 1455, 270);
    txtName = new ui::TextBox(c, "txtName", {}, 1320, 960, 1455, 270);
    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 2640, 3840, 735, 375);
    cmdSave = new ui::Button(c, "cmdSave", QStringLiteral("保存"), 1200, 3840, 735, 375);

    // Every label made by this helper sizes itself to its caption.
    auto label = [c](const char* name, const char* caption, int left, int top, int width, int height) {
        auto* l = new ui::Label(c, QString::fromLatin1(name), QString::fromUtf8(caption), left, top, width, height);
        l->SetAutoSize(true);
        return l;
    };
    Label9 = label("Label9", "进货权限：", 360, 3240, 900, 180);
    Label8 = label("Label8", "销售权限：", 360, 2880, 900, 180);
    Label7 = label("Label7", "商品权限：", 360, 2520, 900, 180);
    Label4 = label("Label4", "会员权限：", 360, 2160, 900, 180);
    Label6 = label("Label6", "备注：", 720, 1680, 540, 180);
    lblType = new ui::Label(c, "lblType", QStringLiteral("操作员"), 1920, 120, 855, 285);
    lblType->setFont(ui::DesignFont(14.25, false, true));
    lblType->SetAutoSize(true);
    Label3 = label("Label3", "口令：", 720, 1320, 540, 180);
    Label2 = label("Label2", "登录名称：", 360, 720, 900, 180);
    Label1 = label("Label1", "姓名：", 720, 960, 540, 180);

    ui::SetTabOrder({txtUser, txtName, txtPass, txtNote, chkMember[0], chkMember[1], chkMember[2], chkGoods[0],
                     chkGoods[1], chkGoods[2], chkSale[0], chkSale[1], chkSale[2], chkInGoods[0], chkInGoods[1],
                     chkInGoods[2], cmdSave, cmdExit});
    // Save is the form's default button and exit its cancel button.
    SetDefaultButton(cmdSave);
    SetCancelButton(cmdExit);

    cmdSave->OnClick = [this] { cmdSave_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
}

std::array<std::array<ui::CheckBox*, 3>*, 4> UserFrm::RightsArrays()
{
    // This order must match the RightsBoxes groups: members, goods, sale, stock-in. GetRightsText
    // repeats it.
    return {&chkMember, &chkGoods, &chkSale, &chkInGoods};
}

void UserFrm::Form_Load()
{
    // The controls start cleared and empty; the mode decides the rest.
    switch (g_UserType) {
    // Add mode loads nothing and leaves the login name editable.
    case EditorMode::Add:
        lblType->SetCaption(QStringLiteral("新增用户"));
        break;
    case EditorMode::Edit:
        lblType->SetCaption(QStringLiteral("修改用户"));
        // The login name is the record's key, so it is locked when editing.
        txtUser->setEnabled(false);
        LoadUser();
        break;
    case EditorMode::View:
        lblType->SetCaption(QStringLiteral("用户查看"));
        txtUser->setEnabled(false);
        LoadUser();
        // View mode also disables the save button, so nothing can be saved.
        SetInputEnabled(false);
        break;
    default:
        break;
    }
    // The window opens with the focus on the first control that can take it.
    for (QWidget* w : std::initializer_list<QWidget*>{txtUser, txtName, cmdExit})
        if (w->isEnabled()) {
            // Add mode focuses txtUser and Edit mode txtName. View mode leaves only cmdExit
            // enabled, so it gets the focus.
            w->setFocus();
            break;
        }
}

void UserFrm::LoadUser()
{
    // If the operator is not found, every control keeps its cleared state.
    const std::optional<OperatorRecord> r = ReadOperator(g_UserNameA);
    if (!r)
        return;
    txtName->SetText(r->name);
    txtUser->SetText(r->user);
    txtNote->SetText(r->note);
    // A malformed rights text gives all-false boxes, so every box is cleared.
    const RightsBoxes boxes = RightsBoxesOf(r->qx);
    const auto arrays = RightsArrays();
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t k = 0; k < 3; ++k)
            (*arrays[g])[k]->SetValue(boxes[g][k] ? 1 : 0);
}

void UserFrm::SetInputEnabled(bool on)
{
    for (auto* boxes : RightsArrays())
        for (ui::CheckBox* box : *boxes)
            box->setEnabled(on);
    // txtUser is not touched here; Form_Load locks it.
    cmdSave->setEnabled(on);
    txtName->setEnabled(on);
    txtPass->setEnabled(on);
    txtNote->setEnabled(on);
}

bool UserFrm::CheckInput()
{
    // Only the first failing check's message is shown.
    const QString message = CheckUserInput(txtUser->Text(), txtName->Text(), txtPass->Text());
    if (message.isEmpty())
        return true;
    ui::Say(message);
    return false;
}

QString UserFrm::GetRightsText() const
{
    // A value of 1 means ticked. Any other value counts as unticked.
    RightsBoxes boxes{};
    // This const copy of RightsArrays exists because that member is not const.
    const std::array<const std::array<ui::CheckBox*, 3>*, 4> arrays = {&chkMember, &chkGoods, &chkSale,
                                                                        &chkInGoods};
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t k = 0; k < 3; ++k)
            boxes[g][k] = (*arrays[g])[k]->Value() == 1;
    return RightsText(boxes);
}

void UserFrm::cmdSave_Click()
{
    // View mode, or any other mode, saves nothing.
    if (g_UserType != EditorMode::Add && g_UserType != EditorMode::Edit)
        return;
    if (!CheckInput())
        return;
    // The login name is passed through LoginNameOf before it is stored, compared or used in the
    // list.
    const OperatorInput in{LoginNameOf(txtUser->Text()), txtName->Text(), txtPass->Text(), txtNote->Text(),
                           GetRightsText()};
    const bool adding = g_UserType == EditorMode::Add;
    const QString refusal = adding ? SaveNewOperator(in) : SaveOperatorChange(in);
    if (!refusal.isEmpty()) {
        ui::Say(refusal);
        return;
    }
    // The list window gets a new row when adding. When editing, its selected row is reread.
    if (adding)
        ui::Use<UserListFrm>().AddNewItem(in.user);
    else
        ui::Use<UserListFrm>().ReloadItem();
    ui::Say(QStringLiteral("成功保存!"), QStringLiteral("成功"));
    // An edit closes the editor. After an add it stays open with its fields as typed.
    if (!adding)
        Unload();
}

void UserFrm::cmdExit_Click()
{
    Unload();
}
