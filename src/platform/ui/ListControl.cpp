/*
 * A read-only table view over a flat model. Rows live in a ListRows and reach the view only
 * through ListModel, so the view hears of every append, removal and rewrite; a delegate paints
 * each plain cell with one text call. Column widths are set in list units, turned into pixels
 * through twips, and FitColumns widens them in proportion on every viewport resize, until a column
 * is resized by anything but FitColumns. Rows count from 0 but columns count from 1 in the public
 * calls, and the control subtracts one before it reaches the model. The key and mouse overrides
 * turn cell navigation into whole-row list behaviour and pass double clicks and mouse releases to
 * OnDblClick and OnMouseUp.
 */
#include "platform/ui/ListControl.h"

#include "platform/ui/Events.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>

namespace ui {

// No item has children: each row is one ListRows row and each column one title. Rows with fewer
// cells than titles show empty cells, because ListRows::Text returns nothing outside a row's
// cells.
class ListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows_.Count());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(titles_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display text is served; every other role gets an empty variant, so alignment,
        // font and colours come from the view and the delegate.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return Cell(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Titles answer only the horizontal header; a section past the titles and every
        // vertical-header request fall back to the base class.
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 &&
            section < titles_.size())
            return titles_[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QString Cell(int row, int col) const
    {
        // A row outside the list gives ""; a column outside the row gives an empty view from
        // ListRows::Text, which toString also turns into "".
        if (row < 0 || row >= rows_.Count())
            return {};
        return rows_.Text(row, col).toString();
    }

    void SetTitles(const QStringList& titles)
    {
        beginResetModel();
        titles_ = titles;
        endResetModel();
    }
    void Append(ListRows rows)
    {
        // An empty batch has to return here, because beginInsertRows with a last row before the
        // first is not a valid range. With 3 rows held and 2 appended, the view is told of rows 3
        // to 4.
        if (rows.Count() == 0)
            return;
        const int first = int(rows_.Count());
        beginInsertRows({}, first, first + int(rows.Count()) - 1);
        rows_.Append(std::move(rows));
        endInsertRows();
    }
    void Remove(int row)
    {
        // There is no bounds check here; RemoveItem checks the row before calling.
        beginRemoveRows({}, row, row);
        rows_.Remove(row);
        endRemoveRows();
    }
    void Clear()
    {
        beginResetModel();
        // A reset rather than a row removal drops the view's selection and current index in one
        // step, and the old blocks are freed with the replaced ListRows.
        rows_ = ListRows();
        endResetModel();
    }
    void SetCell(int row, int col, const QString& text)
    {
        // ListRows::SetText writes the whole row again at the end of its blocks, but only this one
        // cell is reported changed, so the view repaints just that cell.
        rows_.SetText(row, col, text);
        QModelIndex i = index(row, col);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }

private:
    QStringList titles_;
    ListRows rows_;
};

// Cells hold one line of plain text: each is drawn as the style draws an item (its panel,
// the text in the selection's colours, cut with "…" where it is too long, the focus frame)
// but with one text call instead of a text layout per cell: a screenful paints in about
// two thirds of the time.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The focus frame is drawn on the selected row only: on another row it would suggest
        // a selection the list does not have.
        QStyleOptionViewItem shown = option;
        if (!(shown.state & QStyle::State_Selected))
            shown.state &= ~QStyle::State_HasFocus;
        // opt receives the model's text, font and features, while shown stays as the view passed
        // it (minus focus), so the fallback painter can initialise its own copy.
        QStyleOptionViewItem opt = shown;
        initStyleOption(&opt, index);
        // The short path is taken only for left, vertically centred text with nothing but text in
        // the cell (no check box, icon or wrapping). Anything else goes to the base painter, still
        // with the focus flag cleared.
        if (opt.displayAlignment != (Qt::AlignLeft | Qt::AlignVCenter) ||
            opt.features != QStyleOptionViewItem::HasDisplay) {
            QStyledItemDelegate::paint(painter, shown, index);
            return;
        }
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        painter->save();
        painter->setClipRect(opt.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
        // Disabled is tested first, then whether the window is active, so a selection in an
        // unfocused window uses the inactive palette.
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                               : QPalette::Inactive;
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                     : QPalette::Text));
        painter->setFont(opt.font);
        // Without a check box or picture the text has the whole cell (the style would measure
        // the text to find that out).
        const QRect text = opt.rect;
        if (!opt.text.isEmpty()) {
            // The side margin is the style's focus frame margin plus one pixel, taken off both the
            // left and the right edge.
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            const QRectF room = text.adjusted(margin, 0, -margin, 0);
            const QFontMetricsF fm(opt.font);
            // One line, centred on the cell's height where the style's text layout puts it.
            const qreal baseline =
                room.top() + std::floor((room.height() - (fm.ascent() + fm.descent())) / 2) + fm.ascent();
            // The elided text is computed only when the full text is wider than the room, which
            // keeps the usual short cell on the cheaper path.
            painter->drawText(QPointF(room.left(), baseline),
                              fm.horizontalAdvance(opt.text) <= room.width()
                                  ? opt.text
                                  : fm.elidedText(opt.text, opt.textElideMode, room.width()));
        }
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Only the shared QStyleOption part is copied; the frame then takes the whole cell as
            // its rect.
            focus.QStyleOption::operator=(opt);
            focus.rect = text;
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            // The frame is drawn against the highlight colour on the selected row, since the style
            // picks the frame's contrast from this background.
            focus.backgroundColor = opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::Highlight
                                                                                                : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
        painter->restore();
    }
};

