// A fresh encrypted database with two small tables, for the database layer's tests.
#pragma once

#include "platform/db/Database.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace db;

// Each test gets its own temporary directory, database file and Connection, so no test sees
// another's rows. Members are destroyed in reverse order, so c closes before dir deletes the file.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("test.db"));
        // Create makes the file and leaves c open for the script. The script seeds five items, IDs
        // 1 to 5 with codes A to E and Qty 1 to 5 (sum 15), which the tests below count on.
        c.Create(path, QStringLiteral("secret"));
        c.ExecuteScript(QStringLiteral(R"(
            create table tItem (ID integer primary key autoincrement, Code text, Name text,
                                Price double, Qty integer default 0);
            create table tSale (ID integer primary key autoincrement, Date1 text,
                                Amount double);
            create index ixSaleDate on tSale (Date1);
            insert into tItem (Code, Name, Price, Qty) values
                ('A', 'Alpha', 10, 1), ('B', 'Beta', 20.5, 2), ('C', 'Gamma', 30, 3),
                ('D', 'Delta', 40, 4), ('E', 'Epsilon', 50, 5);
        )"));
    }

    // The first column of every row, joined with ",".
    QString Column0(const QString& sql, const Params& params = {})
    {
        Recordset rs(c);
        rs.Open(sql, params);
        // Only column 0 is read, by position. An empty result gives "".
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << rs[0].Text();
        return out.join(QLatin1Char(','));
    }

    QTemporaryDir dir;
    QString path;
    Connection c;
};
