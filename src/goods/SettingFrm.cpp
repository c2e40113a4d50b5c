/*
 * Edits the brand and size dictionaries shown in two lists. Each handler takes a DictKind, picks
 * the list through List and its messages through TextsOf, and changes the stored text with
 * LoadDict, a Dict function and StoreDict. Add and change touch the list only after a successful
 * store. The lists are rebuilt from storage only in Form_Load; after that, each handler keeps its
 * rows in step itself.
 */
#include "goods/SettingFrm.h"

#include "platform/ui/Interaction.h"

namespace {

// Columns count from 1, with No as column 1, so the entry is column 2.
constexpr int kEntryCol = 2;
const QString kSaved = QStringLiteral("成功保存!");

// What differs between the two dictionaries' handlers.
struct Texts {
    // Brand and size differ only in these message texts and titles.
    QString duplicate, addDuplicateTitle, deleteTitle, deleted;
};

Texts TextsOf(DictKind kind)
{
    // Any kind other than Brand gets the size texts.
    if (kind == DictKind::Brand)
        return {QStringLiteral("该品牌名称已存在!"), QStringLiteral("警告"), QStringLiteral("确认"),
                QStringLiteral("成功删除!")};
    return {QStringLiteral("该规格名称已存在!"), QStringLiteral("错误"), QStringLiteral("删除确认"),
            QStringLiteral("删除成功!")};
}

}  // namespace

void SettingFrm::Build()
{
    SetCaption(QStringLiteral("设置"));
    SetBorder(ui::Border::FixedSingle);
    SetClientSizeTwips(4695, 4080);
    SetStartPos(ui::StartPos::CenterScreen);
    SetCloseBoxOnly();
    QWidget* c = Client();

    Command6 = new ui::Button(c, "Command6", QStringLiteral("删"), 4080, 3480, 375, 375);
    Command5 = new ui::Button(c, "Command5", QStringLiteral("修"), 3720, 3480, 375, 375);
    Command4 = new ui::Button(c, "Command4", QStringLiteral("增"), 3360, 3480, 375, 375);
    Command3 = new ui::Button(c, "Command3", QStringLiteral("删"), 1080, 3480, 375, 375);
    Command2 = new ui::Button(c, "Command2", QStringLiteral("修"), 720, 3480, 375, 375);
    Command1 = new ui::Button(c, "Command1", QStringLiteral("增"), 360, 3480, 375, 375);
    ctList2 = new ui::ListControl(c, "ctList2", 2640, 840, 1815, 2535);
    ctList2->SetColumns({{QStringLiteral("No"), 30}, {QStringLiteral("规格型号"), 75}});
    ctList1 = new ui::ListControl(c, "ctList1", 360, 840, 1935, 2535);
    ctList1->SetColumns({{QStringLiteral("No"), 30}, {QStringLiteral("商品名称"), 75}});
    Label3 = new ui::Label(c, "Label3", QStringLiteral("品牌型号字典设置"), 1200, 120, 2280, 285);
    Label3->setFont(ui::DesignFont(14.25, false, true));
    Label3->SetAutoSize(true);
    Label2 = new ui::Label(c, "Label2", QStringLiteral("规格型号："), 2640, 600, 900, 180);
    Label2->SetAutoSize(true);
    Label1 = new ui::Label(c, "Label1", QStringLiteral("品牌名称："), 360, 600, 900, 180);
    Label1->SetAutoSize(true);
    Label1->SetTransparent(true);

    ui::SetTabOrder({ctList1, ctList2, Command1, Command2, Command3, Command4, Command5, Command6});
    Command1->OnClick = [this] { Command1_Click(); };
    Command2->OnClick = [this] { Command2_Click(); };
    Command3->OnClick = [this] { Command3_Click(); };
    Command4->OnClick = [this] { Command4_Click(); };
    Command5->OnClick = [this] { Command5_Click(); };
    Command6->OnClick = [this] { Command6_Click(); };
}

void SettingFrm::Form_Load()
{
    LoadList(DictKind::Brand);
    LoadList(DictKind::Size);
}

