/*
 * Builds the shop used by the robustness trials and scripts its days of work. MakeShop creates the
 * program database and seeds it with goods, a member card, an operator, an earlier sale and
 * today's figures row. ShopDay, AdminDay and InstallDay return a day as a list of Operations, each
 * driving one window through callbacks: open fills the form, submit presses its button after
 * queueing any dialog answers, typed reads the form back, and done checks the last message and
 * whether the window closed. ReadState reduces each table to a row count and a hash so states can
 * be compared, and BrokenRules lists the data rules the database breaks.
 */
#include "Shop.h"

#include "admin/BackUpFrm.h"
#include "core/Convert.h"
#include "core/DayTotals.h"
#include "core/DbOpen.h"
#include "core/Schema.h"
#include "core/TableRules.h"
#include "core/modMD5.h"
#include "core/Paths.h"
#include "core/modMain.h"
#include "goods/GoodsFrm.h"
#include "goods/InGoodsFrm.h"
#include "goods/InGoodsListFrm.h"
#include "pos/CustomFrm.h"
#include "pos/CustomResumeFrm.h"
#include "pos/SaleFrm.h"
#include "pos/ShootFrm.h"
#include "platform/capture/Capture.h"
#include "support/FakeDevice.h"
#include "shell/LoginFrm.h"
#include "shell/MainFrm.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <random>
#include <stdexcept>