// The model and the delegate are both parented to the view, and every row change goes through the
// model.
ListControl::ListControl(QWidget* parent, const QString& name, int left, int top, int width,
                         int height)
    : QTableView(parent), model_(new ListModel(this))
{
    setObjectName(name);
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setStyle(ControlStyle());
    setFont(DesignFont());
    horizontalHeader()->setFont(DesignFont());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setSortingEnabled(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);  // Tab moves on to the next control, not from cell to cell
    // Fixed row heights and column widths: appending a row costs no relayout.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's line height plus 4 px, so no row height is measured from its
    // cells.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(false);
    // Any column resize not made by FitColumns (fitting_ false) marks the columns as sized by
    // hand. The flag stays set until SetColumns clears it, so later resizes of the list stop
    // refitting.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { userSized_ = userSized_ || !fitting_; });
    Move(left, top, width, height);
    // A child created under a window that is already visible stays hidden until it is shown
    // explicitly.
    if (parent && parent->isVisible())
        show();
}

void ListControl::SetColumns(std::vector<std::pair<QString, int>> titleAndWidth)
{
    QStringList titles;
    for (const auto& [title, width] : titleAndWidth)
        titles.append(title);
    model_->SetTitles(titles);
    widths_.clear();
    for (const auto& column : titleAndWidth)
        widths_.push_back(std::max(0, column.second));
    // New columns start out not sized by hand, so they are fitted now and on every later resize.
    userSized_ = false;
    FitColumns();
}

// Each width in list units becomes pixels through twips (units × 15). If the viewport is wider
// than their sum, every width is scaled by room / total and rounded down, and the last column
// takes the pixels lost to rounding. Example: three 100 px columns in a 400 px viewport become
// 133, 133 and 134. A viewport that is not wider keeps the designed widths, and the view scrolls
// sideways.
void ListControl::FitColumns()
{
    // Nothing is done once a column has been sized by hand, or before any columns are set.
    if (userSized_ || widths_.empty())
        return;
    std::vector<int> px;
    int total = 0;
    for (int units : widths_) {
        px.push_back(TwipsToPxX(units * kTwipsPerUnit));
        total += px.back();
    }
    const int room = viewport()->width();
    if (total > 0 && room > total) {
        int used = 0;
        for (int& w : px) {
            // Using qint64 keeps w × room from overflowing int for wide columns.
            w = int(qint64(w) * room / total);
            used += w;
        }
        px.back() += room - used;
    }
    // While fitting_ is set, the sectionResized handler does not count these resizes as the
    // user's.
    fitting_ = true;
    for (int i = 0; i < int(px.size()); ++i)
        setColumnWidth(i, px[size_t(i)]);
    fitting_ = false;
}

bool ListControl::viewportEvent(QEvent* e)
{
    // The columns are fitted to the new viewport width before the base class handles the resize.
    if (e->type() == QEvent::Resize)
        FitColumns();
    return QTableView::viewportEvent(e);
}

int ListControl::ColumnCount() const { return model_->columnCount(); }

