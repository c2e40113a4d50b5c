// Today's figures. An operation takes the figures to change (TodayFigures), adds its
// amounts, saves its kind into the day's tTongJi row inside its own transaction, and
// publishes the figures after the commit. Only published figures are seen by windows.
#pragma once

#include <QDate>

#include <functional>

enum class FigureKind { Sale, Member, Return, All };

struct DayFigures {
    QDate day;  // the day the figures count
    int nCount = 0, nMemberCount = 0, nCommCount = 0, nMembers = 0, nReturn = 0;
    double nInCome = 0, nMemberInCome = 0, nCommInCome = 0, nMemberCost = 0, nReturnMoney = 0, nCash = 0;

    // One sold piece at its price, to a member or a walk-in customer.
    void AddSaleLine(double price, bool member);
    // One returned piece with its refund (a positive amount).
    void AddReturnLine(double refund);
    // A membership fee received; a new card or a renewal also counts one member.
    void AddMemberFee(double cost, bool countsMember);

    bool operator==(const DayFigures&) const = default;
};

// figure + amount, each taken to the cent first, so figures never carry residue.
double AddCents(double figure, double amount);

// The published figures.
const DayFigures& DayTotals();

// Counts a day's figures: sales and returns from their lines; the members and their fees
// from the day's tTongJi row as the saves wrote it, or from the day's cards and renewals
// when the day has no row yet.
DayFigures CountDay(const QDate& day);
// The figures an operation changes: the published ones while they are today's, else a
// count of today (a run that passed midnight starts the new day afresh).
DayFigures TodayFigures();

// Creates today's tTongJi row, holding the day's count, when it is missing.
void AddTodayTongJi();
// AddTodayTongJi in a transaction of its own.
void StartTodayTongJi();
// Writes the kind's columns of f into f.day's tTongJi row, creating the row (as
// AddTodayTongJi does) when it is missing. Runs inside the caller's transaction.
void SaveTongJi(const DayFigures& f, FigureKind kind);

// Makes f the published figures and tells the listener. Cannot fail.
void PublishDayTotals(const DayFigures& f) noexcept;
// Counts today afresh, saves every figure into today's row (one transaction) and
// publishes them; the listener reloads what it shows of the day. When the save fails the
// count is published all the same (after a restore, the figures in memory were another
// file's) and the failure thrown.
void RecountToday();
// One listener (the main window): the new figures, and whether what it shows of the day
// must be read again (a new day, or a recount).
using DayTotalsListener = std::function<void(const DayFigures& figures, bool reload)>;
void SetDayTotalsListener(DayTotalsListener listener);

// A sale was committed: the listener (the main window's list of today's sales) adds it.
void PublishNewSale(qint64 saleId) noexcept;
void SetNewSaleListener(std::function<void(qint64 saleId)> listener);
