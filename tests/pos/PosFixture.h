// A shop with goods and member cards, for the sale, member and return windows.
#pragma once

#include "support/AppFixture.h"

#include "core/Convert.h"

#include <QApplication>
#include <QKeyEvent>

// PosTest is the base of the point-of-sale tests. Each test starts logged in as the admin with
// every right set to 1, and today's date key is kept for comparing with stored dates.
class PosTest : public AppTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, then the user, the rights and today's key are set on top of
        // it.
        AppTest::SetUp();
        gUserName = kAdminName;
        SetAllRights(1);
        // The text of TodayKey(), which the tests compare with Date1 columns written by a save.
        today = TodayKey();
    }

    // Inserts one tGoods row through bound parameters. By default 10 are in stock and none are
    // sold or returned. Returns the new row's id.
    qint64 AddGoods(const QString& barCode, double price, double memberPrice, int inCount = 10, int sellCount = 0,
                    int returnCount = 0, const QString& name = QStringLiteral("耐克"),
                    const QString& size = QStringLiteral("42"))
    {
        gDB.Execute("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                    "ReturnCount) values (?, ?, ?, ?, ?, ?, ?, ?)",
                    {barCode, name, size, price, memberPrice, inCount, sellCount, returnCount});
        return gDB.LastInsertId();
    }

    // Inserts a tCustomer card with the gender 男 and birth year 1980 fixed, and a card date of
    // 2024-1-5 by default. Nothing is added to the day's figures. Returns the row id as text, the
    // form OpenCard takes as the editor's id.
    QString AddMember(const QString& number, const QString& validate, double cost = 100,
                      const QString& date1 = QStringLiteral("2024-1-5"), const QString& name = QStringLiteral("张三"))
    {
        gDB.Execute("insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                    "values (?, ?, '男', 1980, ?, ?, ?)",
                    {number, name, validate, date1, cost});
        return QString::number(gDB.LastInsertId());
    }

    // The newest recorded message. At least one message must have been shown.
    const ui::ShownMessage& Last() const { return script.Messages().back(); }

    // The texts of the messages shown from `from` on.
    QStringList Texts(std::size_t from = 0) const
    {
        QStringList texts;
        for (std::size_t i = from; i < script.Messages().size(); ++i)
            texts.append(script.Messages()[i].text);
        return texts;
    }

    // Sends only a key press, with no modifiers and no release, and delivers it at once through
    // sendEvent.
    static void Key(QWidget* w, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }

    QString today;
};