namespace shop {
namespace {

// The shop's goods: bar code, brand, size, retail and member price, pieces received.
struct Item {
    const char* code;
    const char* brand;
    const char* size;
    double price, memberPrice;
    int received;
};
// Rows are used by index: RandomCheckout picks among 0..2, ReceiptDelete among 1..2, and the
// earlier sale seeded by MakeShop uses rows 0 and 1. Its total of 200.5 is 120 + 80.5, so changing
// a price or the order changes what that sale means.
const Item kItems[] = {
    {"6901", "耐克", "42", 120, 100, 20},
    {"6902", "李宁", "39", 80.5, 70, 10},
    {"6903", "安踏", "40", 99, 90, 5},
};
// MakeShop inserts this card and names the only seeded photo after it; the renewal and the member
// checkout both use it.
const char* const kMember = "0012";  // a card of an earlier day
const char* const kOperator = "op1";
const char* const kOperatorPassword = "pw";

// The newest message the script recorded, or an empty string when there is none. The done checks
// compare it with each window's success text.
QString LastText(const ui::ScriptedInteraction& script)
{
    return script.Messages().empty() ? QString() : script.Messages().back().text;
}

QString Text(const db::Value& v)
{
    return v.Text();
}

// A generator of the variant's choices.
class Choices {
public:
    // The seed depends on the variant alone, so a variant always yields the same choices in the
    // same order; for example, variant 3 seeds 3*7919 + 17 = 23774. Draws must stay in the same
    // order for a trial to replay.
    explicit Choices(int variant) : rng_(std::uint32_t(variant) * 7919u + 17u), variant_(variant) {}
    // Both ends are inclusive, so Int(1, 3) can give 1, 2 or 3.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool Coin() { return Int(0, 1) == 1; }
    int Variant() const { return variant_; }

private:
    std::mt19937 rng_;
    int variant_;
};

// A camera that always sees the same picture.
class StillCamera : public capture::Device {
public:
    explicit StillCamera(QImage picture) : picture_(std::move(picture)) {}
    // Open succeeds for any index and ChooseFormat declines, so the webcam dialog can run with no
    // device; while the camera is closed, the frame size and the frame are empty.
    bool Open(int) override { return open_ = true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    QSize FrameSize() const override { return open_ ? picture_.size() : QSize(); }
    bool ChooseFormat(QWidget*) override { return false; }
    QImage ReadFrame(int) override { return open_ ? picture_ : QImage(); }

private:
    QImage picture_;
    bool open_ = false;
};

// Picture n of the day's cameras: small, and several sectors of a disk long.
QImage Picture(int n)
{
    return capture::TestPattern(QSize(64, 48), n);
}

// The card editor's photo box: the webcam dialog takes picture n and it is accepted.
void TakePhoto(ui::ScriptedInteraction& script, int n)
{
    // The factory is set before the photo box is clicked, so the dialog builds this still camera.
    // It is reset to an empty factory afterwards, so no later code goes on receiving this picture.
    capture::SetDeviceFactory([picture = Picture(n)] { return std::make_unique<StillCamera>(picture); });
    // The handler is registered before Image1_Click, which opens the dialog modally; Command2 and
    // then Command3 are clicked, in that order.
    script.OnModal<ShootFrm>([](ShootFrm& f) {
        f.Command2->click();
        f.Command3->click();
    });
    ui::Instance<CustomFrm>().Image1_Click();
    capture::SetDeviceFactory({});
}

// Unloads the form before the operation uses it, so fields and globals left by an earlier
// operation do not carry over. Callers set the form's globals after this and before Show.
template <class F>
F& Fresh()
{
    F& f = ui::Instance<F>();
    f.Unload();
    return f;
}

// ---- the operations, each in its window ----------------------------------------------

Operation Login(const QString& name, const QString& password)
{
    Operation op;
    op.name = QStringLiteral("登录");
    // open only fills the fields. Pressing the button is left to submit, so typed can read the
    // entries between the two steps, a pattern every operation here follows.
    op.open = [name, password](ui::ScriptedInteraction&) {
        LoginFrm& f = ui::Use<LoginFrm>();
        f.UserName->SetText(name);
        f.Password->SetText(password);
    };
    op.submit = [](ui::ScriptedInteraction&) { ui::Instance<LoginFrm>().Command1->click(); };
    op.typed = [] {
        LoginFrm& f = ui::Instance<LoginFrm>();
        return QStringList{f.UserName->Text(), f.Password->Text()};
    };
    op.isOpen = [] { return ui::Instance<LoginFrm>().IsLoaded(); };
    op.done = [](const ui::ScriptedInteraction&) {
        // Done needs both: the login window closed and the main window loaded.
        return !ui::Instance<LoginFrm>().IsLoaded() && ui::Instance<MainFrm>().IsLoaded();
    };
    op.savesTwice = true;
    return op;
}

Operation Checkout(const QString& memberNumber, const QStringList& codes, const QString& cash)
{
    Operation op;
    op.name = memberNumber.isEmpty() ? QStringLiteral("结账") : QStringLiteral("会员结账");
    // The member's ID is looked up by bar code when the operation opens, so it sees the database
    // as earlier operations left it. An empty number makes a walk-in sale with an empty customer
    // ID.
    op.open = [=](ui::ScriptedInteraction&) {
        CustomFrm& f = Fresh<CustomFrm>();
        f.g_CustomType = 1;
        f.g_CustomID = memberNumber.isEmpty()
                           ? QString()
                           : Text(gDB.Scalar(QStringLiteral("select ID from tCustomer where BarCode=?"), {memberNumber}));
        f.Show();
        // Each code is typed and then confirmed with cmdBarCode, once per entry, so a code listed
        // twice is entered twice.
        for (const QString& code : codes) {
            f.txtBarCode->SetText(code);
            f.cmdBarCode->click();
        }
        f.txtCash->SetText(cash);
    };
    op.submit = [](ui::ScriptedInteraction& script) {
        // The OK is queued before the click, so it is ready for the dialog that the checkout
        // raises during the click.
        script.QueueAnswer(ui::Answer::OK);
        ui::Instance<CustomFrm>().cmdCash->click();
    };
    op.typed = [] {
        CustomFrm& f = ui::Instance<CustomFrm>();
        // Besides the three totals fields, typed records column 6 of every list row.
        QStringList t{f.txtCash->Text(), f.txtCount->Text(), f.txtMoney->Text()};
        for (int row = 0; row < f.ctList1->ListCount(); ++row)
            t << f.ctList1->CellText(row, 6);
        return t;
    };
    op.isOpen = [] { return ui::Instance<CustomFrm>().IsLoaded(); };
    op.done = [](const ui::ScriptedInteraction& script) {
        return LastText(script) == QStringLiteral("结账成功！") && !ui::Instance<CustomFrm>().IsLoaded();
    };
    return op;
}

// The typed reading shared by NewCard and EditCard: number, name, year, cost and validity fields
// of the card editor.
QStringList CardTexts()
{
    CustomFrm& f = ui::Instance<CustomFrm>();
    return {f.txtNo->Text(), f.txtName->Text(), f.comYear->Text(), f.txtCost->Text(), f.comValidate->Text()};
}

Operation NewCard(const QString& number, const QString& name, const QString& year, const QString& cost, int picture)
{
    Operation op;
    op.name = QStringLiteral("新会员");
    op.open = [=](ui::ScriptedInteraction& script) {
        CustomFrm& f = Fresh<CustomFrm>();
        // Type 0 with Add and a cleared ID puts the editor into making a new card, in contrast
        // with type 1 used for checkout.
        f.g_CustomType = 0;
        f.g_CustomOperate = CustomOperate::Add;
        f.g_CustomID.clear();
        f.Show();
        f.txtNo->SetText(number);
        f.txtName->SetText(name);
        f.comYear->SetText(year);
        f.txtCost->SetText(cost);
        // The photo is taken in open, before the save. ShopDay passes variant*2 + 1 here and
        // variant*2 + 2 to EditCard, so the two photos of a day differ in number.
        TakePhoto(script, picture);
    };
    op.submit = [](ui::ScriptedInteraction&) { ui::Instance<CustomFrm>().cmdSave->click(); };
    op.typed = CardTexts;
    op.isOpen = [] { return ui::Instance<CustomFrm>().IsLoaded(); };
    op.done = [](const ui::ScriptedInteraction& script) {
        return LastText(script) == QStringLiteral("成功保存!") && !ui::Instance<CustomFrm>().IsLoaded();
    };
    return op;
}

Operation EditCard(const QString& number, const QString& name, const QString& cost, int picture)
{
    Operation op;
    op.name = QStringLiteral("会员修改");
    op.open = [=](ui::ScriptedInteraction& script) {
        CustomFrm& f = Fresh<CustomFrm>();
        f.g_CustomType = 0;
        f.g_CustomOperate = CustomOperate::Edit;
        // The card is found by number when the operation opens, so it is the card that NewCard
        // saved earlier in the same day. The number and year are left as loaded; only the name,
        // cost and photo change.
        f.g_CustomID = Text(gDB.Scalar(QStringLiteral("select ID from tCustomer where BarCode=?"), {number}));
        f.Show();
        f.txtName->SetText(name);
        f.txtCost->SetText(cost);
        TakePhoto(script, picture);
    };
    op.submit = [](ui::ScriptedInteraction&) { ui::Instance<CustomFrm>().cmdSave->click(); };
    op.typed = CardTexts;
    op.isOpen = [] { return ui::Instance<CustomFrm>().IsLoaded(); };
    op.done = [](const ui::ScriptedInteraction& script) {
        return LastText(script) == QStringLiteral("修改成功保存!") && !ui::Instance<CustomFrm>().IsLoaded();
    };
    return op;
}

// Takes back the sale's lines in these rows of its list, with these refunds.
Operation Return(const QString& saleId, const std::vector<std::pair<int, QString>>& picks)
{
    Operation op;
    op.name = QStringLiteral("退货");
    op.open = [=](ui::ScriptedInteraction& script) {
        SaleFrm& f = Fresh<SaleFrm>();
        // saleId is set before Show, so the form loads that sale's lines into its list.
        f.g_SaleId = saleId;
        f.Show();
        // The return check is set before any row is picked.
        f.chkReturn->SetValue(1);
        for (const auto& [row, refund] : picks) {
            // Each refund is queued before its row is double-clicked, so the inputs are used in
            // the order of picks.
            script.QueueInput(refund);
            f.ctList1->SetListIndex(row);
            f.ctList1_DblClick();
        }
    };
    op.submit = [](ui::ScriptedInteraction& script) {
        script.QueueAnswer(ui::Answer::OK);
        ui::Instance<SaleFrm>().cmdReturn->click();
    };
    op.typed = [] {
        SaleFrm& f = ui::Instance<SaleFrm>();
        QStringList t{f.txtReturn->Text()};
        for (int row = 0; row < f.ctList2->ListCount(); ++row)
            t << f.ctList2->CellText(row, 6) + u'=' + f.ctList2->CellText(row, 7);
        return t;
    };
    op.isOpen = [] { return ui::Instance<SaleFrm>().IsLoaded(); };
    op.done = [](const ui::ScriptedInteraction& script) {
        return LastText(script) == QStringLiteral("退货操作完成,退货已增加到库存!") && !ui::Instance<SaleFrm>().IsLoaded();
    };
    return op;
}

Operation Renewal(const QString& number, const QString& fee)
{
    Operation op;
    op.name = QStringLiteral("续费");
    op.open = [=](ui::ScriptedInteraction&) {
        CustomResumeFrm& f = Fresh<CustomResumeFrm>();
        // The card is passed by bar code before Show; only the fee is typed.
        f.g_CustomResumeBarCode = number;
        f.Show();
        f.txtCost->SetText(fee);
    };
    op.submit = [](ui::ScriptedInteraction&) { ui::Instance<CustomResumeFrm>().cmdOk->click(); };
    op.typed = [] {
        CustomResumeFrm& f = ui::Instance<CustomResumeFrm>();
        return QStringList{f.txtCustomNo->Text(), f.txtCost->Text(), f.txtDate->Text()};
    };
    op.isOpen = [] { return ui::Instance<CustomResumeFrm>().IsLoaded(); };
    op.done = [](const ui::ScriptedInteraction& script) {
        return LastText(script) == QStringLiteral("充值成功!") && !ui::Instance<CustomResumeFrm>().IsLoaded();
    };
    return op;
}

// A new goods item (editCode empty), or the item of editCode rewritten.
Operation GoodsSave(const QString& editCode, const QString& code, const QString& brand, const QString& size,
                    const QString& price, const QString& memberPrice)
{
    // An empty editCode selects adding; the flag is captured by value, so open and done agree on
    // the mode.
    const bool adding = editCode.isEmpty();
    Operation op;
    op.name = adding ? QStringLiteral("新商品") : QStringLiteral("商品修改");
    op.open = [=](ui::ScriptedInteraction&) {
        GoodsFrm& f = Fresh<GoodsFrm>();
        f.g_GoodsType = adding ? EditorMode::Add : EditorMode::Edit;
        // In edit mode the item's ID is found by its old code, and the new code is then typed into
        // txtNo, so the bar code itself can change.
        f.g_GoodsID = adding ? QString()
                             : Text(gDB.Scalar(QStringLiteral("select ID from tGoods where BarCode=?"), {editCode}));
        f.Show();
        f.txtNo->SetText(code);
        f.comName->SetText(brand);
        f.comNormal->SetText(size);
        f.txtPrice->SetText(price);
        f.txtCustomPrice->SetText(memberPrice);
    };
    op.submit = [](ui::ScriptedInteraction&) { ui::Instance<GoodsFrm>().cmdSave->click(); };
    op.typed = [] {
        GoodsFrm& f = ui::Instance<GoodsFrm>();
        return QStringList{f.txtNo->Text(), f.comName->Text(), f.comNormal->Text(), f.txtPrice->Text(),
                           f.txtCustomPrice->Text()};
    };
    op.isOpen = [] { return ui::Instance<GoodsFrm>().IsLoaded(); };
    op.done = [adding](const ui::ScriptedInteraction& script) {
        return LastText(script) == (adding ? QStringLiteral("成功保存!") : QStringLiteral("成功修改!")) &&
               !ui::Instance<GoodsFrm>().IsLoaded();
    };
    return op;
}

// A new receipt of the code (editOf empty), or the newest receipt of editOf rewritten.
Operation ReceiptSave(const QString& editOf, const QString& code, const QString& quantity, const QString& cost)
{
    const bool adding = editOf.isEmpty();
    Operation op;
    op.name = adding ? QStringLiteral("进货") : QStringLiteral("进货修改");
    op.open = [=](ui::ScriptedInteraction&) {
        InGoodsFrm& f = Fresh<InGoodsFrm>();
        f.g_InGoodsType = adding ? EditorMode::Add : EditorMode::Edit;
        f.g_InGoodsId =
            adding ? QString()
                   : Text(gDB.Scalar(QStringLiteral("select max(ID) from tInGoods where BarCode=?"), {editOf}));
        f.Show();
        // The timer is stopped before any field is typed, so its handler cannot run while the
        // fields are filled and read back.
        f.Timer1->SetEnabled(false);
        f.txtNo->SetText(code);
        // The code is confirmed right after it is typed and before the quantity and cost are
        // entered.
        f.cmdBarCode_Click();
        f.txtInCount->SetText(quantity);
        f.txtCost->SetText(cost);
    };
    op.submit = [](ui::ScriptedInteraction&) { ui::Instance<InGoodsFrm>().cmdSave->click(); };
    op.typed = [] {
        InGoodsFrm& f = ui::Instance<InGoodsFrm>();
        return QStringList{f.txtNo->Text(), f.comName->Text(), f.comNormal->Text(), f.txtInCount->Text(),
                           f.txtCost->Text()};
    };
    op.isOpen = [] { return ui::Instance<InGoodsFrm>().IsLoaded(); };
    op.done = [adding](const ui::ScriptedInteraction& script) {
        return LastText(script) == (adding ? QStringLiteral("已成功保存!") : QStringLiteral("已成功修改!")) &&
               !ui::Instance<InGoodsFrm>().IsLoaded();
    };
    return op;
}

// Deletes the oldest receipt of the code from the receipt list.
Operation ReceiptDelete(const QString& code)
{
    Operation op;
    op.name = QStringLiteral("进货删除");
    auto rows = [] { return ui::Instance<InGoodsListFrm>().ctList1->ListCount(); };
    // count is shared through a shared_ptr by the open and done lambdas, each of which holds its
    // own copy of it. open stores the row count before the delete; done wants exactly one row
    // fewer, for example 4 before and 3 after.
    auto count = std::make_shared<int>(0);
    op.open = [=](ui::ScriptedInteraction&) {
        InGoodsListFrm& f = Fresh<InGoodsListFrm>();
        f.Show();
        // min(ID) selects the oldest receipt of the code.
        const QString id = Text(gDB.Scalar(QStringLiteral("select min(ID) from tInGoods where BarCode=?"), {code}));
        // Column 9 holds the receipt ID; the matching row becomes selected. With no match, the
        // selection stays as the form set it.
        for (int row = 0; row < f.ctList1->ListCount(); ++row)
            if (f.ctList1->CellText(row, 9) == id)
                f.ctList1->SetListIndex(row);
        *count = rows();
    };
    op.submit = [](ui::ScriptedInteraction& script) {
        script.QueueAnswer(ui::Answer::OK);
        ui::Instance<InGoodsListFrm>().cmdDel->click();
    };
    op.typed = [] {
        InGoodsListFrm& f = ui::Instance<InGoodsListFrm>();
        const int row = f.ctList1->ListIndex();
        // typed records the row count and the ID in column 9 of the selected row.
        return QStringList{QString::number(f.ctList1->ListCount()), f.ctList1->CellText(row, 9)};
    };
    op.isOpen = [] { return ui::Instance<InGoodsListFrm>().IsLoaded(); };
    op.done = [=](const ui::ScriptedInteraction& script) {
        return LastText(script) == QStringLiteral("已成功删除!") && rows() == *count - 1;
    };
    return op;
}

// ---- backup, restore and compaction from the main window's menu -----------------------

Operation Backup(const QString& folder)
{
    Operation op;
    op.name = QStringLiteral("备份");
    op.open = [](ui::ScriptedInteraction&) {};
    op.submit = [folder](ui::ScriptedInteraction& script) {
        // The folder is queued for the folder prompt that the backup menu raises.
        script.QueueFolder(folder);
        // While BackUpFrm is modal, the handler pumps events up to 100000 times until the form
        // reports Done, so the backup runs inside the menu click.
        script.OnModal<BackUpFrm>([](BackUpFrm& w) {
            for (int i = 0; i < 100000 && !w.Done(); ++i)
                QApplication::processEvents();
        });
        ui::Instance<MainFrm>().BackUpMenu_Click();
    };
    op.typed = [] { return QStringList(); };
    op.isOpen = [] { return ui::Instance<MainFrm>().IsLoaded(); };
    op.done = [](const ui::ScriptedInteraction&) {
        const BackUpFrm& w = ui::Instance<BackUpFrm>();
        // Success needs the backup finished with no error in the backup itself or in reopening the
        // database afterwards.
        return w.Done() && w.Result.error.isEmpty() && w.Result.reopenError.isEmpty();
    };
    op.reported = [] {
        const BackUpFrm& w = ui::Instance<BackUpFrm>();
        // reported checks what the user was shown: the form still loaded and its label starting
        // with the success caption.
        return w.IsLoaded() && w.Label1->Caption().startsWith(QStringLiteral("已成功备份到："));
    };
    return op;
}

Operation Restore(const QString& file)
{
    Operation op;
    op.name = QStringLiteral("恢复");
    op.open = [](ui::ScriptedInteraction&) {};
    op.submit = [file](ui::ScriptedInteraction& script) {
        // The file is queued for the file prompt that the restore menu raises.
        script.QueueFile(file);
        ui::Instance<MainFrm>().RecoverMenu_Click();
    };
    op.typed = [] { return QStringList(); };
    op.isOpen = [] { return ui::Instance<MainFrm>().IsLoaded(); };
    op.done = [](const ui::ScriptedInteraction& script) {
        return LastText(script) == QStringLiteral("从指定的备份恢复到当前成功!");
    };
    return op;
}

Operation Compact()
{
    Operation op;
    op.name = QStringLiteral("压缩");
    op.open = [](ui::ScriptedInteraction&) {};
    op.submit = [](ui::ScriptedInteraction&) { ui::Instance<MainFrm>().CompactMenu_Click(); };
    op.typed = [] { return QStringList(); };
    op.isOpen = [] { return ui::Instance<MainFrm>().IsLoaded(); };
    op.done = [](const ui::ScriptedInteraction& script) { return LastText(script) == QStringLiteral("压缩完成!"); };
    return op;
}

// A walk-in checkout of one to three pieces of the shop's first goods.
Operation RandomCheckout(Choices& c)
{
    QStringList codes;
    // One to three codes, each any of the three items, and cash of 400 to 500. Three pieces of the
    // dearest item at retail price come to 3*120 = 360, below the least cash of 400.
    for (int i = c.Int(1, 3); i > 0; --i)
        codes << QString::fromUtf8(kItems[c.Int(0, 2)].code);
    return Checkout({}, codes, QString::number(c.Int(400, 500)));
}

// Makes the folder and deletes any file of the target name first, because QFile::copy does not
// overwrite. Throws when the copy fails.
void CopyInto(const QString& from, const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    QFile::remove(folder + u'/' + name);
    if (!QFile::copy(from, folder + u'/' + name))
        throw std::runtime_error("cannot copy " + from.toStdString());
}

// A new program folder: the settings file, the database and the photo folder.
Operation Install()
{
    // done is shared by submit, done and reported, so all three see the result of the one
    // creation.
    auto done = std::make_shared<bool>(false);
    Operation op;
    op.name = QStringLiteral("安装");
    op.open = [](ui::ScriptedInteraction&) {};
    op.submit = [done](ui::ScriptedInteraction&) {
        QString error;
        *done = CreateProgramDatabase(gAppPath, &error);
        if (!*done)
            throw std::runtime_error(error.toStdString());
        OpenDB();  // the program's start
    };
    op.typed = [] { return QStringList(); };
    // There is no window to close, so the operation always counts as open.
    op.isOpen = [] { return true; };
    op.done = [done](const ui::ScriptedInteraction&) { return *done; };
    op.reported = [done] { return *done; };
    return op;
}

}  // namespace

// A fixed moment, so the figures row seeded by MakeShop and the one BrokenRules checks share one
// date key on every run.
QDateTime TestNow()
{
    return QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0));
}

