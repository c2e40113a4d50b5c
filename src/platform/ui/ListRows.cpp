#include "platform/ui/ListRows.h"

#include <algorithm>
#include <charconv>

namespace ui {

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
    text_.append(text);
    EndCell();
}

void ListRows::AddNumber(qint64 n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text_.append(QLatin1StringView(digits, end - digits));
    EndCell();
}

void ListRows::EndCell()
{
    ends_.push_back(quint32(text_.size()));
}

void ListRows::EndRow()
{
    const auto end = quint32(ends_.size());
    rows_.push_back({rowStart_, int(end - rowStart_)});
    rowStart_ = end;
}

QStringView ListRows::Text(qsizetype row, int col) const
{
    const Row& r = rows_[size_t(row)];
    if (col < 0 || col >= r.cells)
        return {};
    const qsizetype cell = qsizetype(r.first) + col;
    const qsizetype start = cell == 0 ? 0 : ends_[size_t(cell - 1)];
    return QStringView(text_).mid(start, qsizetype(ends_[size_t(cell)]) - start);
}

void ListRows::Append(ListRows&& more)
{
    if (rows_.empty() && ends_.empty()) {
        *this = std::move(more);
        return;
    }
    const auto textBase = quint32(text_.size()), cellBase = quint32(ends_.size());
    text_.append(more.text_);
    ends_.reserve(ends_.size() + more.ends_.size());
    for (quint32 end : more.ends_)
        ends_.push_back(end + textBase);
    rows_.reserve(rows_.size() + more.rows_.size());
    for (const Row& r : more.rows_)
        rows_.push_back({r.first + cellBase, r.cells});
    rowStart_ = quint32(ends_.size());
    more = ListRows();
}

void ListRows::Remove(qsizetype row)
{
    rows_.erase(rows_.begin() + row);
}

void ListRows::SetText(qsizetype row, int col, const QString& text)
{
    // The row is written again after the others; its old text stays unused.
    QStringList cells;
    const int count = std::max(CellCount(row), col + 1);
    for (int c = 0; c < count; ++c)
        cells.append(c == col ? text : Text(row, c).toString());
    const auto first = quint32(ends_.size());
    for (const QString& cell : cells)
        AddCell(cell);
    rows_[size_t(row)] = {first, count};
    rowStart_ = quint32(ends_.size());
}

}  // namespace ui
