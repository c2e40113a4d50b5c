// A program folder with a fresh database, the scripted interaction installed, and
// the shared state reset.
#pragma once

#include "app/MainFrm.h"
#include "app/Schema.h"
#include "app/modMain.h"
#include "platform/ui/ScriptedInteraction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        gAppPath = dir.path() + "/";
        QString error;
        ASSERT_TRUE(CreateProgramDatabase(gAppPath, &error)) << error.toStdString();
        OpenDB();
        gUserName.clear();
        gUserDisplayName.clear();
        SetAllRights(0);
        DayTotals = {};
    }

    void TearDown() override
    {
        if (ui::Instance<MainFrm>().IsLoaded()) {
            script.QueueAnswer(ui::Answer::OK);  // the closing question
            ui::Instance<MainFrm>().Unload();
        }
        ui::UnloadAll();
        gDB.reset();
    }

    // One row's column as text.
    QString Scalar(const QString& sql, const db::Params& params = {})
    {
        db::Recordset rs(*gDB);
        rs.Open(sql, params);
        return rs.Eof() ? QString() : rs[0].Text();
    }

    QTemporaryDir dir;
    ui::ScriptedInteraction script;
};
