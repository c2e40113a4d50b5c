// A read-only list of records: a header with column titles, rows of text cells, whole-row
// single selection. Home and End go to the first and the last row. With no row selected,
// the first move key selects the first row (End the last), and no row but the selected one
// shows the focus frame. Rows live in a table model over one block of text (ListRows), so
// large lists fill, scroll and go at once.
//
// Column widths are in list units of 15 twips (a pixel at 96 dpi), so they scale with the
// window's twips: 75 units hold a full date, 120 a date with a time of day, 100 a 13-digit
// bar code, 60 an amount of 99999.99, each with the cell's margins. Where the list is wider
// than its columns, they widen in proportion to fill it (until the user sizes a column by
// hand); where it is narrower, it scrolls sideways.
#pragma once

#include "platform/ui/ListRows.h"
#include "platform/ui/Twips.h"

#include <QStringList>
#include <QTableView>

#include <functional>
#include <utility>
#include <vector>

namespace ui {

class ListModel;

class ListControl : public QTableView, public TwipsGeometry<ListControl> {
    Q_OBJECT
public:
    ListControl(QWidget* parent, const QString& name, int left = 0, int top = 0, int width = 0,
                int height = 0);

    static constexpr int kTwipsPerUnit = 15;

    void SetColumns(std::vector<std::pair<QString, int>> titleAndWidth);  // widths in list units
    int ColumnCount() const;
    int ColumnWidth(int col) const;  // col from 1, in list units as set

    void AddItem(const QString& joined);     // ";"-separated cells; missing trailing cells empty
    void AddRow(const QStringList& cells);  // cells kept whole
    void AddRows(ListRows rows);            // appended in one step; cells kept whole
    int ListCount() const;
    int ListIndex() const;         // the selected row, -1 when none
    void SetListIndex(int row);    // -1 or out of range: no selection
    void Clear();
    void RemoveItem(int row);      // later rows move up; out of range: nothing
    QString CellText(int row, int col) const;  // col from 1; "" outside the cells
    void SetCellText(int row, int col, const QString& text);

    std::function<void()> OnDblClick;
    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; position in twips
    // relative to the control's top-left corner.
    std::function<void(int button, int shift, int xTwips, int yTwips)> OnMouseUp;

protected:
    bool viewportEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void FitColumns();

    ListModel* model_;
    std::vector<int> widths_;
    bool fitting_ = false;
    bool userSized_ = false;
};

} // namespace ui
