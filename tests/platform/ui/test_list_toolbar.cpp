// The list control and the toolbar.
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>

#include <array>

namespace {

struct ListTest : ::testing::Test {
    ListTest()
    {
        window.resize(600, 400);
        list = new ui::ListControl(&window, "ctList1", 0, 0, 8175, 4335);
        list->SetColumns({{"No", 35}, {"时间", 60}, {"会员", 75}, {"ID", 30}});
        window.show();
    }
    QStringList Row(int row) const
    {
        QStringList cells;
        for (int c = 1; c <= list->ColumnCount(); ++c)
            cells << list->CellText(row, c);
        return cells;
    }
    QWidget window;
    ui::ListControl* list;
};

TEST_F(ListTest, AddRemoveClearAndCells)
{
    EXPECT_EQ(list->ListIndex(), -1);
    list->AddItem("1;09:30;M001;17");
    list->AddItem("2;10:00");           // missing trailing cells are empty
    list->AddRow({"3", "11:00", "a;b", "19"});  // a ";" inside a cell stays
    ASSERT_EQ(list->ListCount(), 3);
    EXPECT_EQ(Row(1), (QStringList{"2", "10:00", "", ""}));
    EXPECT_EQ(list->CellText(2, 3), "a;b");
    EXPECT_EQ(list->CellText(2, 4), "19");
    EXPECT_EQ(list->CellText(2, 0), "");   // columns count from 1
    EXPECT_EQ(list->CellText(2, 5), "");
    EXPECT_EQ(list->CellText(3, 1), "");
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), "时间");
    EXPECT_EQ(list->ColumnWidth(3), 75);

    list->SetCellText(1, 4, "18");
    EXPECT_EQ(list->CellText(1, 4), "18");

    list->SetListIndex(2);
    EXPECT_EQ(list->ListIndex(), 2);
    list->RemoveItem(0);  // later rows move up
    EXPECT_EQ(list->ListCount(), 2);
    EXPECT_EQ(Row(0), (QStringList{"2", "10:00", "", "18"}));
    EXPECT_EQ(list->ListIndex(), 1);
    list->RemoveItem(1);  // the selected row
    EXPECT_EQ(list->ListIndex(), -1);
    list->RemoveItem(5);  // out of range: nothing
    EXPECT_EQ(list->ListCount(), 1);

    list->SetListIndex(0);
    list->Clear();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->ListIndex(), -1);
    list->AddItem("1;x");
    EXPECT_EQ(list->ListIndex(), -1);
    list->SetListIndex(7);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_FALSE(list->model()->flags(list->model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(ListTest, MouseEventsReportButtonAndTwipsPosition)
{
    for (int i = 1; i <= 3; ++i)
        list->AddItem(QString::number(i) + ";t;m;" + QString::number(i * 10));
    int dbl = 0, dblRow = -2;
    list->OnDblClick = [&] {
        ++dbl;
        dblRow = list->ListIndex();
    };
    std::vector<std::array<int, 4>> ups;
    list->OnMouseUp = [&](int b, int s, int x, int y) { ups.push_back({b, s, x, y}); };

    QPoint row1 = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row1);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(dblRow, 1);

    ups.clear();
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(10, 5));
    ASSERT_EQ(ups.size(), 1u);
    QPoint inControl = list->viewport()->mapTo(list, QPoint(10, 5));
    EXPECT_EQ(ups[0], (std::array<int, 4>{2, 1, inControl.x() * 15, inControl.y() * 15}));
    EXPECT_GT(inControl.y(), 5);  // below the header
}

TEST_F(ListTest, RowsAddedInOneBatch)
{
    list->AddItem("1;a");
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { inserted.push_back({first, last}); });
    std::vector<QStringList> rows;
    for (int i = 2; i <= 100000; ++i)
        rows.push_back({QString::number(i), "10:00", "M;" + QString::number(i), QString::number(i)});
    list->AddRows(std::move(rows));
    list->AddRows({});
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{1, 99999}}));
    QApplication::processEvents();
    list->SetListIndex(99999);
    QApplication::processEvents();
    EXPECT_EQ(list->ListCount(), 100000);
    EXPECT_EQ(Row(99999), (QStringList{"100000", "10:00", "M;100000", "100000"}));
    EXPECT_EQ(list->ListIndex(), 99999);
}

