// Files for pulled media: names another device chose, cleaned, never a
// hidden file, never too long for the part file beside them, and never a
// file that is there already.
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/stand_ins/media_file_name.h"
#include "kestrovale/stand_ins/stand_in_library.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Runs a task to its end from plain test code by pumping until its result arrives. The optional
// lets T lack a default constructor and marks completion.
template <typename T>
T resultOf(QCoro::Task<T> task)
{
    std::optional<T> out;
    // Task and target are passed as parameters, not captured: parameters live in the coroutine
    // frame, while captures would die with the temporary lambda at the end of this statement,
    // possibly before the task resumes.
    auto keeping = [](QCoro::Task<T> inner, std::optional<T> &into) -> QCoro::Task<void> {
        into.emplace(co_await inner);
    }(std::move(task), out);
    EXPECT_TRUE(waitUntil([&] { return out.has_value(); }));
    return std::move(*out);
}

// Unsafe characters are replaced one for one by underscores, while leading dots are removed
// outright; a name with nothing left gives no value.
TEST(MediaFileNameTest, ANameIsCleanedOfEverythingButSafeCharactersAndLeadingDots)
{
    struct Row {
        const char *name;
        QString given;
        std::optional<QString> expected;
    };
    // For example, "../../etc/passwd" turns its slashes into underscores, giving
    // ".._.._etc_passwd", and then loses only the two leading dots. The later pair stays, harmless
    // without a separator. The string literals carry their length, so the embedded NUL reaches the
    // function.
    const Row rows[] = {
        {"kept as it is", u"Clip_01-final.mp4"_s, u"Clip_01-final.mp4"_s},
        {"spaces and accents", u"Été à Paris.mov"_s, u"_t____Paris.mov"_s},
        {"a character outside the BMP is one", u"a\U0001F600b.jpg"_s, u"a_b.jpg"_s},
        {"separators cannot climb out", u"../../etc/passwd"_s, u"_.._etc_passwd"_s},
        {"a backslash and NUL", u"a\\b\u0000c"_s, u"a_b_c"_s},
        {"a hidden file shows", u".profile"_s, u"profile"_s},
        {"several leading dots", u"...x"_s, u"x"_s},
        {"empty", u""_s, std::nullopt},
        {"one dot", u"."_s, std::nullopt},
        {"two dots", u".."_s, std::nullopt},
        {"dots only", u"....."_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mediaFileName(row.given), row.expected);
    }
}

TEST(MediaFileNameTest, ALongNameIsCutToLeaveRoomForThePartFileAndKeepsItsExtension)
{
    // 404 characters go in; the stem is shortened and ".mp4" survives whole.
    const std::optional<QString> cut = mediaFileName(QString(QString(400, u'a') + u".mp4"_s));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), mediaFileNameLimit);
    EXPECT_TRUE(cut->endsWith(u"a.mp4"_s));
    // 255 bytes is the usual file system limit for one name. The ".part" suffix takes five of
    // them, so the limit can be at most 250.
    EXPECT_LE((*cut + u".part"_s).toUtf8().size(), 255);

    // Every non-ASCII character became one ASCII byte, so the cut falls
    // between characters.
    const std::optional<QString> wide = mediaFileName(QString(300, u'é'));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->toUtf8().size(), mediaFileNameLimit);

    // The number goes before the extension, and the stem gives up three more characters for "-12",
    // so a name already at the limit does not grow.
    const QString numbered = numberedMediaFileName(*cut, 12);
    EXPECT_EQ(numbered.size(), mediaFileNameLimit);
    EXPECT_TRUE(numbered.endsWith(u"a-12.mp4"_s));
    EXPECT_EQ(numberedMediaFileName(u"clip.mp4"_s, 2), u"clip-2.mp4"_s);
    // Without an extension the number simply goes at the end.
    EXPECT_EQ(numberedMediaFileName(u"README"_s, 3), u"README-3"_s);
}

// Works on a real temporary folder through a scripted file system, which tests keep a handle on to
// inject faults. The library is declared last because it is built from the folder and the file
// system.
class StandInMediaLibraryTest : public TestFixture
{
protected:
    QTemporaryDir root;
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    QString folder = root.filePath(u"support/media"_s);
    StandInLocalMediaLibrary library{folder, root.filePath(u"support/media_cache"_s), files};

    static void touch(const QString &path)
    {
        // The file closes when it goes out of scope, so the name is taken on disk by the time this
        // returns.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
};

TEST_F(StandInMediaLibraryTest, TheFolderIsMadeAndATakenNameGetsTheNextNumber)
{
    // Only the temporary root exists so far; "support" and "media" below it are both created by
    // this call.
    const auto first = resultOf(library.destinationFor(u"My clip.mp4"_s));
    ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
    EXPECT_EQ(*first, QDir(folder).filePath(u"My_clip.mp4"_s));
    EXPECT_TRUE(QDir(folder).exists()) << "made with its parents";

    touch(*first);
    // The same request again: numbering starts at 2, as the plain name counts as the first.
    const auto second = resultOf(library.destinationFor(u"My clip.mp4"_s));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second, QDir(folder).filePath(u"My_clip-2.mp4"_s));

    // A pull under way holds its name too.
    touch(*second + u".part"_s);
    // My_clip-2.mp4 itself does not exist, only its part file, yet 2 is passed over and 3 is the
    // first free number.
    const auto third = resultOf(library.destinationFor(u"My clip.mp4"_s));
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(*third, QDir(folder).filePath(u"My_clip-3.mp4"_s));
}

TEST_F(StandInMediaLibraryTest, NamesWithoutAFileNameAndFailingFoldersAreRefused)
{
    // This must come before any accepted name, which would create the folder and spoil the check
    // that a refusal leaves nothing behind.
    const auto dots = resultOf(library.destinationFor(u".."_s));
    ASSERT_FALSE(dots.ok());
    EXPECT_EQ(dots.error().message, u"no file name in \"..\""_s);
    EXPECT_FALSE(QDir(folder).exists()) << "nothing made for a refused name";

    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        // Only folder creation fails; other operations get no fault and go through.
        if (operation == u"create folder"_s)
            return std::errc::read_only_file_system;
        return std::nullopt;
    });
    // The name is acceptable here, so the refusal can come only from the folder, and the system's
    // reason must reach the message.
    const auto unmade = resultOf(library.destinationFor(u"clip.mp4"_s));
    ASSERT_FALSE(unmade.ok());
    EXPECT_TRUE(unmade.error().message.contains(u"Read-only file system"_s))
        << unmade.error().message.toStdString();
}

} // namespace
