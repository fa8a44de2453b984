/*
 * Runs the desktop entry writer against a temporary home folder and compares the resulting file,
 * the returned value and the helper programs started. The fixture's settings() ties the pieces
 * together: its callbacks read `installed` and append to `ran`, while the scripted file system
 * lets a test make chosen operations fail. A test therefore changes fixture state first, calls the
 * writer, then looks at entryPath() on disk. The last test needs no fixture, because it checks the
 * text of the entry alone, above all its quoting.
 */
#include "kestrovale/host/scheme_handler_entry.h"

#include "kestrovale/core/testing/scripted_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale::host {
namespace {

class SchemeHandlerEntryTest : public ::testing::Test
{
protected:
    // Each call builds fresh settings, but the callbacks hold `this` and `files` is shared, so a
    // later change to `installed` or to the fault also reaches settings built earlier. The
    // settings must not outlive the fixture.
    SchemeHandlerEntrySettings settings()
    {
        return {.dataHome = home.filePath(u"data"_s),
                .program = u"/opt/kestrovale/kestrovale_desktop"_s,
                .schemes = {u"kestrovale"_s, u"com.googleusercontent.apps.123-abc"_s},
                .files = files,
                .findProgram =
                    [this](const QString &name) {
                        // An empty string stands for a helper that is not installed.
                        return installed.contains(name) ? u"/usr/bin/"_s + name : QString();
                    },
                .runDetached =
                    [this](const QString &program, const QStringList &arguments) {
                        // Nothing is started; a run is kept as one string, the program and its
                        // arguments joined by spaces, which the tests compare whole.
                        ran.append(program + u' ' + arguments.join(u' '));
                    }};
    }

    QString entryPath() const { return home.filePath(u"data/applications/kestrovale.desktop"_s); }

    QByteArray entry() const
    {
        QFile file(entryPath());
        // A missing file and an empty one both read as an empty array, so `entry().isEmpty()`
        // covers both.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home;
    std::shared_ptr<testing::ScriptedFileSystem> files = std::make_shared<testing::ScriptedFileSystem>();
    QStringList installed{u"update-desktop-database"_s, u"xdg-mime"_s};
    QStringList ran;
};

TEST_F(SchemeHandlerEntryTest, FirstStartWritesTheEntryAndTellsTheDesktop)
{
    const auto written = writeSchemeHandlerEntry(settings());
    ASSERT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(*written, SchemeHandlerEntryWrite::written);
    // The program stands in double quotes and `%u` outside them, since a field code is not
    // expanded inside a quoted argument. The scheme list ends with a semicolon.
    EXPECT_EQ(entry(),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Kestrovale\n"
              "Exec=\"/opt/kestrovale/kestrovale_desktop\" %u\n"
              "Terminal=false\n"
              "NoDisplay=true\n"
              "MimeType=x-scheme-handler/kestrovale;x-scheme-handler/com.googleusercontent.apps.123-abc;\n");
    EXPECT_FALSE(QFile::exists(entryPath() + u".tmp"_s));
    const QString folder = home.filePath(u"data/applications"_s);
    // The comparison fixes the order as well: the database is refreshed first, then one `xdg-mime`
    // call takes both schemes together.
    EXPECT_EQ(ran,
              (QStringList{u"/usr/bin/update-desktop-database "_s + folder,
                           u"/usr/bin/xdg-mime default kestrovale.desktop x-scheme-handler/kestrovale "
                           u"x-scheme-handler/com.googleusercontent.apps.123-abc"_s}));
}

TEST_F(SchemeHandlerEntryTest, ALaterStartWithTheSameEntryWritesNothing)
{
    ASSERT_TRUE(writeSchemeHandlerEntry(settings()));
    // Drops the runs of the first start, so that the check below sees those of the second alone.
    ran.clear();
    // With these operations failing, an attempt to change the disk would come back as an error
    // instead of `unchanged`. Reading is left to work.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"write" || operation == u"rename" || operation == u"create folder")
            return std::errc::io_error;
        return std::nullopt;
    });
    const auto again = writeSchemeHandlerEntry(settings());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, SchemeHandlerEntryWrite::unchanged);
    EXPECT_TRUE(ran.isEmpty());

    // A moved program rewrites it.
    files->setFault({});
    // Only the program path differs, so a change in the Exec line alone has to count as a new
    // entry.
    SchemeHandlerEntrySettings moved = settings();
    moved.program = u"/usr/local/bin/kestrovale_desktop"_s;
    const auto rewritten = writeSchemeHandlerEntry(moved);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(*rewritten, SchemeHandlerEntryWrite::written);
    EXPECT_TRUE(entry().contains("Exec=\"/usr/local/bin/kestrovale_desktop\" %u\n"));
}