// The list draws its cells itself for speed; they must look as the style's own item
// drawing makes them: plain and selected rows, a cell cut with "…", the focused row of an
// active and of an inactive window, a disabled list, Chinese and Latin text.
TEST_F(ListTest, CellsLookAsTheStyleDrawsThem)
{
    list->AddItem("1;10:00:01;张三;7");
    list->AddItem("2;10:00:02;一个很长很长很长很长的会员名字写不下;8");
    list->AddItem("3;;Walk-in customer with a long name;9");
    list->SetListIndex(1);
    list->setFocus();
    QApplication::processEvents();
    QAbstractItemDelegate* ours = list->itemDelegate();
    QStyledItemDelegate styles;
    const auto shot = [&](QAbstractItemDelegate* d) {
        list->setItemDelegate(d);
        return list->grab().toImage();
    };
    const auto compare = [&](const std::string& what) {
        const QImage mine = shot(ours), theirs = shot(&styles);
        ASSERT_EQ(mine.size(), theirs.size());
        int differ = 0;
        for (int y = 0; y < mine.height(); ++y)
            for (int x = 0; x < mine.width(); ++x)
                differ += mine.pixel(x, y) != theirs.pixel(x, y);
        EXPECT_EQ(differ, 0) << what;
    };
    compare("inactive window");
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    compare("active window, focused row");
    list->setEnabled(false);
    compare("disabled");
    list->setEnabled(true);
    // Other fonts in the same row height: the text stays centred as the style centres it.
    for (const qreal points : {7.5, 10.5, 12.0}) {
        QFont font = list->font();
        font.setPointSizeF(points);
        list->setFont(font);
        compare(qPrintable(QString::number(points) + " points"));
    }
    list->setItemDelegate(ours);
}

// A list opens with nothing selected. The first move key selects the first row (End the
// last) wherever the focus cell is: where the focus came by Tab, and where a Ctrl+click
// took the selection off row 5. With a row selected the keys move from it; Home and End go
// to the first and the last row.
TEST_F(ListTest, FirstKeyWithNothingSelectedSelectsTheFirstRow)
{
    for (int i = 1; i <= 60; ++i)  // more than a page
        list->AddItem(QString::number(i) + ";10:00;M;" + QString::number(i));
    QLineEdit other(&window);
    other.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Case {
        const char* name;
        bool deselectedByMouse;
        int selected;
        Qt::Key key;
        int expected;
    } cases[] = {
        {"down", false, -1, Qt::Key_Down, 0},
        {"up", false, -1, Qt::Key_Up, 0},
        {"home", false, -1, Qt::Key_Home, 0},
        {"page down", false, -1, Qt::Key_PageDown, 0},
        {"page up", false, -1, Qt::Key_PageUp, 0},
        {"space", false, -1, Qt::Key_Space, 0},
        {"end", false, -1, Qt::Key_End, 59},
        {"down after ctrl+click", true, -1, Qt::Key_Down, 0},
        {"up after ctrl+click", true, -1, Qt::Key_Up, 0},
        {"down from row 3", false, 3, Qt::Key_Down, 4},
        {"up from row 3", false, 3, Qt::Key_Up, 2},
        {"home from row 3", false, 3, Qt::Key_Home, 0},
        {"end from row 3", false, 3, Qt::Key_End, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.setFocus(Qt::TabFocusReason);
        list->SetListIndex(c.selected);
        list->setFocus(Qt::TabFocusReason);
        if (c.deselectedByMouse) {
            const QPoint row5 = list->visualRect(list->model()->index(5, 1)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row5);
            ASSERT_EQ(list->ListIndex(), 5);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, row5);
        }
        ASSERT_EQ(list->ListIndex(), c.selected);
        QTest::keyClick(list, c.key);
        EXPECT_EQ(list->ListIndex(), c.expected);
    }
    list->Clear();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), -1);
}