ui::ListControl* SettingFrm::List(DictKind kind) const
{
    // Any kind other than Brand maps to the size list.
    return kind == DictKind::Brand ? ctList1 : ctList2;
}

void SettingFrm::LoadList(DictKind kind)
{
    ui::ListControl* list = List(kind);
    list->Clear();
    ui::ListRows rows;
    // Rows are numbered from 1; a dictionary that cannot be loaded is split as an empty text.
    int number = 1;
    for (const QString& entry : DictSplit(LoadDict(kind).value_or(QString())))
        rows.Add({QString::number(number++), entry});
    list->AddRows(std::move(rows));
}

bool SettingFrm::Listed(DictKind kind, const QString& entry) const
{
    const ui::ListControl* list = List(kind);
    // The comparison is exact and case-sensitive, against the already trimmed input.
    for (int row = 0; row < list->ListCount(); ++row)
        if (list->CellText(row, kEntryCol) == entry)
            return true;
    return false;
}

void SettingFrm::AddEntry(DictKind kind)
{
    // Trimmed, so an all-space entry counts as empty and adds nothing.
    const QString entry =
        ui::UI().InputBox(QStringLiteral("请输入字典内容："), QStringLiteral("新字典条目"), QString()).trimmed();
    if (entry.isEmpty())
        return;
    const Texts texts = TextsOf(kind);
    // Duplicates are judged by the rows on screen, not by the stored text.
    if (Listed(kind, entry)) {
        ui::Say(texts.duplicate, texts.addDuplicateTitle);
        return;
    }
    const std::optional<QString> text = LoadDict(kind);
    // When the dictionary cannot be loaded or stored, nothing changes and no message is shown.
    if (!text || !StoreDict(kind, DictAppend(*text, entry)))
        return;
    ui::ListControl* list = List(kind);
    // The new row is numbered one past the current count.
    list->AddRow({QString::number(list->ListCount() + 1), entry});
    ui::Say(kSaved, QStringLiteral("成功"));
}

void SettingFrm::ChangeEntry(DictKind kind)
{
    ui::ListControl* list = List(kind);
    const int row = list->ListIndex();
    if (row < 0) {
        ui::Say(QStringLiteral("未选定需要修改的记录!"), QStringLiteral("错误"));
        return;
    }
    // The old entry is read before the prompt, which starts empty rather than showing it.
    const QString oldEntry = list->CellText(row, kEntryCol);
    const QString entry =
        ui::UI().InputBox(QStringLiteral("请输入修改后内容："), QStringLiteral("新字典条目"), QString()).trimmed();
    if (entry.isEmpty())
        return;
    // The old entry is itself listed, so typing it back unchanged is reported as a duplicate.
    if (Listed(kind, entry)) {
        ui::Say(TextsOf(kind).duplicate, QStringLiteral("错误"));
        return;
    }
    const std::optional<QString> text = LoadDict(kind);
    // The list cell changes only once the replaced text is stored.
    if (!text || !StoreDict(kind, DictReplace(*text, oldEntry, entry)))
        return;
    list->SetCellText(row, kEntryCol, entry);
    ui::Say(kSaved, QStringLiteral("成功"));
}

void SettingFrm::DeleteEntry(DictKind kind)
{
    ui::ListControl* list = List(kind);
    const int row = list->ListIndex();
    if (row < 0) {
        ui::Say(QStringLiteral("您未选定需要删除的记录!"), QStringLiteral("错误"));
        return;
    }
    const QString entry = list->CellText(row, kEntryCol);
    const Texts texts = TextsOf(kind);
    // The question names the entry, using the kind's own confirmation title.
    if (!ui::Ask(QStringLiteral("你确定要删除:") + entry + u'?', texts.deleteTitle))
        return;
    if (const std::optional<QString> text = LoadDict(kind))
        StoreDict(kind, DictDelete(*text, entry));
    // The remaining rows keep their numbers until the next load.
    list->RemoveItem(row);
    ui::Say(texts.deleted, QStringLiteral("成功"));
}
