// The goods windows on a fresh database, as the administrator unless a test says otherwise.
#pragma once

#include "support/AppFixture.h"

#include "platform/ui/ListControl.h"

#include <QApplication>
#include <QKeyEvent>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class GoodsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        gUserName = kAdminName;
        SetAllRights(1);
    }

    // A goods row as the catalogue holds it; returns its ID.
    qint64 AddItem(const QString& code, const QString& brand, const QString& size, double price = 100,
                   double memberPrice = 90, int in = 0, int sell = 0, int ret = 0)
    {
        gDB.Execute("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                    "ReturnCount) values (?,?,?,?,?,?,?,?)",
                    {code, brand, size, price, memberPrice, in, sell, ret});
        return gDB.LastInsertId();
    }

    // A receipt row as stored; returns its ID.
    qint64 AddReceiptRow(const QString& code, int quantity, const QString& date = "2024-3-15", double cost = 50)
    {
        gDB.Execute("insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1) "
                    "values (?, 'b', 's', ?, ?, 'op', ?)",
                    {code, quantity, cost, date});
        return gDB.LastInsertId();
    }

    QString InCountOf(const QString& code)
    {
        return Scalar("select InCount from tGoods where BarCode=?", {code});
    }

    // Selects the list row whose cell col holds the text.
    static void Select(ui::ListControl* list, int col, const QString& text)
    {
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->CellText(r, col) == text)
                list->SetListIndex(r);
    }

    QString Dict(const QString& key) { return Scalar("select Value from tSetting where Key=?", {key}); }

    // The texts of the messages shown so far.
    QStringList Texts() const
    {
        QStringList texts;
        for (const auto& m : script.Messages())
            texts << m.text;
        return texts;
    }
    QString LastText() const { return script.Messages().empty() ? QString() : script.Messages().back().text; }
    QString LastTitle() const { return script.Messages().empty() ? QString() : script.Messages().back().title; }

    static void Key(QWidget* w, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
};
