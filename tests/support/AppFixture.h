// A program folder with a fresh database, the scripted interaction installed, a fixed
// clock, and every form and shared value reset between tests.
#pragma once

#include "core/Clock.h"
#include "core/DayTotals.h"
#include "core/Schema.h"
#include "core/modMain.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "support/ScriptedInteraction.h"
#include "support/Titles.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetNow(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)));
        gAppPath = dir.path() + "/";
        QString error;
        ASSERT_TRUE(CreateProgramDatabase(gAppPath, &error)) << error.toStdString();
        OpenDB();
        gUserName.clear();
        gUserDisplayName.clear();
        SetAllRights(0);
        gBackupPath.clear();
        gShootOK = false;
        PublishDayTotals(DayFigures{});
        ui::SetErrorReporter({});
    }

    void TearDown() override
    {
        ExpectBoxTitles();
        ui::ResetForms();
        SetDayTotalsListener({});
        SetNewSaleListener({});
        gDB.Close();
        SetClock({});
    }

    // The program clock stands at `now` until set again.
    void SetNow(const QDateTime& now)
    {
        now_ = now;
        SetClock([this] { return now_; });
    }

    // Every message and input box shown so far carries its text's title.
    void ExpectBoxTitles() const
    {
        const auto expect = [](const QString& text, const QString& title) {
            if (const auto want = BoxTitles().find(text); want != BoxTitles().end()) {
                EXPECT_EQ(title, *want) << text.toStdString();
            }
        };
        for (const ui::ShownMessage& m : script.Messages())
            expect(m.text, m.title);
        for (qsizetype i = 0; i < script.Prompts().size(); ++i)
            expect(script.Prompts()[i], script.PromptTitles()[i]);
    }

    // One row's first column as text ("" when there is no row).
    QString Scalar(const QString& sql, const db::Params& params = {})
    {
        return gDB.Scalar(sql, params).Text();
    }

    // Gives a control the keyboard focus as a click would (its window made active).
    static void Focus(QWidget* w)
    {
        QWidget* top = w->window();
        if (!top->isVisible())
            top->show();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    ui::ScriptedInteraction script;
    QDateTime now_;
};
