// The filter row the sales and renewal records share: 会员号 [number] 日期 [month][day]
// 到 [month][day] 查, and filling a list from the records read.
#pragma once

#include "pos/RecordsRules.h"
#include "platform/ui/Ui.h"

struct FilterRow {
    ui::CheckBox* chkMember;
    ui::TextBox* txtCustomBarCode;
    ui::CheckBox* chkDate;
    ui::ComboBox* comMonth0;
    ui::ComboBox* comDay0;
    ui::ComboBox* comMonth1;
    ui::ComboBox* comDay1;
};

// Months "1" to "12" and days "1" to "31" in the four boxes, each showing today.
void FillDateCombo(const FilterRow& row, const QDate& today);
// The conditions the check boxes turn on, the days in the given year.
RecordsFilter ReadFilter(const FilterRow& row, int year);

// Clears the list, runs the query and adds one row per record: its number from 1, then the
// text of each column; with dayAndTime, the first two columns make one cell, "day time".
void FillList(ui::ListControl* list, const Query& query, bool dayAndTime = false);
