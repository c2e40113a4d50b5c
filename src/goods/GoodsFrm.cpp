/*
 * Builds and runs the goods editor dialog. Form_Load fills both combo boxes from the brand and
 * size dictionaries. For edit or view, it then fills the boxes from the tGoods row named by
 * g_GoodsID, and view also disables every input. Saving checks the right and the input, calls
 * AddGoods or EditGoods, refreshes one row of the goods list, and closes the form. Callers set
 * g_GoodsType and g_GoodsID before showing it, as GoodsListFrm does.
 */
#include "goods/GoodsFrm.h"

#include "core/Convert.h"
#include "core/GoodsCatalog.h"
#include "core/modMain.h"
#include "platform/ui/Interaction.h"
#include "goods/Dict.h"
#include "goods/GoodsListFrm.h"
#include "goods/Stock.h"

void GoodsFrm::Build()
{
    SetCaption(QStringLiteral("增加商品"));
    SetBorder(ui::Border::FixedSingle);
    SetClientSizeTwips(4890, 3930);
    SetStartPos(ui::StartPos::CenterScreen);
    QWidget* c = Client();

    cmdSave = new ui::Button(c, "cmdSave", QStringLiteral("保存"), 1320, 3120, 975, 495);
    cmdExit = new ui::Button(c, "cmdExit", QStringLiteral("退出"), 2760, 3120, 1095, 495);
    txtCustomPrice = new ui::TextBox(c, "txtCustomPrice", {}, 1440, 2400, 1095, 270);
    txtPrice = new ui::TextBox(c, "txtPrice", {}, 1440, 2040, 1095, 270);
    comNormal = new ui::ComboBox(c, "comNormal", ui::ComboStyle::DropDownCombo, 1440, 1680, 1335, 300);
    comName = new ui::ComboBox(c, "comName", ui::ComboStyle::DropDownCombo, 1440, 1320, 1335, 300);
    txtNo = new ui::TextBox(c, "txtNo", {}, 1440, 840, 2055, 270);

    auto label = [c](const QString& name, const QString& caption, int left, int top, int width) {
        auto* l = new ui::Label(c, name, caption, left, top, width, 180);
        l->SetAutoSize(true);
        return l;
    };
    Label5 = label("Label5", QStringLiteral("可以填入新规格型号"), 2880, 1680, 1620);
    Label5->SetForeColor(ui::VbColor(0x0000FF));
    Label4 = label("Label4", QStringLiteral("可以填入新商品名称"), 2880, 1440, 1620);
    Label4->SetForeColor(ui::VbColor(0x0000FF));
    Label3 = label("Label3", QStringLiteral("元"), 2640, 2400, 180);
    Label1 = label("Label1", QStringLiteral("元"), 2640, 2040, 180);
    // Captions and tops pair with Info by index, so Info[0] is the goods-name label at top 1320;
    // the loop runs over Info's five slots, one per pair.
    const std::pair<const char*, int> infos[] = {
        {"商品名称：", 1320}, {"规格型号：", 1680}, {"条形码号：", 840}, {"零售单价：", 2040}, {"会员单价：", 2400}};
    for (std::size_t i = 0; i < Info.size(); ++i) {
        Info[i] = label(QStringLiteral("Info(%1)").arg(i), QString::fromUtf8(infos[i].first), 480, infos[i].second, 900);
        Info[i]->SetTransparent(true);
    }
    lblType = new ui::Label(c, "lblType", QStringLiteral("新增商品"), 1800, 240, 1140, 285);
    lblType->setFont(ui::DesignFont(14.25, false, true));
    lblType->SetAutoSize(true);

    ui::SetTabOrder({txtNo, comName, comNormal, txtPrice, txtCustomPrice, cmdSave, cmdExit});
    SetDefaultButton(cmdSave);
    SetCancelButton(cmdExit);
    cmdSave->OnClick = [this] { cmdSave_Click(); };
    cmdExit->OnClick = [this] { cmdExit_Click(); };
}

void GoodsFrm::Form_Load()
{
    FillCombo(comName, true);
    FillCombo(comNormal, false);
    // Any mode other than Edit and Add counts as view. View loads the item first, then locks every
    // input including the save button.
    if (g_GoodsType == EditorMode::Edit) {
        LoadGoods();
        lblType->SetCaption(QStringLiteral("修改商品"));
    } else if (g_GoodsType == EditorMode::Add) {
        lblType->SetCaption(QStringLiteral("新增商品"));
    } else {
        lblType->SetCaption(QStringLiteral("查看商品"));
        LoadGoods();
        SetInputEnabled(false);
    }
}

void GoodsFrm::FillCombo(ui::ComboBox* combo, bool brands)
{
    const std::optional<QString> text = LoadDict(brands ? DictKind::Brand : DictKind::Size);
    // A missing dictionary row leaves the combo empty: value_or yields the empty text, and
    // DictSplit turns that into no entries.
    for (const QString& entry : DictSplit(text.value_or(QString())))
        combo->AddItem(entry);
}

void GoodsFrm::LoadGoods()
{
    const std::optional<GoodsItem> g = GoodsById(g_GoodsID);
    // An ID with no goods item leaves the boxes blank and shows no message.
    if (!g)
        return;
    txtNo->SetText(g->barCode);
    comName->SetText(g->name);
    comNormal->SetText(g->size);
    txtPrice->SetText(FormatAmount(g->price));
    txtCustomPrice->SetText(FormatAmount(g->memberPrice));
}

void GoodsFrm::SetInputEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtNo, comName, comNormal, txtPrice, txtCustomPrice, cmdSave})
        w->setEnabled(on);
}

void GoodsFrm::cmdSave_Click()
{
    const bool adding = g_GoodsType == EditorMode::Add;
    // Only an add is checked here, against the add flag of gInGoodsRights; an edit is not checked
    // in this method.
    if (adding && gInGoodsRights[0] != 1) {
        ui::Say(QStringLiteral("您无此项权限!"));
        return;
    }
    const GoodsInput in{txtNo->Text(), comName->Text(), comNormal->Text(), txtPrice->Text(), txtCustomPrice->Text()};
    // CheckGoodsInput returns the message to show; an empty message means the input is accepted.
    if (const QString message = CheckGoodsInput(in); !message.isEmpty()) {
        ui::Say(message);
        return;
    }
    // Exists and NotFound show a message and keep the form open with the user's input; only Saved
    // goes on to refresh and close.
    switch (adding ? AddGoods(in) : EditGoods(g_GoodsID, in)) {
    case GoodsSave::Exists: ui::Say(QStringLiteral("此商品或条形码已存在!")); return;
    case GoodsSave::NotFound: ui::Say(QStringLiteral("不存在此商品或条形码!")); return;
    case GoodsSave::Saved: break;
    }
    GoodsListFrm& list = ui::Use<GoodsListFrm>();
    // The list looks the item up again by its trimmed bar code. An add appends a new row, and an
    // edit rewrites the currently selected row.
    if (adding)
        list.AddNewItem(in.barCode.trimmed());
    else
        list.ReloadItem(in.barCode.trimmed());
    // Unload runs only after the user has closed the success box.
    ui::Say(adding ? QStringLiteral("成功保存!") : QStringLiteral("成功修改!"), QStringLiteral("成功"));
    Unload();
}

void GoodsFrm::cmdExit_Click()
{
    Unload();
}
