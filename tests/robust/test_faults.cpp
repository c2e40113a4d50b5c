// Failing writes and syncs under the engine: each operation of the shop's day, with the
// disk full or an I/O error at its chosen writes, syncs and truncations of the file layer,
// shows the engine's text in an error message, keeps its window open with what was typed,
// leaves the file and today's figures as they were, and saves when tried again.
#include "FaultVfs.h"
#include "Shop.h"

#include "admin/Backup.h"

#include "core/Clock.h"
#include "core/DayTotals.h"
#include "core/DbOpen.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "platform/ui/Events.h"
#include "platform/ui/Form.h"
#include "shell/MainFrm.h"
#include "shell/Startup.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using faultvfs::Action;

}  // namespace

// Readable values in failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const DayFigures& f, std::ostream* os)
{
    *os << f.day.toString(Qt::ISODate).toStdString() << " sales " << f.nCount << " returns " << f.nReturn
        << " members " << f.nMembers << " cash " << f.nCash;
}

namespace {

QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        faultvfs::Install();
        ASSERT_TRUE(dir.isValid());
        SetClock([] { return shop::TestNow(); });
        shop::MakeShop(dir.path() + QStringLiteral("/app"));
        OpenDB();
        gUserName.clear();
        SetAllRights(0);
        PublishDayTotals(DayFigures{});
        ui::SetErrorReporter({});
        SetFatalErrorHook([](const QString& message) { throw std::runtime_error(message.toStdString()); });
    }

    void TearDown() override
    {
        faultvfs::Disarm();
        ui::ResetForms();
        SetDayTotalsListener({});
        SetNewSaleListener({});
        gDB.Close();
        SetClock({});
    }

    // Back to a saved file and figures, every window closed, as before an operation.
    void Reset(const QByteArray& file, const DayFigures& figures)
    {
        ui::ResetForms();
        gDB.Close();
        QFile f(DatabaseFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(file), file.size());
        f.close();
        OpenDB();
        PublishDayTotals(figures);
    }

    QTemporaryDir dir;
    ui::ScriptedInteraction script;
};

// The calls of an operation to fail, by their place among its calls (from 0), with the
// fault: every sync and truncation fails; the first and last write of the journal find the
// disk full; the first and last write of the database find it full or fail; so does the
// first write of another file.
std::vector<std::pair<std::size_t, Action>> FaultsFor(const std::string& kinds)
{
    std::vector<std::pair<std::size_t, Action>> faults;
    auto firstLast = [&](char kind, std::initializer_list<Action> actions) {
        const std::size_t first = kinds.find(kind), last = kinds.rfind(kind);
        if (first == std::string::npos)
            return;
        for (std::size_t at : {first, last}) {
            for (Action a : actions)
                faults.push_back({at, a});
            if (first == last)
                break;
        }
    };
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == 's' || kinds[i] == 'y' || kinds[i] == 'z' || kinds[i] == 't')
            faults.push_back({i, Action::IoError});
    firstLast('j', {Action::Full});
    firstLast('w', {Action::Full, Action::IoError});
    const std::size_t other = kinds.find('o');
    if (other != std::string::npos)
        faults.push_back({other, Action::Full});
    return faults;
}