void MakeShop(const QString& appFolder, const QString& backupFolder)
{
    // gAppPath always ends in a slash; for example, a/b becomes a/b/.
    gAppPath = appFolder.endsWith(u'/') ? appFolder : appFolder + u'/';
    QString error;
    if (!CreateProgramDatabase(gAppPath, &error))
        throw std::runtime_error(error.toStdString());
    OpenDB();
    {
        // All seed rows are inserted in one transaction and committed together by Commit below.
        db::Transaction t(gDB);
        for (const Item& i : kItems) {
            gDB.Execute(QStringLiteral("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, "
                                       "SellCount, ReturnCount) values (?, ?, ?, ?, ?, ?, 0, 0)"),
                        {i.code, i.brand, i.size, i.price, i.memberPrice, i.received});
            gDB.Execute(QStringLiteral("insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, "
                                       "Date1) values (?, ?, ?, ?, ?, ?, '2024-3-1')"),
                        {i.code, i.brand, i.size, i.received, i.received * 50, kAdminName});
        }
        gDB.Execute(QStringLiteral("insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                                   "values (?, '张三', '男', 1980, '2025-1-1', '2024-1-5', 100)"),
                    {kMember});
        gDB.Execute(QStringLiteral("insert into tUser (UserName, Password, Name1, Note, LoginCount, qx) "
                                   "values (?, ?, '小王', '', 0, '1/1/1,1/1/1,1/1/1,1/1/1')"),
                    {kOperator, MD5String(kOperatorPassword)});
        gDB.Execute(QStringLiteral("insert into tSetting (Key, Value, Note) values ('preuserlogin', '', '上次登录的用户名称')"));
        // An earlier day's walk-in sale of two pieces, to take back.
        gDB.Execute(QStringLiteral("insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, nValue, "
                                   "Operator, Date1, Time1) values ('', '', 2, '耐克', '42', 200.5, ?, '2024-3-10', "
                                   "'15:00:00')"),
                    {kOperator});
        // Read right after the sale insert, before the line inserts could change the last ID.
        const qint64 sale = gDB.LastInsertId();
        // Each line adds one to its item's SellCount, so items 0 and 1 each show one piece sold.
        for (int i : {0, 1}) {
            gDB.Execute(QStringLiteral("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, "
                                       "GoodsSize, nReturn, nType, Date1, Time1) values (?, (select ID from tGoods "
                                       "where BarCode=?), ?, '', ?, ?, 0, 0, '2024-3-10', '15:00:00')"),
                        {sale, kItems[i].code, kItems[i].price, kItems[i].brand, kItems[i].size});
            gDB.Execute(QStringLiteral("update tGoods set SellCount=SellCount+1 where BarCode=?"), {kItems[i].code});
        }
        // Today's figures row is keyed by DateKey of TestNow; BrokenRules compares its values with
        // a recount.
        gDB.Execute(QStringLiteral("insert into tTongJi (Date1) values (?)"), {DateKey(TestNow().date())});
        t.Commit();
    }
    // The database is closed and the run lock released before the files are copied below.
    gDB.Close();
    ReleaseRunLock();
    const QString photo = PictureFolder() + QString::fromUtf8(kMember) + QStringLiteral(".jpg");
    if (!Picture(0).save(photo, "BMP"))
        throw std::runtime_error("cannot write " + photo.toStdString());
    // With an empty backupFolder nothing is copied; otherwise the database, the settings and the
    // photo, which goes into a Pic subfolder.
    if (!backupFolder.isEmpty()) {
        CopyInto(DatabaseFile(), backupFolder, QStringLiteral("DB.Qmd"));
        CopyInto(SettingsFile(), backupFolder, QStringLiteral("kelvaro.ini"));
        CopyInto(photo, backupFolder + QStringLiteral("/Pic"), QFileInfo(photo).fileName());
    }
}

std::vector<Operation> ShopDay(int variant)
{
    // Every random value below is drawn from c in the order written, so moving or adding a draw
    // changes every later value for the variant.
    Choices c(variant);
    // The names carry the variant; for example, variant 3 gives card 23, code 793 and new code
    // 783.
    const QString card = QStringLiteral("2%1").arg(variant);
    const QString code = QStringLiteral("79%1").arg(variant);
    const QString newCode = QStringLiteral("78%1").arg(variant);
    // A new brand and size go into the dictionaries with the item.
    const QString brand = c.Coin() ? QStringLiteral("新牌%1").arg(variant) : QStringLiteral("回力");
    // The size is either 46 + variant % 3, so variant 4 gives 47, or the fixed 41.
    const QString size = c.Coin() ? QStringLiteral("%1").arg(46 + variant % 3) : QStringLiteral("41");
    const QString price = QString::number(c.Int(60, 300));
    // The first pick takes row 0 or 1 with a refund ending in .5; a second pick, when the coin
    // allows, takes the other row.
    std::vector<std::pair<int, QString>> picks{{c.Int(0, 1), QStringLiteral("%1.5").arg(c.Int(10, 80))}};
    if (c.Coin())
        picks.push_back({1 - picks[0].first, QString::number(c.Int(5, 60))});

    std::vector<Operation> ops;
    ops.push_back(Login(QString::fromUtf8(kOperator), QString::fromUtf8(kOperatorPassword)));
    ops.push_back(RandomCheckout(c));
    ops.push_back(NewCard(card, QStringLiteral("李四"), QString::number(c.Int(1960, 2000)), QString::number(c.Int(50, 200)),
                          variant * 2 + 1));
    ops.push_back(EditCard(card, QStringLiteral("李四丰"), QString::number(c.Int(50, 200)), variant * 2 + 2));
    // Takes back lines of the sale with ID 1, the sale MakeShop seeded.
    ops.push_back(Return(QStringLiteral("1"), picks));
    ops.push_back(Renewal(QString::fromUtf8(kMember), QString::number(c.Int(50, 150))));
    ops.push_back(GoodsSave({}, code, brand, size, price, QString::number(c.Int(40, 59))));
    ops.push_back(ReceiptSave({}, code, QString::number(c.Int(1, 30)), QString::number(c.Int(100, 900))));
    // A new bar code takes the item's receipts along.
    ops.push_back(GoodsSave(code, newCode, brand, size, QString::number(c.Int(60, 300)), QStringLiteral("55.5")));
    // Edits the newest receipt of newCode, which is there only when the code change in the step
    // before carried the receipt along.
    ops.push_back(ReceiptSave(newCode, newCode, QString::number(c.Int(2, 40)), QString::number(c.Int(100, 900))));
    // Deletes the oldest receipt of item 1 or 2, never item 0.
    ops.push_back(ReceiptDelete(QString::fromUtf8(kItems[c.Int(1, 2)].code)));
    // A member checkout of the renamed item and item 0, paid with 1000.
    ops.push_back(Checkout(QString::fromUtf8(kMember), {newCode, QString::fromUtf8(kItems[0].code)}, QStringLiteral("1000")));
    return ops;
}

QString NewBackupFolder(const QString& folder)
{
    return folder + QStringLiteral("/backup");
}

QString OtherBackupFolder(const QString& folder)
{
    return folder + QStringLiteral("/backupOther");
}

// Builds a second shop in otherInstall only to copy its database and settings into backupOther,
// then deletes that shop. The real shop is built last in appFolder with its own backup, leaving
// gAppPath at appFolder.
void MakeAdminShop(const QString& folder, const QString& appFolder)
{
    const QString other = folder + QStringLiteral("/otherInstall");
    MakeShop(other);
    CopyInto(DatabaseFile(), OtherBackupFolder(folder), QStringLiteral("DB.Qmd"));
    CopyInto(SettingsFile(), OtherBackupFolder(folder), QStringLiteral("kelvaro.ini"));
    QDir(other).removeRecursively();
    MakeShop(appFolder, NewBackupFolder(folder));
}

// After a login and a sale, the day backs up the shop, restores the other shop's database,
// compacts it, and restores the new backup again.
std::vector<Operation> AdminDay(int variant, const QString& folder)
{
    Choices c(variant);
    std::vector<Operation> ops;
    ops.push_back(Login(kAdminName, kInitialAdminPassword));
    ops.push_back(RandomCheckout(c));
    ops.push_back(Backup(NewBackupFolder(folder)));
    ops.push_back(Restore(OtherBackupFolder(folder) + QStringLiteral("/DB.Qmd")));
    ops.push_back(Compact());
    ops.push_back(Restore(NewBackupFolder(folder) + QStringLiteral("/DB.Qmd")));
    return ops;
}

std::vector<Operation> InstallDay()
{
    return {Install(), Login(kAdminName, kInitialAdminPassword)};
}

// Lists every file in name order as its name and the first 12 hex digits of its SHA-1, joined by
// ';'. Subfolders are skipped, and a file that cannot be read hashes as empty.
QString PhotoState(const QString& folder)
{
    QStringList parts;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        QFile f(fi.filePath());
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        parts << fi.fileName() + u'=' +
                     QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
    }
    return parts.join(u';');
}

