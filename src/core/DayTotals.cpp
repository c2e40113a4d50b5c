#include "core/DayTotals.h"

#include "core/Convert.h"
#include "core/Clock.h"
#include "core/modMain.h"

#include <cmath>

namespace {

DayFigures& Published()
{
    static DayFigures figures;
    return figures;
}

DayTotalsListener& Listener()
{
    static DayTotalsListener listener;
    return listener;
}

long long Cents(double amount)
{
    return std::isfinite(amount) ? std::llround(amount * 100) : 0;
}

}  // namespace

double AddCents(double figure, double amount)
{
    return double(Cents(figure) + Cents(amount)) / 100;
}

void DayFigures::AddSaleLine(double price, bool member)
{
    ++nCount;
    if (member) {
        ++nMemberCount;
        nMemberInCome = AddCents(nMemberInCome, price);
    } else {
        ++nCommCount;
        nCommInCome = AddCents(nCommInCome, price);
    }
    nInCome = AddCents(nInCome, price);
    nCash = AddCents(nCash, price);
}

void DayFigures::AddReturnLine(double refund)
{
    ++nReturn;
    nReturnMoney = AddCents(nReturnMoney, refund);
    nCash = AddCents(nCash, -refund);
}

void DayFigures::AddMemberFee(double cost, bool countsMember)
{
    if (countsMember)
        ++nMembers;
    nMemberCost = AddCents(nMemberCost, cost);
    nCash = AddCents(nCash, cost);
}

const DayFigures& DayTotals()
{
    return Published();
}

DayFigures CountDay(const QDate& day)
{
    DayFigures f;
    f.day = day;
    const QString key = DateKey(day);
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select Price, CustomBarCode, nType from tSaleGoods where Date1=?"), {key});
    for (; !rs.Eof(); rs.MoveNext()) {
        const double price = rs[0].Double();
        if (rs[2].Int() == 0)
            f.AddSaleLine(price, !rs[1].Text().isEmpty());
        else
            f.AddReturnLine(-price);  // a return line stores minus the refund
    }
    // The member figures are what the day's saves booked into its row: a card's Cost and
    // Date1 change with later edits and renewals. A day without a row counts its cards and
    // renewals.
    rs.Open(QStringLiteral("select nMembers, nMemberCost from tTongJi where Date1=? order by rowid limit 1"), {key});
    if (!rs.Eof()) {
        f.nMembers = int(rs[0].Int());
        f.AddMemberFee(rs[1].Double(), false);
        return f;
    }
    for (const char* table : {"tCustomer", "tMemberCost"}) {
        rs.Open(QStringLiteral("select Cost from %1 where Date1=?").arg(QLatin1String(table)), {key});
        for (; !rs.Eof(); rs.MoveNext())
            f.AddMemberFee(rs[0].Double(), true);
    }
    return f;
}

DayFigures TodayFigures()
{
    const QDate today = Today();
    return Published().day == today ? Published() : CountDay(today);
}

namespace {

void WriteTongJi(const DayFigures& f, FigureKind kind);

// A new row starts from the count of its day, so that the member figures the day's rows
// already hold stay in it when the row is made before any save (the main window's opening).
void AddTongJiRow(const QDate& day)
{
    const QString key = DateKey(day);
    if (gDB.Exists(QStringLiteral("select 1 from tTongJi where Date1=?"), {key}))
        return;
    const DayFigures counted = CountDay(day);
    gDB.Execute(QStringLiteral("insert into tTongJi (Date1) values (?)"), {key});
    WriteTongJi(counted, FigureKind::All);
}

void WriteTongJi(const DayFigures& f, FigureKind kind)
{
    const QString key = DateKey(f.day);
    QString set;
    db::Params p;
    switch (kind) {
    case FigureKind::Sale:
        set = QStringLiteral("nCount=?, nMemberCount=?, nCommCount=?, nMemberInCome=?, nCommInCome=?, "
                             "nInCome=?, nCash=?");
        p = {f.nCount, f.nMemberCount, f.nCommCount, f.nMemberInCome, f.nCommInCome, f.nInCome, f.nCash};
        break;
    case FigureKind::Member:
        set = QStringLiteral("nMembers=?, nMemberCost=?, nCash=?");
        p = {f.nMembers, f.nMemberCost, f.nCash};
        break;
    case FigureKind::Return:
        set = QStringLiteral("nReturn=?, nReturnMoney=?, nCash=?");
        p = {f.nReturn, f.nReturnMoney, f.nCash};
        break;
    case FigureKind::All:
        set = QStringLiteral("nCount=?, nMemberCount=?, nCommCount=?, nInCome=?, nMemberInCome=?, "
                             "nCommInCome=?, nMembers=?, nMemberCost=?, nReturn=?, nReturnMoney=?, nCash=?");
        p = {f.nCount,   f.nMemberCount, f.nCommCount, f.nInCome,      f.nMemberInCome, f.nCommInCome,
             f.nMembers, f.nMemberCost,  f.nReturn,    f.nReturnMoney, f.nCash};
        break;
    }
    // The first row of the day, as the figures always were written.
    p.push_back(key);
    gDB.Execute(QStringLiteral("update tTongJi set %1 where rowid=(select min(rowid) from tTongJi where Date1=?)")
                    .arg(set),
                p);
}

}  // namespace

void AddTodayTongJi()
{
    AddTongJiRow(Today());
}

void StartTodayTongJi()
{
    db::Transaction t(gDB);
    AddTodayTongJi();
    t.Commit();
}

void SaveTongJi(const DayFigures& f, FigureKind kind)
{
    AddTongJiRow(f.day);
    WriteTongJi(f, kind);
}

namespace {

std::function<void(qint64)>& SaleListener()
{
    static std::function<void(qint64)> listener;
    return listener;
}

void Publish(const DayFigures& f, bool reload) noexcept
{
    reload = reload || Published().day != f.day;
    Published() = f;
    if (Listener()) {
        try {
            Listener()(f, reload);
        } catch (...) {  // showing them must not undo a committed operation
        }
    }
}

}  // namespace

void PublishDayTotals(const DayFigures& f) noexcept
{
    Publish(f, false);
}

void RecountToday()
{
    const DayFigures f = CountDay(Today());
    try {
        db::Transaction t(gDB);
        SaveTongJi(f, FigureKind::All);
        t.Commit();
    } catch (...) {
        // The count stands: it is the day's rows, which the failed save left as they were.
        Publish(f, true);
        throw;
    }
    Publish(f, true);
}

void SetDayTotalsListener(DayTotalsListener listener)
{
    Listener() = std::move(listener);
}

void PublishNewSale(qint64 saleId) noexcept
{
    if (SaleListener()) {
        try {
            SaleListener()(saleId);
        } catch (...) {
        }
    }
}

void SetNewSaleListener(std::function<void(qint64)> listener)
{
    SaleListener() = std::move(listener);
}
