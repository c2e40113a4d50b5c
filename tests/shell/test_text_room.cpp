// Every window at its design size, its lists holding the widest values they were made for:
// no caption, header or cell text needs more room than its control gives it.
#include "support/AppFixture.h"

#include "admin/AdminFrm.h"
#include "admin/BackUpFrm.h"
#include "admin/LogFrm.h"
#include "admin/UserFrm.h"
#include "admin/UserListFrm.h"
#include "goods/GoodsFrm.h"
#include "goods/GoodsListFrm.h"
#include "goods/InGoodsFrm.h"
#include "goods/InGoodsListFrm.h"
#include "goods/SettingFrm.h"
#include "support/FakeDevice.h"
#include "platform/ui/ListControl.h"
#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/CustomResumeFrm.h"
#include "pos/CustomResumeListFrm.h"
#include "pos/SaleFrm.h"
#include "pos/SaleListFrm.h"
#include "pos/ShootFrm.h"
#include "pos/TongJiFrm.h"
#include "shell/AboutFrm.h"
#include "shell/LoginFrm.h"
#include "shell/MainFrm.h"
#include "shell/Startup.h"

#include <QAbstractButton>
#include <QDir>
#include <QHeaderView>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

namespace {

// Captions the design's own size cannot hold in the design font; each shows its middle.
struct Exception {
    // Matched, together with the control name, against the window-title part of a misfit's
    // location.
    const char* window;
    const char* control;
    // Text for the reader only; the test never compares it.
    const char* reason;
};
// The test requires the number of misfits matched here to equal the number of entries. With one
// entry, that control must overflow exactly once, and that misfit must be centred.
const Exception kExceptions[] = {
    {"照片采集", "Command1", "five characters (60 px) on a button designed 855 twips (57 px) wide"},
};

// One text wider than its room. The where field is window title, slash, object name and an
// optional part suffix. Needs and has are pixel widths, or line counts for a wrapped label.
struct Misfit {
    QString where;
    QString text;
    int needs;
    int has;
    bool centred;  // cut alike at both ends: the middle shows
};

// Removes every ampersand, the mnemonic marker, so the measured text is what the button shows.
QString Plain(QString text) { return text.remove(u'&'); }

class Checker {
public:
    void Check(QWidget* window)
    {
        window_ = window;
        // findChildren is recursive, so nested widgets are checked too; widgets hidden relative to
        // the window are skipped.
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisibleTo(window))
                CheckWidget(w);
    }

    std::vector<Misfit> misfits;

private:
    void Note(QWidget* w, const QString& part, const QString& text, int needs, int has)
    {
        auto* label = qobject_cast<QLabel*>(w);
        // Push buttons and horizontally centred labels count as cut alike at both ends. The flag
        // is kept only with a misfit, which is recorded when needs strictly exceeds has; equal
        // widths pass.
        const bool centred = qobject_cast<QPushButton*>(w) || (label && label->alignment() & Qt::AlignHCenter);
        if (needs > has)
            misfits.push_back({window_->windowTitle() + u'/' + w->objectName() + part, text, needs, has, centred});
    }

