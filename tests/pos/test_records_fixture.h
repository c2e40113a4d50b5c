// A shop with members, sales and renewals written as the sale window and the renewal
// write them, for the records windows' tests.
#pragma once

#include "support/AppFixture.h"

#include "core/Convert.h"
#include "platform/ui/ListControl.h"

#include <QApplication>
#include <QKeyEvent>

class RecordsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        gUserName = kAdminName;
        SetAllRights(1);
    }

    void AddMember(const QString& no, const QString& name, const QString& validate, const QString& date1,
                   double cost)
    {
        gDB.Execute("insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                    "values (?, ?, '男', 1990, ?, ?, ?)",
                    {no, name, validate, date1, cost});
    }

    // A checkout of one line; member "" is a walk-in sale. Returns the sale's ID.
    qint64 AddSale(const QString& member, const QString& date1, const QString& time1 = "10:00:00",
                   double value = 100)
    {
        gDB.Execute("insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, nValue, "
                    "Operator, Date1, Time1) values (?, ?, 1, '耐克', '42', ?, 'op1', ?, ?)",
                    {member, member.isEmpty() ? QString() : "会员" + member, value, date1, time1});
        return gDB.LastInsertId();
    }

    void AddRenewal(const QString& no, const QString& name, double cost, const QString& date1)
    {
        gDB.Execute("insert into tMemberCost (Name1, BarCode, Cost, Date1, Time1, OldDate, NewDate, Operator) "
                    "values (?, ?, ?, ?, '9:00:00', '2024-1-1', '2025-1-1', 'op1')",
                    {name, no, cost, date1});
    }

    static void Key(QWidget* w, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }

    // Sets the date range boxes of a records window.
    template <class Records>
    static void Range(Records& f, int m0, int d0, int m1, int d1)
    {
        f.comMonth0->SetText(QString::number(m0));
        f.comDay0->SetText(QString::number(d0));
        f.comMonth1->SetText(QString::number(m1));
        f.comDay1->SetText(QString::number(d1));
    }

    // Column `col` of every row, top to bottom.
    static QStringList Column(const ui::ListControl* list, int col)
    {
        QStringList cells;
        for (int row = 0; row < list->ListCount(); ++row)
            cells << list->CellText(row, col);
        return cells;
    }
};