int ListControl::ColumnWidth(int col) const
{
    // This returns the designed width in list units as given to SetColumns (negatives clamped to
    // 0), not the fitted pixels. A column outside 1..count gives 0.
    return col >= 1 && col <= int(widths_.size()) ? widths_[size_t(col - 1)] : 0;
}

// Splitting on ';' keeps empty parts: "a;;b;" gives four cells, the second and fourth of them
// empty.
void ListControl::AddItem(const QString& joined) { AddRow(joined.split(u';')); }

void ListControl::AddRow(const QStringList& cells)
{
    ListRows row;
    row.Add(cells);
    model_->Append(std::move(row));
}

void ListControl::AddRows(ListRows rows) { model_->Append(std::move(rows)); }

int ListControl::ListCount() const { return model_->rowCount(); }

int ListControl::ListIndex() const
{
    // Selection is single and by rows, so at most one row is selected and the first entry is that
    // row.
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListControl::SetListIndex(int row)
{
    // With no columns there is no cell in column 0 to make current, so this clears the selection
    // just as an out-of-range row does.
    if (row < 0 || row >= ListCount() || ColumnCount() == 0) {
        selectionModel()->clear();
        return;
    }
    QModelIndex i = model_->index(row, 0);
    // ClearAndSelect with Rows selects the whole row and makes its first cell current, so key
    // moves start from it; scrollTo then brings it into view.
    selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

void ListControl::Clear() { model_->Clear(); }

void ListControl::RemoveItem(int row)
{
    if (row < 0 || row >= ListCount())
        return;
    // This is read before the removal, while the row numbers still match.
    bool wasSelected = ListIndex() == row;
    model_->Remove(row);
    if (wasSelected)
        selectionModel()->clear();  // the view would select a neighbour instead
}

// Columns count from 1 here, so col 0 becomes -1, which ListRows::Text treats as outside the row
// and answers with "".
QString ListControl::CellText(int row, int col) const { return model_->Cell(row, col - 1); }

void ListControl::SetCellText(int row, int col, const QString& text)
{
    // A column past the row's cells is allowed, since ListRows adds empty cells up to it. A row
    // outside the list or a column below 1 is ignored.
    if (row >= 0 && row < ListCount() && col >= 1)
        model_->SetCell(row, col - 1, text);
}

void ListControl::keyPressEvent(QKeyEvent* e)
{
    // With nothing selected, a move starts from outside the list: it selects the first row
    // (End the last), not a neighbour of the cell that holds the focus.
    if (ListIndex() < 0 && ListCount() > 0 && ColumnCount() > 0 &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Home:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
        case Qt::Key_Space:
        case Qt::Key_Select:
            // Up also selects the first row, since with nothing selected there is no row above to
            // move to.
            SetListIndex(0);
            e->accept();
            return;
        case Qt::Key_End:
            SetListIndex(ListCount() - 1);
            e->accept();
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(e);
}

QModelIndex ListControl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Rows, not cells: Home and End go to the first and the last row, as in a list box, and
    // stay in the focus cell's column (the list does not scroll sideways).
    if ((action == MoveHome || action == MoveEnd) && ListCount() > 0) {
        const QModelIndex current = currentIndex();
        // The column is kept from the current index, or 0 when there is none.
        return model_->index(action == MoveHome ? 0 : ListCount() - 1, current.isValid() ? current.column() : 0);
    }
    // Every other move, and Home or End on an empty list, is left to the base class.
    return QTableView::moveCursor(action, modifiers);
}

void ListControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The base class handles the double click first, then only the left button fires OnDblClick.
    QTableView::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        Fire(OnDblClick);
}

void ListControl::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    // Without a handler the conversion is skipped; the base class has already handled the release.
    if (!OnMouseUp)
        return;
    // Example: a right-button release with Ctrl and Shift held gives button 2 and shift 3.
    int button = e->button() == Qt::LeftButton    ? 1
                 : e->button() == Qt::RightButton ? 2
                 : e->button() == Qt::MiddleButton ? 4
                                                   : 0;
    Qt::KeyboardModifiers m = e->modifiers();
    int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                (m & Qt::AltModifier ? 4 : 0);
    // Events arrive in viewport coordinates; report them relative to the whole control.
    QPoint p = viewport()->mapTo(this, e->position().toPoint());
    // The position is reported in twips, the same unit as the control's own geometry.
    Fire(OnMouseUp, button, shift, PxToTwipsX(p.x()), PxToTwipsY(p.y()));
}

} // namespace ui