    void CheckWidget(QWidget* w)
    {
        QStyle* style = w->style();
        if (auto* list = qobject_cast<QTableView*>(w)) {
            CheckList(list);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton opt;
            // The option mirrors the button's default and auto-default state, so the style
            // computes the same contents rectangle it would paint into.
            opt.initFrom(b);
            opt.features = b->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
            if (b->autoDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, b);
            // The room is the contents width less the button margin on each side. For example, a
            // 100 px contents rect with a 6 px margin leaves 88 px for the text.
            Note(b, {}, b->text(), b->fontMetrics().horizontalAdvance(Plain(b->text())),
                 contents.width() - 2 * margin);
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            QStyleOptionButton opt;
            opt.initFrom(b);
            // The option's text is set so the style places the contents area beside the indicator.
            opt.text = b->text();
            const auto element = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents
                                                              : QStyle::SE_RadioButtonContents;
            Note(b, {}, b->text(), b->fontMetrics().horizontalAdvance(Plain(b->text())),
                 style->subElementRect(element, &opt, b).width());
        } else if (auto* box = qobject_cast<QGroupBox*>(w); box && !box->title().isEmpty()) {
            QStyleOptionGroupBox opt;
            opt.initFrom(box);
            opt.text = box->title();
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
            // The title's room is the box width less the label's left offset, taken on both sides.
            // For example, a 200 px box whose label starts at x=8 gives the title 184 px.
            Note(box, {}, box->title(), box->fontMetrics().horizontalAdvance(box->title()),
                 box->width() - 2 * label.left());
        } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            CheckLabel(label);
        }
    }

    void CheckLabel(QLabel* label)
    {
        const QFontMetrics fm = label->fontMetrics();
        // A negative indent means automatic, computed the way QLabel does: half the width of an
        // 'x' when the label has a frame, else 0.
        int indent = label->indent();
        if (indent < 0)
            indent = label->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0;
        // The room is the contents rect shrunk by the margin on every side.
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const int width = room.width() - indent;
        int needs = 0;
        // Each newline starts its own line, so the widest line sets the width needed.
        for (const QString& line : label->text().split(u'\n'))
            needs = std::max(needs, fm.horizontalAdvance(line));
        // Only a word-wrapping label that is too wide for one line is measured in lines. Its
        // wrapped height is taken in a rectangle tall enough not to clip. For example, a wrapped
        // height of 45 with 15 px line spacing needs 3 lines, while a 32 px room holds 2, so it is
        // recorded.
        if (label->wordWrap() && needs > width) {
            // Wrapped: the lines it takes must fit in its height (one line at least).
            const int lines = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, label->text()).height() /
                              fm.lineSpacing();
            Note(label, QStringLiteral(" (lines)"), label->text(), lines, std::max(1, room.height() / fm.lineSpacing()));
            return;
        }
        Note(label, {}, label->text(), needs, width);
    }

    void CheckList(QTableView* list)
    {
        QHeaderView* header = list->horizontalHeader();
        const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // Each cell loses the focus-frame margin plus one on both sides, and one more pixel for
        // the grid line when the grid is shown.
        const int cellMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        const int grid = list->showGrid() ? 1 : 0;
        QAbstractItemModel* model = list->model();
        const QFontMetrics hfm = header->fontMetrics();
        const QFontMetrics cfm = list->fontMetrics();
        // An empty table is itself reported, so every list must be filled by the seeded data; the
        // 1-over-0 figures simply make the entry a misfit.
        if (model->rowCount() == 0)
            misfits.push_back({window_->windowTitle() + u'/' + list->objectName(), QStringLiteral("(no rows)"), 1, 0,
                               false});
        for (int col = 0; col < model->columnCount(); ++col) {
            const QString title = model->headerData(col, Qt::Horizontal).toString();
            const QString column = QStringLiteral(" [%1]").arg(title);
            // The header room is the section size less the header margin on each side.
            Note(list, column, title, hfm.horizontalAdvance(title), header->sectionSize(col) - 2 * headerMargin);
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString text = model->index(row, col).data().toString();
                // Every cell in the column is measured against the column width, so the widest
                // seeded value decides the result.
                Note(list, column, text, cfm.horizontalAdvance(text), list->columnWidth(col) - grid - 2 * cellMargin);
            }
        }
    }

    QWidget* window_ = nullptr;
};

class TextRoomTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // A fatal error becomes an exception, so it surfaces as a failure of this test.
        SetFatalErrorHook([](const QString& message) { throw std::runtime_error(message.toStdString()); });
        gUserName = kAdminName;
        // Every right is granted, so no window or button is shut off by rights.
        SetAllRights(1);
        // Capture windows get a fake device bound to this fixture's camera.
        capture::SetDeviceFactory([cam = camera] { return std::make_unique<capture::FakeDevice>(cam); });
        // The widest date and time of day.
        SetNow(QDateTime(QDate(2026, 12, 17), QTime(19, 46, 12)));
    }

    void TearDown() override
    {
        AppTest::TearDown();
        // Clears the fake device factory after the base teardown.
        capture::SetDeviceFactory({});
    }

    // One row of every kind, each holding the widest value its columns were made for: full
    // dates and times, 13-digit bar codes, amounts of 99999.99 (prices of 9999.99).
    void FillShop()
    {
        const QString day = QStringLiteral("2026-12-17"), time = QStringLiteral("19:46:12");
        // member is the bar code the resume window is later pointed at.
        const QString code = QStringLiteral("6901234567892"), member = QStringLiteral("2026121701");
        const QString brand = QStringLiteral("红蜻蜓女鞋"), size = QStringLiteral("39.5");
        // The brand and size settings hold the same widest values as the rows.
        gDB.Execute("update tSetting set Value=? where Key='shoepinpai'", {brand});
        gDB.Execute("update tSetting set Value=? where Key='shoesize'", {size});
        gDB.Execute("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                    "ReturnCount) values (?, ?, ?, 9999.99, 9999.99, 9999, 9999, 9999)",
                    {code, brand, size});
        // These IDs are kept so the editors below open these exact rows.
        goodsId = QString::number(gDB.LastInsertId());
        gDB.Execute("insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                    "values (?, '欧阳晓明', '男', 1926, '2027-12-31', '2026-12-16', 99999.99)",
                    {member});
        memberId = QString::number(gDB.LastInsertId());
        gDB.Execute("insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, nValue, Operator, "
                    "Date1, Time1) values (?, '欧阳晓明', 9999, ?, ?, 99999.99, '管理员', ?, ?)",
                    {member, brand, size, day, time});
        saleId = QString::number(gDB.LastInsertId());
        // One sale line (type 0, positive amount) and one return line (type 1, negated amount).
        for (int type : {0, 1})
            gDB.Execute("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, GoodsSize, nReturn, "
                        "nType, Date1, Time1) values (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)",
                        {saleId, goodsId, type ? -99999.99 : 99999.99, member, brand, size, type, day, time});
        gDB.Execute("insert into tMemberCost (Name1, BarCode, Cost, Date1, Time1, OldDate, NewDate, Operator) "
                    "values ('欧阳晓明', ?, 99999.99, ?, ?, '2026-12-17', '2027-12-31', '管理员')",
                    {member, day, time});
        gDB.Execute("insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1) "
                    "values (?, ?, ?, 9999, 99999.99, '管理员', ?)",
                    {code, brand, size, day});
        inGoodsId = QString::number(gDB.LastInsertId());
        gDB.Execute("insert into tLog (UserName, Date1, Time1) values ('cashier01', ?, ?)", {day, time});
        // The qx string sets every flag of the four groups.
        gDB.Execute("insert into tUser (UserName, Password, Name1, Note, LoginCount, qx) "
                    "values ('cashier01', '', '欧阳晓明', '白班收银员', 32767, '1/1/1,1/1/1,1/1/1,1/1/1')");
        // Eight days of figures, the 10th to the 17th, for the statistics window.
        for (int d = 10; d <= 17; ++d)
            gDB.Execute("insert into tTongJi values (?, 9999, 9999, 9999, 99999.99, 99999.99, 99999.99, 9999, "
                        "99999.99, 9999, 99999.99, 99999.99)",
                        {QStringLiteral("2026-12-%1").arg(d)});
    }

    // Shows the form at its design size and checks it.
    void Check(ui::Form& form, const std::function<void()>& after = {})
    {
        form.Show();
        // The Normal state is set after Show, so the window is measured at its design size rather
        // than maximised.
        form.SetWindowState(ui::WindowState::Normal);
        // after runs before events are processed, so whatever it changes is laid out by the time
        // the checker measures.
        if (after)
            after();
        QApplication::processEvents();
        checker.Check(form.Window());
    }

    Checker checker;
    std::shared_ptr<capture::FakeCamera> camera = std::make_shared<capture::FakeCamera>();
    QString goodsId, memberId, saleId, inGoodsId;
};

