// The member cards' reads and the member list's rows, without widgets: the list and its
// expired view, one card, the look-ups by member number and by sale, and the deletion.
#pragma once

#include "platform/db/Database.h"
#include "platform/ui/ListRows.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Cells of a member list row: No, member number, name, gender, age (this year; none
// without a birth year), validity, fee, ID.
using MemberRowCells = QStringList;

// The member list's query: every card, the newest card date (Date1) first (then the highest ID).
QString MemberListSql();
// Its rows, numbered from 1.
ui::ListRows MemberListRows();
// The cards that are not valid today, numbered from 1, the oldest validity first; a
// validity that cannot be read comes before every date.
ui::ListRows ExpiredMemberRows();
// The first card (lowest ID) with the member number, numbered as given.
std::optional<MemberRowCells> MemberRowByNumber(const QString& number, int rowNumber);
// The card with the ID; its No cell is "0".
std::optional<MemberRowCells> MemberRowById(const QString& id);

// One card as the editor and the sale window show it, the fields as stored.
struct StoredCard {
    QString barCode, name, gendar, birth, validate, cost;
    double costValue = 0;
};
std::optional<StoredCard> MemberCardById(const QString& id);
bool MemberNumberExists(const QString& number);
bool MemberIdExists(const QString& id);
// The name on the card with the member number; nothing when no card has it.
std::optional<QString> MemberNameByNumber(const QString& number);
// The ID of the first card (lowest ID) with the member number, as typed; "" when none.
QString MemberIdByNumber(const QString& number);
// The member number a sale was made to; "" for a walk-in sale or no such sale.
QString SaleMemberNumber(const db::Value& saleId);

// A member with a sale cannot be deleted.
bool MemberHasSales(const QString& number);
void DeleteMember(const QString& number);