// The focus frame shows on the selected row only: a focused list with nothing selected
// (focus by Tab, or the selection taken off by Ctrl+click) looks as it does unfocused.
TEST_F(ListTest, NoFocusFrameOffTheSelectedRow)
{
    for (int i = 1; i <= 5; ++i)
        list->AddItem(QString::number(i) + ";10:00;M;" + QString::number(i));
    QLineEdit other(&window);
    other.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other.setFocus();
    QApplication::processEvents();
    const QImage unfocused = list->viewport()->grab().toImage();

    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->viewport()->grab().toImage(), unfocused);

    const QPoint row2 = list->visualRect(list->model()->index(2, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row2);
    ASSERT_EQ(list->ListIndex(), 2);
    EXPECT_NE(list->viewport()->grab().toImage(), unfocused);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, row2);
    ASSERT_EQ(list->ListIndex(), -1);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->viewport()->grab().toImage(), unfocused);
}

// Rows written cell by cell and in parts, joined from two batches, then rewritten and
// removed: every cell keeps its own text.
TEST(ListRows, CellsStayWholeThroughAppendRewriteAndRemove)
{
    struct Field {
        QString text;
        void AppendText(QString& out) const { out += text; }
    };
    ui::ListRows first;
    first.AddNumber(1);
    first.AddField(Field{"张三"});
    first.AddFieldPart(Field{"2024-3-5"});
    first.AddPart(u" ");
    first.AddField(Field{"10:30:00"});
    first.EndRow();
    first.Add({"2", "", "a;b"});
    ui::ListRows second(std::vector<QStringList>{{"-9007199254740993", "x"}, {}});
    first.Append(std::move(second));
    ASSERT_EQ(first.Count(), 4);
    auto row = [&](qsizetype r) {
        QStringList cells;
        for (int c = 0; c < first.CellCount(r); ++c)
            cells << first.Text(r, c).toString();
        return cells;
    };
    EXPECT_EQ(row(0), (QStringList{"1", "张三", "2024-3-5 10:30:00"}));
    EXPECT_EQ(row(1), (QStringList{"2", "", "a;b"}));
    EXPECT_EQ(row(2), (QStringList{"-9007199254740993", "x"}));
    EXPECT_EQ(first.CellCount(3), 0);
    EXPECT_TRUE(first.Text(3, 0).isEmpty());
    EXPECT_TRUE(first.Text(0, 3).isEmpty());

    first.SetText(1, 4, "new");  // beyond the row's cells: empty cells up to it
    first.SetText(0, 1, "李四");
    EXPECT_EQ(row(1), (QStringList{"2", "", "a;b", "", "new"}));
    EXPECT_EQ(row(0), (QStringList{"1", "李四", "2024-3-5 10:30:00"}));
    first.Remove(0);
    EXPECT_EQ(row(0), (QStringList{"2", "", "a;b", "", "new"}));
    EXPECT_EQ(row(1), (QStringList{"-9007199254740993", "x"}));
    first.Add({"last"});  // after rewrites, new rows still find their cells
    EXPECT_EQ(row(3), (QStringList{"last"}));
}