// ---- states and rules ----------------------------------------------------------------------

State ReadState(db::Connection& c)
{
    // Table names are gathered first, and their recordset is closed by its scope before any table
    // is read.
    QStringList tables;
    {
        db::Recordset rs(c);
        rs.Open(QStringLiteral("select name from sqlite_master where type='table' order by name"));
        for (; !rs.Eof(); rs.MoveNext())
            tables << rs[0].Text();
    }
    State s;
    for (const QString& table : tables) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        db::Recordset rs(c);
        // Rows are read in rowid order, so the same rows in the same order always give the same
        // hash.
        rs.Open(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
        const int columns = rs.ColumnCount();
        int rows = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++rows) {
            for (int col = 0; col < columns; ++col) {
                const db::Value v = rs[col].GetValue();
                // The type tag makes the integer 1 and the text "1" hash differently.
                const char tag = v.IsEmpty() ? 'n' : v.IsInteger() ? 'i' : v.IsDouble() ? 'd' : 't';
                hash.addData(QByteArrayView(&tag, 1));
                hash.addData(v.Text().toUtf8());
                // A separator follows each value, so the values "ab","c" and "a","bc" hash
                // differently.
                hash.addData(QByteArrayView("\x1f", 1));
            }
        }
        // Each table becomes its row count, a colon and 12 hex digits of the hash; for example, 3
        // rows give "3:" followed by the digits.
        s[table] = QStringLiteral("%1:%2").arg(rows).arg(QString::fromLatin1(hash.result().toHex().left(12)));
    }
    return s;
}

