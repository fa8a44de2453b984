/*
 * Crashes a helper process for real and inspects the note it leaves behind. The crash has to
 * happen in another process, because the signal ends the one it hits. Each case goes from the
 * outside in: the number, name and permissions of the files in the folder, then the raw lines,
 * then the values readNativeCrashNote gets from them, and last, for a fault in the helper itself,
 * the function named by the innermost frame.
 */
#include "kestrovale/crash/native_crash_capture.h"
#include "kestrovale/crash/native_crash_notes.h"

#include "native_crash_run.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/testing/row_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

struct CrashCase {
    const char *name;
    const char *how;
    int signal;
    /// The innermost frame is the crashing function of the helper.
    bool faultsInHelper;
    const char *type;
};

class NativeCapture : public ::testing::TestWithParam<CrashCase>
{};

TEST_P(NativeCapture, LeavesAPrivateNoteOfTheListedLinesOnly)
{
    const CrashCase &row = GetParam();
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    const QString folder = nativeCrashFolder(cache.path());

    const testing::NativeCrashRun run = testing::crashNativeHelper(folder, QString::fromLatin1(row.how));
    ASSERT_TRUE(run.crashed) << run.output.toStdString();
    EXPECT_EQ(run.signal, row.signal);

    const QStringList notes = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(notes.size(), 1) << notes.join(u", "_s).toStdString();
    const QString name = notes.first();
    static const EcmaRegex names(u"^pending-\\d{13}-(\\d+)\\.txt$");
    const auto named = names.match(name);
    ASSERT_TRUE(named) << name.toStdString();
    EXPECT_EQ(named->captured(1), QString::number(run.pid));
    const QString path = QDir(folder).filePath(name);
    // Qt reports the current user's rights in the User bits besides the owner's, so these are
    // masked out; any right left for the group or others still fails.
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner)
        << "only the owner may read or write a note";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // An allow list for whole lines: a line of another shape fails, whatever it holds. For
    // mappings the third permission letter has to be x, so only executable ones may be listed.
    static const EcmaRegex listed(u"^(signal \\d+|code -?\\d+|address 0x[0-9a-f]+|release 1\\.4\\.0\\+812"
                                  u"|type [A-Za-z_:<>, ]+|frame 0x[0-9a-f]+"
                                  u"|map [0-9a-f]+-[0-9a-f]+ ..x. [0-9a-f]+ \\S+ \\d+ +\\S.*)$");
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(listed.match(QString::fromUtf8(line)))
                << "not a line of a note: " << line.toStdString();
        }
    }
    EXPECT_FALSE(text.contains("token")) << "no message of the exception";
    EXPECT_FALSE(text.contains("/home/someone"));

    const auto note = readNativeCrashNote(text);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->signal, row.signal);
    EXPECT_EQ(note->release, u"1.4.0+812"_s);
    EXPECT_EQ(note->exceptionType, row.type ? std::optional(QString::fromLatin1(row.type)) : std::nullopt);
    ASSERT_GE(note->frames.size(), 2);
    EXPECT_LE(note->frames.size(), 64);
    EXPECT_FALSE(note->mappings.isEmpty());
    if (!row.faultsInHelper)
        return;
    EXPECT_EQ(note->address, 16u);
    // Frames hold run-time addresses. nativeFrameOf turns one into a module and an offset with the
    // help of the note, and the offset is looked up in the helper's file, so the result does not
    // depend on where the helper was loaded.
    const auto top = nativeFrameOf(*note, note->frames.first());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->module, QFileInfo(testing::nativeHelperPath()).fileName());
    EXPECT_EQ(testing::functionAt(testing::nativeHelperPath(), top->offset), u"kestrovale_crash_here"_s);
}

// An uncaught exception ends in abort, so the last two rows both give SIGABRT and only the
// exception type tells them apart.
INSTANTIATE_TEST_SUITE_P(Crashes, NativeCapture,
                         ::testing::Values(CrashCase{"segvOnTheMainThread", "segv", SIGSEGV, true, nullptr},
                                           CrashCase{"segvOnAWorker", "segv-worker", SIGSEGV, true, nullptr},
                                           CrashCase{"abort", "abort", SIGABRT, false, nullptr},
                                           CrashCase{"uncaughtException", "throw", SIGABRT, false,
                                                     "std::runtime_error"}),
                         testing::RowName());

} // namespace
} // namespace kestrovale
