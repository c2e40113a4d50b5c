/*
 * Tests safefile's writing, copying, linking and removal against a real temporary folder. A hook
 * set with safefile::SetHook can report each successful step as an Event (step and path) and can
 * make a chosen step fail with an errno. Record uses the hook to collect the order of steps, and
 * FailAt uses it to inject failures. TearDown clears the hook so that no test's hook reaches the
 * next one. Every check reads the folder back with plain QFile and QDir calls, so the results do
 * not depend on safefile itself.
 */
#include "platform/file/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

using safefile::Event;
using safefile::Step;

// A missing file reads as "<missing>", so it never compares equal to expected content, including
// empty content.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE in a void helper returns only from the helper. The calling test carries on after the
// failure is recorded.
void Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Lists hidden and system entries as well, so a leftover dot-prefixed temporary file shows up.
// Entries are sorted by name, without . and ..
QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The table is indexed by the step's integer value, so its order has to match the order in which
// Step declares its values.
const char* Name(Step s)
{
    static const char* const names[] = {"create", "write", "flush", "flush folder", "rename",
                                        "exchange", "link", "remove", "make folder", "remove folder"};
    return names[int(s)];
}

class SafeFileTest : public ::testing::Test {
protected:
    // Stops the test if the temporary folder could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { safefile::SetHook({}); }

    // Every step that succeeds, as "<step> <name relative to the folder>".
    void Record()
    {
        // Fills only the second member of the hook, the observer. Each successful step is logged
        // with its path made relative to the test folder.
        safefile::SetHook({{}, [this](const Event& e) {
                               steps << QString::fromLatin1(Name(e.step)) + u' ' +
                                            QDir(dir.path()).relativeFilePath(e.path);
                           }});
    }
    void FailAt(Step step, int code)
    {
        // Fills only the first member, which returns an errno for a chosen step. Returning 0 lets
        // the step go ahead. The capture is by value because step and code are parameters that end
        // when FailAt returns.
        safefile::SetHook({[=](const Event& e) { return e.step == step ? code : 0; }, {}});
    }

    // Removed together with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    QStringList steps;
};