TEST_F(TextRoomTest, EveryWindowHoldsItsTextsAtDesignSize)
{
    FillShop();
    Check(ui::Use<LoginFrm>());
    Check(ui::Use<MainFrm>());
    EXPECT_EQ(ui::Instance<MainFrm>().Client()->size(), QSize(727, 378));  // restored to its design
    Check(ui::Use<AboutFrm>());

    CustomFrm& sale = ui::Instance<CustomFrm>();
    sale.g_CustomType = 1;
    sale.g_CustomID = memberId;
    // Checkout mode for the seeded member. Scanning its code adds a line, so the list has a row to
    // measure; the assert just below confirms this.
    Check(sale, [&] {
        sale.txtBarCode->SetText(QStringLiteral("6901234567892"));
        sale.cmdBarCode->click();
    });
    ASSERT_EQ(sale.ctList1->ListCount(), 1);
    // Unloaded and reopened in edit mode, so the same form's card-editing layout is checked too.
    sale.Unload();
    sale.g_CustomType = 0;
    sale.g_CustomOperate = CustomOperate::Edit;
    Check(sale);

    Check(ui::Use<ShootFrm>());
    // The resume window is filtered on the seeded member's bar code.
    ui::Instance<CustomResumeFrm>().g_CustomResumeBarCode = QStringLiteral("2026121701");
    Check(ui::Instance<CustomResumeFrm>());
    Check(ui::Instance<CustomResumeListFrm>());
    Check(ui::Instance<CustomListFrm>());
    Check(ui::Instance<SaleListFrm>());

    SaleFrm& detail = ui::Instance<SaleFrm>();
    detail.g_SaleId = saleId;
    // Selects the sale's line and answers the input prompt with the widest amount before the
    // double-click. Return is then ticked, and afterwards the second list must hold one row.
    Check(detail, [&] {
        detail.ctList1->SetListIndex(0);
        script.QueueInput(QStringLiteral("99999.99"));
        detail.ctList1->OnDblClick();
        detail.chkReturn->SetValue(1);
    });
    ASSERT_EQ(detail.ctList2->ListCount(), 1);
    Check(ui::Instance<TongJiFrm>());

    GoodsFrm& goods = ui::Instance<GoodsFrm>();
    goods.g_GoodsType = EditorMode::Edit;
    goods.g_GoodsID = goodsId;
    Check(goods);
    Check(ui::Instance<GoodsListFrm>());
    InGoodsFrm& in = ui::Instance<InGoodsFrm>();
    in.g_InGoodsType = EditorMode::Edit;
    in.g_InGoodsId = inGoodsId;
    Check(in);
    Check(ui::Instance<InGoodsListFrm>());
    Check(ui::Instance<SettingFrm>());

    UserFrm& user = ui::Instance<UserFrm>();
    user.g_UserType = EditorMode::Edit;
    user.g_UserNameA = QStringLiteral("cashier01");
    Check(user);
    Check(ui::Instance<UserListFrm>());
    Check(ui::Instance<AdminFrm>());
    Check(ui::Instance<LogFrm>());
    // A backup path under the fixture's directory, created first so the backup window finds it.
    gBackupPath = dir.path() + QStringLiteral("/backup");
    ASSERT_TRUE(QDir().mkpath(gBackupPath));
    Check(ui::Instance<BackUpFrm>());

    std::vector<const Exception*> used;
    QStringList report;
    for (const Misfit& m : checker.misfits) {
        const Exception* e = nullptr;
        // A misfit matches an exception by its exact window/control location.
        for (const Exception& x : kExceptions)
            if (m.where == QString::fromUtf8(x.window) + u'/' + QString::fromLatin1(x.control))
                e = &x;
        if (e) {
            used.push_back(e);
            // A listed exception must be centred so that its middle shows; any other misfit goes
            // into the report.
            EXPECT_TRUE(m.centred) << m.where.toStdString();
        } else
            report.append(QStringLiteral("%1: \"%2\" needs %3, has %4").arg(m.where, m.text).arg(m.needs).arg(m.has));
    }
    EXPECT_TRUE(report.isEmpty()) << report.join(u'\n').toStdString();
    // An exception that fits is no longer one.
    EXPECT_EQ(used.size(), std::size(kExceptions));
}

}  // namespace