// A cell past a row's end reads as empty, also where the next row's text follows in the
// same block (the first block holds the first row alone): past the last cell of a row, and
// the first cell of a row with no cells.
TEST(ListRows, NoCellPastARowsEnd)
{
    ui::ListRows rows(std::vector<QStringList>{{"alone"}, {"a", "b"}, {}, {"c", "d", "e"}, {}});
    rows.SetText(1, 1, "x");  // written again after the others, in the same block
    rows.Add({"f"});
    const struct {
        int row, col;
        const char* text;
    } cases[] = {
        {0, 1, ""},  {1, 1, "x"}, {1, 2, ""}, {1, -1, ""}, {2, 0, ""},
        {2, 1, ""},  {3, 2, "e"}, {3, 3, ""}, {4, 0, ""},  {5, 0, "f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows.Text(c.row, c.col).toString().toStdString(), c.text) << c.row << ", " << c.col;
}

// The main window's sales list: nine columns in list units keep their widths in the
// design's list (which then scrolls sideways) and widen in proportion to fill a wider list.
TEST(ListUnits, MainWindowColumnsFitAndFill)
{
    QWidget window;
    window.resize(1000, 500);
    ui::ListControl list(&window, "ctList1", 2640, 720, 8175, 4335);
    const std::vector<std::pair<QString, int>> columns = {{"No", 35},   {"时间", 60}, {"会员", 75},
                                                          {"品牌", 75}, {"规格", 75}, {"数量", 75},
                                                          {"金额", 75}, {"操作员", 75}, {"ID", 30}};
    list.SetColumns(columns);
    std::vector<QStringList> rows;
    for (int i = 1; i <= 200; ++i)
        rows.push_back({QString::number(i), "10:30:15", "张三丰", "耐克", "42", "1", "128.5", "管理员",
                        QString::number(100000 + i)});
    list.AddRows(std::move(rows));
    window.show();
    auto fills = [&](const char* when) {
        QApplication::processEvents();
        EXPECT_TRUE(list.verticalScrollBar()->isVisible()) << when;
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible()) << when;
        EXPECT_EQ(list.horizontalHeader()->length(), list.viewport()->width()) << when;
        for (int c = 0; c < 9; ++c)  // at least as designed, in proportion
            EXPECT_GE(list.columnWidth(c), ui::TwipsToPxX(columns[size_t(c)].second * ui::ListControl::kTwipsPerUnit))
                << when << " column " << c;
        EXPECT_NEAR(double(list.columnWidth(1)) / list.columnWidth(2), 60.0 / 75, 0.03) << when;
    };
    QApplication::processEvents();
    EXPECT_EQ(list.ColumnWidth(2), 60);
    EXPECT_EQ(list.columnWidth(1), ui::TwipsToPxX(60 * ui::ListControl::kTwipsPerUnit));
    EXPECT_TRUE(list.horizontalScrollBar()->isVisible());

    list.SetWidth(12000);
    fills("wider");

    // Narrower than its columns: they keep their widths and the list scrolls.
    list.SetWidth(4000);
    QApplication::processEvents();
    EXPECT_TRUE(list.horizontalScrollBar()->isVisible());
    EXPECT_EQ(list.columnWidth(1), ui::TwipsToPxX(60 * ui::ListControl::kTwipsPerUnit));

    // A column sized by hand stays as the user left it.
    list.setColumnWidth(2, 200);
    list.SetWidth(12000);
    QApplication::processEvents();
    EXPECT_EQ(list.columnWidth(2), 200);
}

TEST(Toolbar, KeyedButtonsSeparatorsAndFocusSetting)
{
    QWidget window;
    window.resize(700, 200);
    ui::Toolbar bar(&window, "Toolbar1", 0, 30, 9255, 495);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    bar.AddButton("InGoodsMenu", "进货", "进货列表", picture);
    bar.AddSeparator();
    bar.AddButton("ExitMenu", "退出", "退出", picture);
    window.show();
    EXPECT_EQ(bar.Top(), 30);
    EXPECT_EQ(bar.Width(), 9255);
    bar.SetWidth(-75);
    EXPECT_EQ(bar.Width(), 0);
    bar.SetWidth(9000);

    QStringList keys;
    bar.OnButtonClick = [&](const QString& key) { keys << key; };
    QToolButton* button = bar.ButtonWidget("ExitMenu");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "退出");
    EXPECT_EQ(button->toolTip(), "退出");
    EXPECT_LE(button->sizeHint().height(), bar.height());  // caption fits under the picture
    QTest::mouseClick(button, Qt::LeftButton);
    bar.ButtonByKey("InGoodsMenu")->trigger();
    EXPECT_EQ(keys, (QStringList{"ExitMenu", "InGoodsMenu"}));
    EXPECT_EQ(bar.ButtonByKey(""), nullptr);
    EXPECT_EQ(bar.ButtonByKey("NoSuchMenu"), nullptr);
    ASSERT_EQ(bar.actions().size(), 3);
    EXPECT_TRUE(bar.actions()[1]->isSeparator());
    bar.ButtonByKey("ExitMenu")->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(keys.size(), 2);

    EXPECT_TRUE(bar.ShowFocusRect());
    EXPECT_NE(button->focusPolicy(), Qt::NoFocus);
    bar.SetShowFocusRect(false);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

} // namespace