TEST_F(SafeFileTest, ANewFileIsFlushedBeforeItTakesTheNameAndTheFolderAfter)
{
    const QString target = dir.path() + "/settings.ini";
    Write(target, "old");
    Record();
    // 5000 bytes replace the three-byte old file.
    safefile::WriteAtomic(target, QByteArray(5000, 'n'));
    EXPECT_EQ(Read(target), QByteArray(5000, 'n'));
    // Checked before steps[0] is indexed below.
    ASSERT_EQ(steps.size(), 5) << steps.join(" | ").toStdString();
    // Worked: dropping the seven characters of "create " from the first entry leaves the temporary
    // file's name.
    const QString temp = steps[0].mid(7);
    EXPECT_TRUE(temp.startsWith(".settings.ini.")) << temp.toStdString();
    // The temporary file is written and flushed before the rename, and the folder is flushed after
    // it.
    EXPECT_EQ(steps, (QStringList{"create " + temp, "write " + temp, "flush " + temp, "rename settings.ini", "flush folder ."}));
    // The temporary name no longer exists once it has taken the target's name.
    EXPECT_EQ(Names(dir.path()), QStringList{"settings.ini"});
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // Masking with 0777 keeps only the permission bits. The replaced file ends up owner read and
    // write only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SafeFileTest, AFailingStepLeavesTheOldFileAndNoLeftovers)
{
    const QString target = dir.path() + "/photo.jpg";
    // Each of the four steps fails in turn with EIO against a fresh "old picture".
    for (Step step : {Step::Create, Step::Write, Step::Flush, Step::Rename}) {
        SCOPED_TRACE(Name(step));
        Write(target, "old picture");
        FailAt(step, EIO);
        try {
            safefile::WriteAtomic(target, "new picture");
            ADD_FAILURE() << "no failure";
        } catch (const safefile::FileError& e) {
            EXPECT_EQ(e.code(), EIO);
            // The message carries the system's text for the errno, not only its number.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Input/output error")) << e.what();
        }
        // Cleared so that nothing after this point is failed.
        safefile::SetHook({});
        EXPECT_EQ(Read(target), "old picture");
        EXPECT_EQ(Names(dir.path()), QStringList{"photo.jpg"});
    }
    // A copy that cannot be flushed is removed too.
    FailAt(Step::Flush, ENOSPC);
    EXPECT_THROW(safefile::CopyFile(target, dir.path() + "/copy"), safefile::FileError);
    EXPECT_EQ(Names(dir.path()), QStringList{"photo.jpg"});
}

TEST_F(SafeFileTest, CopiesNeverReplaceAndOrdinaryCopiesRefuseLinks)
{
    Write(dir.path() + "/a", "content a");
    QFile::link(dir.path() + "/a", dir.path() + "/link");
    // By default a source that is a symlink is followed, and b receives a's content.
    safefile::CopyFile(dir.path() + "/link", dir.path() + "/b");
    EXPECT_EQ(Read(dir.path() + "/b"), "content a");
    // With Source::Ordinary the same link is refused, and no "c" is left behind, as the listing at
    // the end shows.
    EXPECT_THROW(safefile::CopyFile(dir.path() + "/link", dir.path() + "/c", safefile::Source::Ordinary),
                 safefile::FileError);
    try {
        // Copying onto the existing b fails with EEXIST and leaves b as it was.
        safefile::CopyFile(dir.path() + "/a", dir.path() + "/b");
        ADD_FAILURE() << "copied over an existing file";
    } catch (const safefile::FileError& e) {
        EXPECT_EQ(e.code(), EEXIST);
    }
    EXPECT_EQ(Names(dir.path()), (QStringList{"a", "b", "link"}));
}

TEST_F(SafeFileTest, ExchangeAndLinkTellAFileSystemWithoutThemFromAFailure)
{
    const QString a = dir.path() + "/a", b = dir.path() + "/b";
    Write(a, "A");
    Write(b, "B");
    struct Case {
        Step step;
        int code;
        bool unsupported;
    };
    // For exchange, EINVAL means the feature is unsupported. For link, EPERM and ENOSYS mean the
    // same. EACCES is a real failure for both.
    const Case cases[] = {{Step::Exchange, EINVAL, true}, {Step::Exchange, EACCES, false},
                          {Step::Link, EPERM, true},      {Step::Link, ENOSYS, true},
                          {Step::Link, EACCES, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.step)) + " " + std::to_string(c.code));
        FailAt(c.step, c.code);
        // An unsupported case returns false, while a real failure throws FileError.
        auto run = [&] { return c.step == Step::Exchange ? safefile::Exchange(a, b) : safefile::Link(a, dir.path() + "/l"); };
        if (c.unsupported)
            EXPECT_FALSE(run());
        else
            EXPECT_THROW(run(), safefile::FileError);
    }
    safefile::SetHook({});
    // With the hook cleared both really work: the contents of a and b are swapped, so a reads "B".
    EXPECT_TRUE(safefile::Exchange(a, b));
    EXPECT_EQ(Read(a), "B");
    EXPECT_TRUE(safefile::Link(a, dir.path() + "/l"));
    // MakeFolder returns false when the path already exists, here as the link just made.
    EXPECT_FALSE(safefile::MakeFolder(dir.path() + "/l"));
    // RenameNoReplace refuses an existing destination, so a keeps "B".
    EXPECT_THROW(safefile::RenameNoReplace(b, a), safefile::FileError);
    EXPECT_EQ(Read(a), "B");
}

TEST_F(SafeFileTest, RemovingATreeRemovesLinksButNotWhatTheyPointTo)
{
    const QString outside = dir.path() + "/outside";
    ASSERT_TRUE(safefile::MakeFolder(outside));
    Write(outside + "/keep", "kept");
    const QString tree = dir.path() + "/tree";
    // The tree holds a hidden file in a subfolder and symlinks to a folder and to a file that both
    // lie outside it.
    QDir().mkpath(tree + "/sub");
    Write(tree + "/sub/.hidden", "x");
    QFile::link(outside, tree + "/to-outside");
    QFile::link(outside + "/keep", tree + "/sub/to-keep");
    // The links themselves are removed, but the outside folder and its file survive.
    safefile::RemoveTree(tree);
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(Read(outside + "/keep"), "kept");
}

TEST_F(SafeFileTest, AnUnplacedStagedFileGoesAway)
{
    const QString target = dir.path() + "/p.jpg";
    {
        // Constructing a Staged object already creates one entry in the folder.
        safefile::Staged staged(target, "picture");
        EXPECT_EQ(Names(dir.path()).size(), 1);
    }
    // Destruction without Place removes that entry.
    EXPECT_TRUE(Names(dir.path()).isEmpty());
    safefile::Staged placed(target, "picture");
    // Place puts the staged content at the target name.
    placed.Place();
    EXPECT_EQ(Read(target), "picture");
}

}  // namespace
