// Rows of text cells for a list, kept in blocks of text with the end of each cell: a list
// of 100,000 rows is filled, kept and freed in a few hundred allocations, and its text is
// never copied as it grows.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ui {

class ListRows {
public:
    ListRows() = default;
    // Rows of cells, each cell kept whole (implicit, so lists take rows in either form).
    ListRows(const std::vector<QStringList>& rows);

    // One row, written by add(rows, args...).
    template <class Add, class... Args>
    static ListRows One(Add add, Args&&... args)
    {
        ListRows row;
        add(row, std::forward<Args>(args)...);
        return row;
    }

    void Add(const QStringList& cells);  // one row
    // The cells of the row being built, one by one: a text, a number's decimal text, or
    // the text of a record's field (anything with AppendText(QString&)) written in place.
    void AddCell(QStringView text);
    void AddNumber(qint64 n);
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
    void EndCell();
    void EndRow();  // the row ends here

    qsizetype Count() const { return qsizetype(rows_.size()); }
    int CellCount(qsizetype row) const { return rows_[size_t(row)].cells; }
    // The text of a cell, col from 0; empty outside the row's cells.
    QStringView Text(qsizetype row, int col) const;

    void Append(ListRows&& more);  // the rows of more after these
    void Remove(qsizetype row);
    // Rewrites one cell (col from 0), adding empty cells up to it.
    void SetText(qsizetype row, int col, const QString& text);

private:
    struct Row {
        quint32 block;   // in blocks_
        quint32 begin;   // where the row's text begins in its block
        quint32 first;   // its first cell in ends_
        int cells;
    };
    std::vector<QString> blocks_;  // full rows' text, one row after the other
    std::vector<quint32> ends_;    // where each cell ends, from the start of its row
    std::vector<Row> rows_;
    QString row_;                  // the text of the row being built
    quint32 rowStart_ = 0;         // its first cell in ends_
};

}  // namespace ui
