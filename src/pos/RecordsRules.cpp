/*
 * Builds the SQL and parameters behind the sales, renewal and monthly figures lists, checks a
 * typed renewal fee and writes a renewal. The record queries share Conditions, which appends each
 * filter clause and pushes its parameters in placeholder order. Day bounds come from DaysBetween,
 * which turns year, month and day into DayNumber values through Key. RenewMember does its reads
 * and writes inside one db::Transaction and publishes the day's figures only after the commit.
 */
#include "pos/RecordsRules.h"

#include "core/Clock.h"
#include "core/Convert.h"
#include "core/DateSql.h"
#include "core/modMain.h"

namespace {

QString Key(int year, int month, int day)
{
    // No zero padding: Key(y, 3, 7) gives "y-3-7", and that text goes straight to DayNumber.
    return QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day);
}

// " and <day> between ? and ?" and " and <member>=?" as the filter asks.
QString Conditions(const RecordsFilter& filter, const QString& memberColumn, bool emptyIsWalkIn,
                   db::Params& params)
{
    // " where 1" is always true, so every condition can start with " and " whichever ones are on.
    QString where = QStringLiteral(" where 1");
    if (filter.days) {
        where += QStringLiteral(" and ") + DayOf() + QStringLiteral(" between ? and ?");
        params.push_back(filter.days->first);
        params.push_back(filter.days->last);
    }
    if (filter.member) {
        // In the sales query an empty member number matches rows whose column is empty or null and
        // adds no parameter; the renewal query compares with = ? even then.
        if (emptyIsWalkIn && filter.member->isEmpty()) {
            // A walk-in sale may carry an empty text or no value.
            where += QStringLiteral(" and ifnull(%1,'')=''").arg(memberColumn);
        } else {
            where += QStringLiteral(" and %1=?").arg(memberColumn);
            params.push_back(*filter.member);
        }
    }
    return where;
}

}  // namespace

QString RenewedValidity(const QDate& today)
{
    // Written with DateText, not the DateKey form DefaultValidity uses.
    return DateText(today.addYears(1));
}

FeeProblem CheckFee(const QString& text)
{
    if (!IsNumeric(text))
        return FeeProblem::NotNumeric;
    // More whole digits than the card holds (too many for a double, too: those read as 0).
    QString whole = text.trimmed().section(u'.', 0, 0);
    whole.remove(u'+').remove(u'-');
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > 5)
        return FeeProblem::OutOfRange;
    const int card = CardFee(ToDouble(text));
    // Five digits can still overflow after rounding: "32767.6" rounds to 32768, above kMaxCardFee.
    return card < kMinCardFee || card > kMaxCardFee ? FeeProblem::OutOfRange : FeeProblem::None;
}

int CardFee(double fee)
{
    return RoundCount(fee);
}

bool RenewMember(const Renewal& r)
{
    db::Transaction t(gDB);
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tCustomer where BarCode=?"), {r.barCode});
    if (rs.Eof())
        return false;
    DayFigures f = TodayFigures();
    // Read before the overwrite, so the renewal record keeps the validity the card had.
    const QString oldDate = rs["Validate"].Text();
    rs["Validate"] = r.newDate;
    // The card keeps the rounded fee; the renewal record below keeps the fee as given.
    rs["Cost"] = CardFee(r.fee);
    rs.Update();

    // where 0 selects no rows; the empty recordset only serves AddNew.
    rs.Open(QStringLiteral("select * from tMemberCost where 0"));
    rs.AddNew();
    rs["Name1"] = r.name;
    rs["BarCode"] = r.barCode;
    rs["Cost"] = r.fee;
    rs["Date1"] = DateKey(f.day);
    rs["Time1"] = NowTimeText();
    rs["OldDate"] = oldDate;
    rs["NewDate"] = r.newDate;
    rs["Operator"] = r.operatorName;
    rs.Update();

    f.AddMemberFee(r.fee, true);
    SaveTongJi(f, FigureKind::Member);
    t.Commit();
    // Called after Commit, so the published totals are ones already written.
    PublishDayTotals(f);
    return true;
}

DayRange DaysBetween(int year, int month0, int day0, int month1, int day1)
{
    return {DayNumber(Key(year, month0, day0)), DayNumber(Key(year, month1, day1))};
}

DayRange MonthDays(int year, int month)
{
    // 0 and 32 lie below and above every real day of a month; they reach DayNumber as written
    // through Key.
    return DaysBetween(year, month, 0, month, 32);
}

Query SalesQuery(const RecordsFilter& filter)
{
    Query q;
    const QString where = Conditions(filter, QStringLiteral("CustomerBarCode"), true, q.params);
    // Date1 and Time1 come first for FillList's dayAndTime cell, and ID last, where the sales list
    // reads it.
    q.sql = QStringLiteral("select Date1, Time1, CustomName, GoodsName, GoodsSize, nCount, nValue, Operator, ID "
                           "from tSale") +
            where + QStringLiteral(" order by ID desc");
    return q;
}

Query RenewalsQuery(const RecordsFilter& filter)
{
    Query q;
    const QString where = Conditions(filter, QStringLiteral("BarCode"), false, q.params);
    q.sql = QStringLiteral("select BarCode, Name1, OldDate, NewDate, Cost, Operator from tMemberCost") + where +
            QStringLiteral(" order by ID desc");
    return q;
}

Query MonthFiguresQuery(int year, int month)
{
    const DayRange days = MonthDays(year, month);
    // DayOf() both filters and orders, so the rows come by ascending day within the two bounds.
    return {QStringLiteral("select Date1, nCount, nCommCount, nMemberCount, nInCome, nMemberInCome, nCommInCome, "
                           "nMembers, nMemberCost, nReturn, nReturnMoney, nCash from tTongJi where ") +
                DayOf() + QStringLiteral(" between ? and ? order by ") + DayOf(),
            {days.first, days.last}};
}