QString StateText(const State& s)
{
    QStringList parts;
    for (const auto& [table, sum] : s)
        parts << table + u'=' + sum;
    return parts.join(u';');
}

// Undoes StateText by splitting on ';' and then at the first '=' of each part; empty parts are
// skipped.
State ParseState(const QString& text)
{
    State s;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        s[part.left(eq)] = part.mid(eq + 1);
    }
    return s;
}

// Names each table whose summary differs or that only one state has: first those in a, then those
// found only in b.
QStringList Differences(const State& a, const State& b)
{
    QStringList tables;
    for (const auto& [table, sum] : a) {
        auto it = b.find(table);
        if (it == b.end() || it->second != sum)
            tables << table;
    }
    for (const auto& [table, sum] : b)
        if (!a.count(table))
            tables << table;
    return tables;
}

QStringList BrokenRules()
{
    // Checked in addition to BrokenTableRules. The dictionary rule wraps both the setting and the
    // name in '/', so only whole entries match; size 4 does not match inside "41/42". The last
    // rule counts surplus rows, so 3 rows on 2 days gives 1.
    static const TableRule rules[] = {
        {"a login count without its log rows",
         "select count(*) from tUser u where coalesce(LoginCount,0) <> (select count(*) from tLog l where "
         "l.UserName=u.UserName)"},
        {"a renewal without its card's validity",
         "select count(*) from tMemberCost m where m.ID=(select max(ID) from tMemberCost where BarCode=m.BarCode) and "
         "not exists (select 1 from tCustomer c where c.BarCode=m.BarCode and c.Validate=m.NewDate and c.Cost=m.Cost)"},
        {"a goods item whose brand or size is missing from the dictionary",
         "select count(*) from tGoods g where instr('/' || (select Value from tSetting where Key='shoepinpai') || '/', "
         "'/' || g.GoodsName || '/') = 0 or instr('/' || (select Value from tSetting where Key='shoesize') || '/', "
         "'/' || g.GoodsSize || '/') = 0"},
        {"more than one figures row for a day", "select count(*) - count(distinct Date1) from tTongJi"},
    };
    std::vector<BrokenRule> found = BrokenTableRules(gDB);
    for (BrokenRule& r : BrokenRules(gDB, rules))
        found.push_back(std::move(r));
    QStringList broken;
    for (const BrokenRule& r : found)
        broken << QStringLiteral("%1 (%2)").arg(r.what).arg(r.rows);
    // Today's figures are the day's lines counted, and the cash adds up.
    const DayFigures counted = CountDay(TestNow().date());
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tTongJi where Date1=?"), {DateKey(TestNow().date())});
    // The comparison runs only when today's figures row exists.
    if (!rs.Eof()) {
        DayFigures stored;
        stored.day = counted.day;
        stored.nCount = int(rs["nCount"].Int());
        stored.nMemberCount = int(rs["nMemberCount"].Int());
        stored.nCommCount = int(rs["nCommCount"].Int());
        stored.nMembers = int(rs["nMembers"].Int());
        stored.nReturn = int(rs["nReturn"].Int());
        stored.nInCome = rs["nInCome"].Double();
        stored.nMemberInCome = rs["nMemberInCome"].Double();
        stored.nCommInCome = rs["nCommInCome"].Double();
        stored.nMemberCost = rs["nMemberCost"].Double();
        stored.nReturnMoney = rs["nReturnMoney"].Double();
        stored.nCash = rs["nCash"].Double();
        // All fields are compared, but the message shows only the count, returns, members and
        // cash, first as stored and then as counted.
        if (!(stored == counted))
            broken << QStringLiteral("today's figures without their rows (stored %1/%2/%3/%4, counted %5/%6/%7/%8)")
                          .arg(stored.nCount)
                          .arg(stored.nReturn)
                          .arg(stored.nMembers)
                          .arg(stored.nCash)
                          .arg(counted.nCount)
                          .arg(counted.nReturn)
                          .arg(counted.nMembers)
                          .arg(counted.nCash);
    }
    return broken;
}

}  // namespace shop
