// Rows of text cells for a list, kept in blocks of text with the end of each cell: a list
// of 100,000 rows is filled, kept and freed in a few hundred allocations, and its text is
// never copied as it grows. No widgets and no library of its own (header only): the rules
// write their rows into it without a display, the list control keeps them.
#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

namespace ui {

class ListRows {
public:
    ListRows() = default;
    // Rows of cells, each cell kept whole (implicit, so lists take rows in either form).
    ListRows(const std::vector<QStringList>& rows)
    {
        for (const QStringList& cells : rows)
            Add(cells);
    }

    // One row, written by add(rows, args...).
    template <class Add, class... Args>
    static ListRows One(Add add, Args&&... args)
    {
        ListRows row;
        add(row, std::forward<Args>(args)...);
        return row;
    }

    void Add(const QStringList& cells)  // one row
    {
        for (const QString& cell : cells)
            AddCell(cell);
        EndRow();
    }
    // The cells of the row being built, one by one: a text, a number's decimal text, or
    // the text of a record's field (anything with AppendText(QString&)) written in place.
    void AddCell(QStringView text)
    {
        row_.append(text);
        EndCell();
    }
    void AddNumber(qint64 n)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        row_.append(QLatin1StringView(digits, end - digits));
        EndCell();
    }
    template <class Field>
    void AddField(const Field& field)
    {
        AddFieldPart(field);
        EndCell();
    }
    // A cell written in parts, then ended.
    void AddPart(QStringView text) { row_.append(text); }
    template <class Field>
    void AddFieldPart(const Field& field)
    {
        field.AppendText(row_);
    }
    void EndCell() { ends_.push_back(quint32(row_.size())); }
    // The row ends here. It goes whole into the last block, or into a new one when it
    // does not fit there. The first block holds just its row: rows added to a list one at a
    // time (a checkout's, a scanned line's) keep no spare room each.
    void EndRow()
    {
        if (blocks_.empty() || blocks_.back().size() + row_.size() > blocks_.back().capacity()) {
            const qsizetype room = blocks_.empty() ? row_.size() : std::max(kBlockChars, row_.size());
            blocks_.emplace_back();
            blocks_.back().reserve(room);
        }
        QString& block = blocks_.back();
        const auto end = quint32(ends_.size());
        rows_.push_back({quint32(blocks_.size() - 1), quint32(block.size()), rowStart_, int(end - rowStart_)});
        block.append(row_);
        row_.resize(0);  // keeps its capacity for the next row
        rowStart_ = end;
    }

    qsizetype Count() const { return qsizetype(rows_.size()); }
    int CellCount(qsizetype row) const { return rows_[size_t(row)].cells; }
    // The text of a cell, col from 0; empty outside the row's cells.
    QStringView Text(qsizetype row, int col) const
    {
        const Row& r = rows_[size_t(row)];
        if (col < 0 || col >= r.cells)
            return {};
        const size_t cell = size_t(r.first) + size_t(col);
        const qsizetype start = col == 0 ? 0 : ends_[cell - 1];
        return QStringView(blocks_[r.block]).mid(r.begin + start, qsizetype(ends_[cell]) - start);
    }
    // A row's cells, and every row's, as lists.
    QStringList Cells(qsizetype row) const
    {
        QStringList cells;
        for (int col = 0; col < CellCount(row); ++col)
            cells.append(Text(row, col).toString());
        return cells;
    }
    std::vector<QStringList> Lists() const
    {
        std::vector<QStringList> lists;
        for (qsizetype row = 0; row < Count(); ++row)
            lists.push_back(Cells(row));
        return lists;
    }

    void Append(ListRows&& more)  // the rows of more after these
    {
        if (rows_.empty() && ends_.empty()) {
            *this = std::move(more);
            return;
        }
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
    void Remove(qsizetype row) { rows_.erase(rows_.begin() + row); }
    // Rewrites one cell (col from 0), adding empty cells up to it. The row is written
    // again after the others; its old text stays unused.
    void SetText(qsizetype row, int col, const QString& text)
    {
        QStringList cells = Cells(row);
        while (cells.size() <= col)
            cells.append(QString());
        cells[col] = text;
        Add(cells);
        rows_[size_t(row)] = rows_.back();
        rows_.pop_back();
    }

private:
    static constexpr qsizetype kBlockChars = 32 * 1024;
    struct Row {
        quint32 block;  // in blocks_
        quint32 begin;  // where the row's text begins in its block
        quint32 first;  // its first cell in ends_
        int cells;
    };
    std::vector<QString> blocks_;  // full rows' text, one row after the other
    std::vector<quint32> ends_;    // where each cell ends, from the start of its row
    std::vector<Row> rows_;
    QString row_;                  // the text of the row being built
    quint32 rowStart_ = 0;         // its first cell in ends_
};

}  // namespace ui