TEST_F(SchemeHandlerEntryTest, NoHelpersInstalledIsNoFailure)
{
    // Both lookups now give an empty string, so neither helper may be run, yet the entry is still
    // written.
    installed.clear();
    ASSERT_TRUE(writeSchemeHandlerEntry(settings()));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(entry().isEmpty());
}

// Root makes any folder, so the fault is injected: nothing is written and
// the failure comes back as a value.
TEST_F(SchemeHandlerEntryTest, AFolderThatCannotBeMadeIsAFailureWithNothingWritten)
{
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"create folder" ? std::optional(std::errc::read_only_file_system) : std::nullopt;
    });
    const auto written = writeSchemeHandlerEntry(settings());
    ASSERT_FALSE(written);
    // The message has to name the folder that could not be made.
    EXPECT_TRUE(written.error().contains(u"applications"_s)) << written.error().toStdString();
    // The parent folder is missing too, so the failure left no half-made path behind.
    EXPECT_FALSE(QDir(home.filePath(u"data"_s)).exists());
    EXPECT_TRUE(ran.isEmpty());

    // A data home below a file cannot be made on the real file system either.
    QFile blocker(home.filePath(u"file"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SchemeHandlerEntrySettings below = settings();
    below.files = {};
    // The parent of this path is a regular file, so making the folder fails even for root.
    below.dataHome = home.filePath(u"file/data"_s);
    EXPECT_FALSE(writeSchemeHandlerEntry(below));
}

TEST_F(SchemeHandlerEntryTest, ACutWriteLeavesTheOldEntry)
{
    ASSERT_TRUE(writeSchemeHandlerEntry(settings()));
    const QByteArray before = entry();
    // Failing the rename stops the write at the point where the new text would take the entry's
    // name.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"rename" ? std::optional(std::errc::no_space_on_device) : std::nullopt;
    });
    SchemeHandlerEntrySettings moved = settings();
    // The text must differ from the first entry; with the same program the call would find nothing
    // to change and succeed without a rename.
    moved.program = u"/elsewhere/kestrovale_desktop"_s;
    EXPECT_FALSE(writeSchemeHandlerEntry(moved));
    EXPECT_EQ(entry(), before);
    EXPECT_FALSE(QFile::exists(entryPath() + u".tmp"_s));
}

TEST(SchemeHandlerEntryTextTest, ExecQuotingAndSchemes)
{
    struct Row {
        QString program;
        QByteArray exec;
    };
    // Two layers of escaping apply, beneath that of C++ itself. For `/opt/a"b`, quoting gives
    // `a\"b`, and the entry's string escaping then doubles the backslash to `a\\"b`. One backslash
    // in the path thus becomes two, then four. A percent sign is doubled because a single one
    // would start a field code.
    const Row rows[] = {
        {u"/opt/Kestro Vale/run"_s, "Exec=\"/opt/Kestro Vale/run\" %u\n"},
        {u"/opt/a\"b"_s, "Exec=\"/opt/a\\\\\"b\" %u\n"},
        {u"/opt/$HOME`x`"_s, "Exec=\"/opt/\\\\$HOME\\\\`x\\\\`\" %u\n"},
        {u"/opt/back\\slash"_s, "Exec=\"/opt/back\\\\\\\\slash\" %u\n"},
        {u"/opt/100%"_s, "Exec=\"/opt/100%%\" %u\n"},
        {u"/opt/ünï"_s, "Exec=\"/opt/ünï\" %u\n"},
    };
    for (const Row &row : rows) {
        const auto text = schemeHandlerEntryText(row.program, {u"kestrovale"_s});
        ASSERT_TRUE(text) << row.program.toStdString();
        // The expected text includes the line break, so nothing may follow `%u`.
        EXPECT_TRUE(text->contains(row.exec)) << text->toStdString();
    }
    // A line break would start a key of its own.
    EXPECT_FALSE(schemeHandlerEntryText(u"/opt/a\nExec=/bin/evil"_s, {u"kestrovale"_s}));
    // Schemes that are not scheme names stay out of the list.
    const auto text = schemeHandlerEntryText(u"/p"_s, {u"Kestrovale"_s, u"a;b"_s, u"1x"_s, u""_s, u"x y"_s});
    ASSERT_TRUE(text);
    // Of five schemes one remains, in lower case. `a;b` would split the list, `1x` starts with a
    // digit, and the others are empty or hold a space.
    EXPECT_TRUE(text->contains("MimeType=x-scheme-handler/kestrovale;\n")) << text->toStdString();
}

} // namespace
} // namespace kestrovale::host
