/*
 * Rows are built cell by cell into row_, with each cell's end offset recorded in ends_, and EndRow
 * copies the finished row whole into the last text block or into a new one. A Row entry keeps its
 * block, its start in that block and its span of ends_, so Text returns a cell as a view without
 * copying. Removing or rewriting a row changes only rows_; the old text stays in its block.
 */
#include "platform/ui/ListRows.h"

#include <algorithm>
#include <charconv>

namespace ui {
namespace {

constexpr qsizetype kBlockChars = 32 * 1024;

}  // namespace

ListRows::ListRows(const std::vector<QStringList>& rows)
{
    for (const QStringList& cells : rows)
        Add(cells);
}

void ListRows::Add(const QStringList& cells)
{
    for (const QString& cell : cells)
        AddCell(cell);
    EndRow();
}

void ListRows::AddCell(QStringView text)
{
    row_.append(text);
    EndCell();
}

void ListRows::AddNumber(qint64 n)
{
    // 24 chars hold any qint64 in decimal: at most 19 digits and a sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    row_.append(QLatin1StringView(digits, end - digits));
    EndCell();
}

void ListRows::EndCell()
{
    // Offsets count from the start of the row being built, not from the start of its block.
    ends_.push_back(quint32(row_.size()));
}

void ListRows::EndRow()
{
    // A row goes whole into the last block, or into a new one when it does not fit there.
    if (blocks_.empty() || blocks_.back().size() + row_.size() > blocks_.back().capacity()) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(kBlockChars, row_.size()));
    }
    QString& block = blocks_.back();
    const auto end = quint32(ends_.size());
    // Example: cells "ab" and "cde" placed at offset 10 of a block give ends 2 and 5 and a Row
    // holding that block, begin 10, rowStart_ and 2 cells.
    rows_.push_back({quint32(blocks_.size() - 1), quint32(block.size()), rowStart_, int(end - rowStart_)});
    block.append(row_);
    row_.resize(0);  // keeps its capacity for the next row
    rowStart_ = end;
}

QStringView ListRows::Text(qsizetype row, int col) const
{
    const Row& r = rows_[size_t(row)];
    if (col < 0 || col >= r.cells)
        return {};
    const size_t cell = size_t(r.first) + size_t(col);
    // A cell starts at the previous cell's end in the same row, or at 0 for the first cell. With
    // ends 2 and 5, col 1 starts at 2 and has length 3.
    const qsizetype start = col == 0 ? 0 : ends_[cell - 1];
    return QStringView(blocks_[r.block]).mid(r.begin + start, qsizetype(ends_[cell]) - start);
}

void ListRows::Append(ListRows&& more)
{
    // When nothing is held here, more's storage is taken over whole.
    if (rows_.empty() && ends_.empty()) {
        *this = std::move(more);
        return;
    }
    // Blocks and ends move across unchanged. Each row's block and first-cell indices are shifted
    // by the counts this object already held, while begin is relative to its block and stays the
    // same.
    const auto blockBase = quint32(blocks_.size()), cellBase = quint32(ends_.size());
    blocks_.insert(blocks_.end(), std::make_move_iterator(more.blocks_.begin()),
                   std::make_move_iterator(more.blocks_.end()));
    ends_.insert(ends_.end(), more.ends_.begin(), more.ends_.end());
    rows_.reserve(rows_.size() + more.rows_.size());
    for (const Row& r : more.rows_)
        rows_.push_back({r.block + blockBase, r.begin, r.first + cellBase, r.cells});
    rowStart_ = quint32(ends_.size());
    more = ListRows();
}

void ListRows::Remove(qsizetype row)
{
    // Only the index entry is removed; its text stays in the block until the whole ListRows is
    // freed.
    rows_.erase(rows_.begin() + row);
}

void ListRows::SetText(qsizetype row, int col, const QString& text)
{
    // The row is written again after the others; its old text stays unused.
    const int count = std::max(CellCount(row), col + 1);
    QStringList cells;
    for (int c = 0; c < count; ++c)
        cells.append(c == col ? text : Text(row, c).toString());
    Add(cells);
    // The rewritten row, added last, takes the old row's place, so the rows keep their order.
    rows_[size_t(row)] = rows_.back();
    rows_.pop_back();
}

}  // namespace ui
