/*
 * Checks the message shown after importing media files and the filter of the file picker. The
 * notice is built from the chosen paths and their results, matched by position, and nullopt stands
 * for nothing to report.
 */
#include "kestrovale/library_model/media_import_notice.h"

#include "english_catalog.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using R = MediaImportResult;

// paths and results must have the same length and order, since a result carries no path of its
// own.
struct NoticeCase {
    std::string name;
    QStringList paths;
    QList<MediaImportResult> results;
    std::optional<QString> expected;
};

class ImportNotice : public ::testing::TestWithParam<NoticeCase>
{};

TEST_P(ImportNotice, Text)
{
    EXPECT_EQ(mediaImportNotice(english(), GetParam().paths, GetParam().results), GetParam().expected);
}

// The number of chosen files decides whether a name is put in front, not the number of refusals:
// broken.mov is named although it is the one failure of two. Each refusal gets its own line in the
// order of the paths, while ok and alreadyHere add none.
INSTANTIATE_TEST_SUITE_P(
    Imports, ImportNotice,
    ::testing::Values(
        NoticeCase{"one unsupported among three is named",
                   {u"/home/a/clip.mp4"_s, u"/home/a/notes.txt"_s, u"/home/a/voice.m4a"_s},
                   {R::ok, R::unsupported, R::ok},
                   u"notes.txt: That file type isn’t supported."_s},
        NoticeCase{"a single file is not named",
                   {u"/home/a/notes.txt"_s},
                   {R::unsupported},
                   u"That file type isn’t supported."_s},
        NoticeCase{"a windows path is cut at its backslash",
                   {u"C:\\clips\\broken.mov"_s, u"/home/a/x.mp4"_s},
                   {R::failed, R::alreadyHere},
                   u"broken.mov: Couldn't open that file."_s},
        NoticeCase{"two refusals on two lines",
                   {u"/a/one.txt"_s, u"/a/two.mov"_s},
                   {R::unsupported, R::failed},
                   u"one.txt: That file type isn’t supported.\ntwo.mov: Couldn't open that file."_s},
        NoticeCase{"already here and ok are silent",
                   {u"/a/x.mp4"_s, u"/a/y.mp4"_s},
                   {R::alreadyHere, R::ok},
                   std::nullopt},
        NoticeCase{"nothing chosen", {}, {}, std::nullopt}),
    RowName{});

// The comparison covers the whole string, so a new extension also needs its place here: videos run
// from mp4 to avi, audio from m4a to aiff.
TEST(ImportFilter, OneGroupVideosThenAudio)
{
    EXPECT_EQ(
        mediaImportFilter(),
        u"media (*.mp4 *.mov *.m4v *.mkv *.webm *.avi *.m4a *.mp3 *.wav *.aac *.flac *.ogg *.caf *.aiff)"_s);
}

} // namespace
