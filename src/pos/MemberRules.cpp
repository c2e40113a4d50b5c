/*
 * Reads member cards from tCustomer for the member list and its dialogs, and looks up members and
 * sales. kCardColumns fixes the column order that AddCard turns into a list row. The full list,
 * the expired view and the single-row look-ups all build rows through AddCard, so their cells line
 * up. The remaining functions are single queries on tCustomer or tSale, and DeleteMember removes
 * every card with the given number.
 */
#include "pos/MemberRules.h"

#include "core/Clock.h"
#include "core/DateSql.h"
#include "core/modMain.h"
#include "pos/SaleRules.h"

#include <algorithm>

namespace {

// AddCard reads these columns by position: 0 ID, 1 number, 2 name, 3 gender, 4 birth, 5 validity,
// 6 fee.
const QString kCardColumns = QStringLiteral("select ID, BarCode, Name1, Gendar, Birth, Validate, Cost from tCustomer");

// The row of a card read with kCardColumns; the age as of this year, none without a birth
// year.
void AddCard(ui::ListRows& rows, db::Recordset& rs, int number, int year)
{
    rows.AddNumber(number);
    rows.AddField(rs[1]);
    rows.AddField(rs[2]);
    rows.AddField(rs[3]);
    const db::Field birth = rs[4];
    if (birth.IsEmpty())
        rows.AddCell({});
    else
        rows.AddNumber(year - birth.Int());
    rows.AddField(rs[5]);
    rows.AddField(rs[6]);
    rows.AddField(rs[0]);
    rows.EndRow();
}

// Opens the query with the condition appended and turns only its first record into a one-row list.
// It returns that row's cells, or nothing when no record matches.
std::optional<MemberRowCells> FirstRow(const QString& where, const db::Params& params, int number)
{
    db::Recordset rs(gDB);
    rs.Open(kCardColumns + where, params);
    if (rs.Eof())
        return std::nullopt;
    return ui::ListRows::One(AddCard, rs, number, Today().year()).Cells(0);
}

}  // namespace

QString MemberListSql()
{
    // The card date column comes from DayOf; ties on the same date fall back to the higher ID
    // first.
    return kCardColumns + QStringLiteral(" order by %1 desc, ID desc").arg(DayOf());
}

ui::ListRows MemberListRows()
{
    ui::ListRows rows;
    const int year = Today().year();
    db::Recordset rs(gDB);
    rs.Open(MemberListSql());
    // Numbers rows 1, 2, 3, … in query order.
    for (int number = 1; !rs.Eof(); rs.MoveNext())
        AddCard(rows, rs, number++, year);
    return rows;
}

ui::ListRows ExpiredMemberRows()
{
    const QDate today = Today();
    struct Row {
        std::optional<QDate> validity;
        qint64 id;
        // The index of this card's row within `cards`, taken before AddCard appends it.
        qsizetype read;  // its row in `cards`
    };
    std::vector<Row> found;
    ui::ListRows cards;
    db::Recordset rs(gDB);
    rs.Open(kCardColumns);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString validate = rs[5].Text();
        if (IsMemberValid(validate, today))
            continue;
        // cards.Count() before AddCard is the index the new row will get; for example, with two
        // expired cards read so far, the next one is row 2.
        found.push_back({ValidityDate(validate), rs[0].Int(), cards.Count()});
        // The 0 in the No cell is a placeholder; the loop below drops it and renumbers.
        AddCard(cards, rs, 0, today.year());
    }
    // Unreadable validities sort first, then dates ascending, then lower ID first. A card with no
    // readable date precedes one that expired earliest, and two cards expiring the same day keep
    // ID order.
    std::sort(found.begin(), found.end(), [](const Row& a, const Row& b) {
        if (a.validity.has_value() != b.validity.has_value())
            return !a.validity.has_value();
        if (a.validity != b.validity)
            return *a.validity < *b.validity;
        return a.id < b.id;
    });
    ui::ListRows rows;
    int number = 1;
    for (const Row& r : found) {
        rows.AddNumber(number++);
        // Starts at column 1 to skip the placeholder No cell, which the new number replaces.
        for (int col = 1; col < cards.CellCount(r.read); ++col)
            rows.AddCell(cards.Text(r.read, col));
        rows.EndRow();
    }
    return rows;
}

std::optional<MemberRowCells> MemberRowByNumber(const QString& number, int rowNumber)
{
    return FirstRow(QStringLiteral(" where BarCode=? order by ID limit 1"), {number}, rowNumber);
}

std::optional<MemberRowCells> MemberRowById(const QString& id)
{
    // No row number is wanted here, so the No cell gets 0.
    return FirstRow(QStringLiteral(" where ID=?"), {id}, 0);
}

std::optional<StoredCard> MemberCardById(const QString& id)
{
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tCustomer where ID=?"), {id});
    if (rs.Eof())
        return std::nullopt;
    // Cost is read twice: as stored text for display and as a number for fee arithmetic.
    return StoredCard{rs["BarCode"].Text(), rs["Name1"].Text(), rs["Gendar"].Text(), rs["Birth"].Text(),
                      rs["Validate"].Text(), rs["Cost"].Text(), rs["Cost"].Double()};
}

bool MemberNumberExists(const QString& number)
{
    return gDB.Exists(QStringLiteral("select 1 from tCustomer where BarCode=?"), {number});
}

bool MemberIdExists(const QString& id)
{
    return gDB.Exists(QStringLiteral("select 1 from tCustomer where ID=?"), {id});
}

std::optional<QString> MemberNameByNumber(const QString& number)
{
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select Name1 from tCustomer where BarCode=?"), {number});
    if (rs.Eof())
        return std::nullopt;
    return rs[0].Text();
}

QString MemberIdByNumber(const QString& number)
{
    const db::Value id = gDB.Scalar(QStringLiteral("select top 1 ID from tCustomer where BarCode=? order by ID"), {number});
    // An empty scalar, which is what no matching card gives, becomes "".
    return id.IsEmpty() ? QString() : id.Text();
}

QString SaleMemberNumber(const db::Value& saleId)
{
    return gDB.Scalar(QStringLiteral("select CustomerBarCode from tSale where ID=?"), {saleId}).Text();
}

bool MemberHasSales(const QString& number)
{
    return gDB.Exists(QStringLiteral("select 1 from tSale where CustomerBarCode=?"), {number});
}

void DeleteMember(const QString& number)
{
    // Removes every card carrying the number, not just one.
    gDB.Execute(QStringLiteral("delete from tCustomer where BarCode=?"), {number});
}
