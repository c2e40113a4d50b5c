/*
 * Fills the shared filter row's month and day boxes, turns the checked boxes into a RecordsFilter,
 * and loads a list from a Query. A form calls FillDateCombo once at load, then ReadFilter and
 * FillList on each search; FilterRow only carries pointers to the calling form's own widgets.
 */
#include "pos/RecordsFilterRow.h"

#include "core/modMain.h"

void FillDateCombo(const FilterRow& row, const QDate& today)
{
    for (ui::ComboBox* month : {row.comMonth0, row.comMonth1}) {
        month->Clear();
        for (int m = 1; m <= 12; ++m)
            month->AddItem(QString::number(m));
        // Item m sits at index m - 1, so index month() - 1 shows today's month; the day boxes
        // always hold 1 to 31, whatever the month.
        month->SetListIndex(today.month() - 1);
    }
    for (ui::ComboBox* day : {row.comDay0, row.comDay1}) {
        day->Clear();
        for (int d = 1; d <= 31; ++d)
            day->AddItem(QString::number(d));
        day->SetListIndex(today.day() - 1);
    }
}

RecordsFilter ReadFilter(const FilterRow& row, int year)
{
    RecordsFilter filter;
    // Value() nonzero turns the range on; both bounds take the caller's year, so a range never
    // spans two years.
    if (row.chkDate->Value())
        filter.days = DaysBetween(year, row.comMonth0->Text().toInt(), row.comDay0->Text().toInt(),
                                  row.comMonth1->Text().toInt(), row.comDay1->Text().toInt());
    if (row.chkMember->Value())
        filter.member = row.txtCustomBarCode->Text();
    return filter;
}

void FillList(ui::ListControl* list, const Query& query, bool dayAndTime)
{
    list->Clear();
    db::Recordset rs(gDB);
    rs.Open(query.sql, query.params);
    const int columns = rs.ColumnCount();
    ui::ListRows rows;
    // number counts the rows shown from 1 and has nothing to do with the record's ID.
    for (int number = 1; !rs.Eof(); rs.MoveNext()) {
        rows.AddNumber(number++);
        int col = 0;
        if (dayAndTime) {
            rows.AddFieldPart(rs[0]);
            rows.AddPart(u" ");
            rows.AddField(rs[1]);
            // After the merged cell the loop goes on from column 2, so no column is shown twice.
            col = 2;
        }
        for (; col < columns; ++col)
            rows.AddField(rs[col]);
        rows.EndRow();
    }
    list->AddRows(std::move(rows));
}
