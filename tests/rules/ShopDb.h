// A fresh program database and a fixed clock, without widgets.
#pragma once

#include "core/Clock.h"
#include "core/Schema.h"
#include "core/modMain.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

// One column of list rows.
inline QStringList Column(const std::vector<QStringList>& rows, int col)
{
    // Every row must have more than col cells; there is no bounds check.
    QStringList cells;
    for (const QStringList& r : rows)
        cells.append(r[col]);
    return cells;
}

// Each test gets its own temporary directory with a newly created program database opened as gDB,
// and a clock fixed at 2024-03-15 10:30. gAppPath must name the directory, with a trailing slash,
// before the database is created there.
class ShopDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A fixed "now" makes date rules such as ages and expiry give the same answers on every
        // run.
        SetClock([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)); });
        gAppPath = dir.path() + "/";
        QString error;
        // A failed create stops the test and prints the error it reported.
        ASSERT_TRUE(CreateProgramDatabase(gAppPath, &error)) << error.toStdString();
        OpenDB();
    }

    void TearDown() override
    {
        // Closes the database before the fixture, and with it the temporary directory, is
        // destroyed.
        gDB.Close();
        // An empty function clears the fixed clock for the next test.
        SetClock({});
    }

    // Adds a female member with cost 50 and returns the new row ID as text. A null birth stores a
    // null year.
    QString AddMember(const QString& number, const QString& validate, const QVariant& birth = 1980,
                      const QString& date1 = QStringLiteral("2024-1-5"))
    {
        gDB.Execute("insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost) "
                    "values (?, ?, '女', ?, ?, ?, 50)",
                    {number, "名" + number, birth.isNull() ? db::Value() : db::Value(birth.toInt()), validate,
                     date1});
        return QString::number(gDB.LastInsertId());
    }

    QTemporaryDir dir;
};