TEST_F(FaultTest, AFailedSaveKeepsTheWindowAndTheFileAndSavesWhenTriedAgain)
{
    int cases = 0;
    for (const shop::Operation& op : shop::ShopDay(1)) {
        SCOPED_TRACE(op.name.toStdString());
        const QByteArray before = Bytes(DatabaseFile());
        const shop::State stateBefore = shop::ReadState(gDB);
        const DayFigures figuresBefore = DayTotals();

        // Without a fault: the calls the save makes, and what it leaves.
        Reset(before, figuresBefore);
        op.open(script);
        const std::uint64_t from = faultvfs::Count();
        op.submit(script);
        ASSERT_TRUE(op.done(script)) << (script.Messages().empty() ? "" : script.Messages().back().text.toStdString());
        const std::string kinds = faultvfs::Kinds().substr(from);
        const shop::State after = shop::ReadState(gDB);
        const DayFigures figuresAfter = DayTotals();

        for (const auto& [at, action] : FaultsFor(kinds)) {
            const QString what = QStringLiteral("%1 at call %2 of %3 (%4)")
                                     .arg(action == Action::Full ? "disk full" : "I/O error")
                                     .arg(at + 1)
                                     .arg(kinds.size())
                                     .arg(QChar::fromLatin1(kinds[at]));
            SCOPED_TRACE(what.toStdString());
            ++cases;
            Reset(before, figuresBefore);
            op.open(script);
            const QStringList typed = op.typed();
            const std::size_t shown = script.Messages().size();
            faultvfs::Arm(action, faultvfs::Count() + at + 1);
            op.submit(script);
            faultvfs::Disarm();
            ASSERT_TRUE(faultvfs::Fired());

            // One error message, the last one shown, with the engine's text.
            const QString engine = action == Action::Full ? QStringLiteral("database or disk is full")
                                                          : QStringLiteral("disk I/O error");
            int errors = 0;
            for (std::size_t i = shown; i < script.Messages().size(); ++i)
                errors += script.Messages()[i].title == QStringLiteral("错误") ? 1 : 0;
            EXPECT_EQ(errors, 1);
            ASSERT_GT(script.Messages().size(), shown);
            EXPECT_EQ(script.Messages().back().title, QStringLiteral("错误"));
            EXPECT_TRUE(script.Messages().back().text.contains(engine)) << script.Messages().back().text.toStdString();
            ASSERT_TRUE(op.isOpen());
            EXPECT_EQ(op.typed(), typed);
            // Nothing of the save is in the file or the figures; of an operation that saves
            // twice, the first save may stand whole (the second, a recount of the day, then
            // shows the count).
            const shop::State failed = shop::ReadState(gDB);
            const bool firstStands = op.savesTwice && failed == after;
            if (firstStands) {
                EXPECT_EQ(DayTotals(), CountDay(shop::TestNow().date()));
            } else {
                EXPECT_EQ(DayTotals(), figuresBefore);
            }
            EXPECT_TRUE(failed == stateBefore || firstStands) << ::testing::PrintToString(failed);
            EXPECT_EQ(gDB.Scalar(QStringLiteral("pragma integrity_check")).Text(), QStringLiteral("ok"));
            // The file itself: untouched, or (written and rolled back, each page written
            // afresh with its own encryption) holding the same rows, whole.
            if (Bytes(DatabaseFile()) != before) {
                db::Connection c;
                c.Open(DatabaseFile(), ReadAppSettings().dbPassword);
                EXPECT_EQ(c.Scalar(QStringLiteral("pragma integrity_check")).Text(), QStringLiteral("ok"));
                EXPECT_EQ(shop::ReadState(c), failed);
            }

            // Tried again without the fault: saved, as without the failure.
            op.submit(script);
            EXPECT_TRUE(op.done(script)) << script.Messages().back().text.toStdString();
            if (!firstStands) {
                EXPECT_EQ(shop::ReadState(gDB), after);
            }
            EXPECT_EQ(shop::BrokenRules(), QStringList());
            EXPECT_EQ(DayTotals(), figuresAfter);
            if (HasFailure())
                return;
        }
        Reset(before, figuresBefore);
        op.open(script);
        op.submit(script);
        ASSERT_TRUE(op.done(script));
    }
    std::printf("%d failed saves\n", cases);
}

}  // namespace

namespace {

// A restore puts the file in place and then counts today's figures afresh. When saving
// them fails, today's figures are still those of the restored file, and the main window
// goes on as before.
TEST_F(FaultTest, ARestoreWhoseFiguresCannotBeSavedStillCountsTheRestoredFile)
{
    const std::vector<shop::Operation> day = shop::ShopDay(1);
    auto run = [&](const shop::Operation& op) {
        op.open(script);
        op.submit(script);
        ASSERT_TRUE(op.done(script)) << op.name.toStdString();
    };
    run(day[0]);  // the login
    run(day[1]);  // a sale
    QTemporaryDir backup;
    ASSERT_EQ(BackupTo(backup.path(), PhotoFileNames()).error, "");
    const DayFigures backedUp = DayTotals();
    run(day[1]);  // a sale after the backup
    ASSERT_NE(DayTotals(), backedUp);

    // The file work is the system's; the first write under the engine is the figures' save.
    faultvfs::Arm(Action::IoError, faultvfs::Count() + 1);
    script.QueueFile(backup.path() + QStringLiteral("/DB.Qmd"));
    MainFrm& main = ui::Instance<MainFrm>();
    ui::Run([&] { main.RecoverMenu_Click(); });
    ASSERT_TRUE(faultvfs::Fired());
    EXPECT_EQ(script.Messages().back().title, QStringLiteral("错误"));
    EXPECT_TRUE(script.Messages().back().text.contains(QStringLiteral("disk I/O error")));
    EXPECT_EQ(DayTotals(), backedUp);
    EXPECT_EQ(main.lblSellCount->Caption(), QString::number(backedUp.nCount));
    EXPECT_TRUE(main.Timer1->Enabled());

    run(day[1]);
    EXPECT_EQ(shop::BrokenRules(), QStringList());
    EXPECT_EQ(DayTotals(), CountDay(shop::TestNow().date()));
}

}  // namespace
