/*
 * Checks the rules behind the clip dialogs without opening a window: how export names and paths
 * are built, how sizes read, and how the small choice objects react to input. The naming functions
 * go through tables of input and expected result, and the input is streamed into the failure text
 * so that a broken row can be told from the others. The choice objects are built from what the
 * clip or project has, changed through their setters and read back, mostly through choice(), which
 * is the combined result. A setter that is refused stays silent, so the tests read the state
 * afterwards.
 */
#include "kestrovale/clip_studio/clip_export_choices.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// Suggested names depend on the path and the shown name, so the id can be the same throughout.
MediaSource sourceAt(const QString &path, std::optional<QString> shownName)
{
    MediaSource source;
    source.id = u"a"_s;
    source.path = path;
    source.displayName = std::move(shownName);
    return source;
}

TEST(ClipExportNames, StemDropsOnlyTheLastExtensionOfANameThatHasOne)
{
    // The cut is made at the last dot, and only when something stands before it. ".hidden" has its
    // only dot at index 0 and stays whole, while "..twice" has its last dot at index 1 and keeps
    // the first one.
    const std::pair<QString, QString> cases[] = {
        {u"Interview.take2.MOV"_s, u"Interview.take2"_s},
        {u".hidden"_s, u".hidden"_s},
        {u"plain"_s, u"plain"_s},
        {u"trailing."_s, u"trailing"_s},
        {u""_s, u""_s},
        {u"..twice"_s, u"."_s},
    };
    for (const auto &[name, stem] : cases)
        EXPECT_EQ(clipExportStem(name), stem) << name.toStdString();
}

TEST(ClipExportNames, SuggestionTakesTheStemFromTheShownNameAndTheExtensionFromThePath)
{
    struct Case {
        QString path;
        std::optional<QString> shownName;
        QString suggested;
    };
    // The result is stem, "-edit" and extension. A path ending in .mov in any letter case gives
    // ".mov" in lower case, and the other paths here give ".mp4". Without a shown name the stem is
    // "export", not the file's own name.
    const Case cases[] = {
        {u"/media/IMG_0042.MOV"_s, u"Interview.take2.MOV"_s, u"Interview.take2-edit.mov"_s},
        {u"/media/a.mov"_s, std::nullopt, u"export-edit.mov"_s},
        {u"/media/a.mp4"_s, std::nullopt, u"export-edit.mp4"_s},
        // The shown name's extension says nothing of the file's format.
        {u"/media/a.mkv"_s, u"Holiday.mov"_s, u"Holiday-edit.mp4"_s},
        {u"C:\\clips\\b.Mov"_s, u".hidden"_s, u".hidden-edit.mov"_s},
        // A folder called ".mov" does not make its file one.
        {u"/x.mov/clip.webm"_s, u"clip"_s, u"clip-edit.mp4"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(suggestedClipExportName(sourceAt(c.path, c.shownName)), c.suggested)
            << c.path.toStdString();
    // A combined file has no single source to be named after, so its suggestion is fixed.
    EXPECT_EQ(suggestedCombineExportName(), u"combined.mp4"_s);
}

TEST(ClipExportNames, ChosenPathsEndInMp4OrMovForTheEncoder)
{
    struct Case {
        QString chosen;
        QString suggested;
        QString written;
    };
    // An ending of .mp4 or .mov is kept as typed, even against the suggestion. Otherwise the
    // suggestion's extension is appended, never swapped in, and a dot in a folder's name does not
    // count.
    const Case cases[] = {
        {u"/out/clip.mp4"_s, u"a-edit.mov"_s, u"/out/clip.mp4"_s},
        {u"/out/clip.MOV"_s, u"a-edit.mp4"_s, u"/out/clip.MOV"_s},
        {u"/out/clip"_s, u"a-edit.mov"_s, u"/out/clip.mov"_s},
        {u"/out/clip"_s, u"a-edit.mp4"_s, u"/out/clip.mp4"_s},
        // Containers libx264 output cannot go into keep their name and get a usable one.
        {u"/out/clip.webm"_s, u"a-edit.mp4"_s, u"/out/clip.webm.mp4"_s},
        {u"/out/clip.mkv"_s, u"a-edit.mov"_s, u"/out/clip.mkv.mov"_s},
        {u"/out.mp4/clip"_s, u"combined.mp4"_s, u"/out.mp4/clip.mp4"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withClipExportExtension(c.chosen, c.suggested), c.written) << c.chosen.toStdString();
}

TEST(ClipExportNames, BaseNameSplitsAtEitherSlash)
{
    // Both separators count on every platform, also mixed in one path. A path that ends in a slash
    // has an empty base name.
    const std::pair<QString, QString> cases[] = {
        {u"/home/me/out.mp4"_s, u"out.mp4"_s},
        {u"C:\\Users\\me\\out.mp4"_s, u"out.mp4"_s},
        {u"C:\\Users/me\\mixed/out.mov"_s, u"out.mov"_s},
        {u"out.mp4"_s, u"out.mp4"_s},
        {u"/folder/"_s, u""_s},
    };
    for (const auto &[path, name] : cases)
        EXPECT_EQ(clipExportBaseName(path), name) << path.toStdString();
}

TEST(ClipExportNames, SizesInMegabytesWithOneDecimal)
{
    // A megabyte is 1048576 bytes here, and the decimal is rounded, not cut: 104857 bytes are just
    // under 0.1 and read "0.1 MB". The last size lies above 4294967296 bytes, so it needs 64 bits
    // all the way; the qint64 cast keeps the multiplication itself from overflowing an int.
    const std::pair<qint64, QString> cases[] = {
        {0, u"0.0 MB"_s},    {5242880, u"5.0 MB"_s}, {1572864, u"1.5 MB"_s},
        {1023, u"0.0 MB"_s}, {104857, u"0.1 MB"_s},  {qint64(1048576) * 4096 + 943718, u"4096.9 MB"_s},
    };
    for (const auto &[bytes, shown] : cases)
        EXPECT_EQ(clipExportMegabytes(bytes), shown) << bytes;
}

TEST(ClipExportOptions, RangeStartsOnTheTrimAndMovesOnlyWithOne)
{
    ClipExportOptions trimmed(true, false, false);
    EXPECT_EQ(trimmed.range(), ExportRange::selection);
    trimmed.chooseRange(ExportRange::whole);
    EXPECT_EQ(trimmed.choice().range, ExportRange::whole);

    ClipExportOptions untrimmed(false, false, false);
    EXPECT_EQ(untrimmed.range(), ExportRange::whole);
    // Without a trim there is no selection to export, so the call leaves the range on the whole
    // clip.
    untrimmed.chooseRange(ExportRange::selection);
    EXPECT_EQ(untrimmed.choice().range, ExportRange::whole);
}

TEST(ClipExportOptions, BurningNeedsCaptions)
{
    ClipExportOptions captioned(false, true, false);
    EXPECT_TRUE(captioned.choice().burn);
    captioned.setBurn(false);
    EXPECT_FALSE(captioned.choice().burn);
    captioned.setBurn(true);
    EXPECT_TRUE(captioned.choice().burn);

    ClipExportOptions bare(false, false, false);
    // The request is dropped, not stored: what the toggle shows and what the choice carries are
    // both off.
    bare.setBurn(true);
    EXPECT_FALSE(bare.burnShown());
    EXPECT_FALSE(bare.choice().burn);

    ClipCombineOptions combined(false);
    combined.setBurn(true);
    EXPECT_EQ(combined.choice(), ClipCombineChoice{false});
    ClipCombineOptions combinedWithCaptions(true);
    EXPECT_EQ(combinedWithCaptions.choice(), ClipCombineChoice{true});
}

TEST(ClipProjectSettings, AnAspectIsItsPresetAtThirtyAndARateKeepsTheSize)
{
    // An aspect replaces the whole format, rate included, while a rate changes nothing but the
    // rate. The order of the calls therefore matters: 24 survives when chosen after 16:9 but falls
    // back to 30 with the next aspect.
    ClipProjectSettings settings(ProjectFormat{1080, 1920, 60}, false);
    EXPECT_EQ(settings.shownFps(), 60);
    settings.chooseAspect(u"16:9"_s);
    EXPECT_EQ(settings.format(), (ProjectFormat{1920, 1080, 30}));
    EXPECT_EQ(settings.aspect(), u"16:9"_s);
    settings.chooseFps(24);
    EXPECT_EQ(settings.format(), (ProjectFormat{1920, 1080, 24}));
    settings.chooseAspect(u"1:1"_s);
    EXPECT_EQ(settings.format(), (ProjectFormat{1080, 1080, 30}));
    settings.setSnap(true);
    EXPECT_EQ(settings.choice(), (ClipProjectSettingsChoice{ProjectFormat{1080, 1080, 30}, true}));
}

TEST(ClipProjectSettings, ARateNotOfferedShowsThirtyAndAnOddSizeNoAspect)
{
    // A rate outside 24, 25, 30 and 60 shows 30, which is not the nearest offer: 50 is closer to
    // 60 and still shows 30.
    const std::pair<double, int> rates[] = {{24, 24},    {25, 25}, {30, 30}, {60, 60},
                                            {29.97, 30}, {50, 30}, {0, 30}};
    for (const auto &[fps, shown] : rates)
        EXPECT_EQ(ClipProjectSettings(ProjectFormat{1080, 1920, fps}, true).shownFps(), shown) << fps;
    // 1440 by 1080 is 4:3. Its aspect is then a value outside the offered list, so no segment
    // matches it.
    const ClipProjectSettings odd(ProjectFormat{1440, 1080, 30}, true);
    EXPECT_FALSE(ClipProjectSettings::aspects().contains(odd.aspect()));
}

TEST(ClipExportProgress, EndsOnceWithItsFileOrItsMessage)
{
    // The first of finish() and fail() settles the outcome, and the later call changes neither
    // phase nor contents, whichever way round they come.
    ClipExportProgress done;
    done.finish(u"/out/a.mp4"_s, 12);
    done.fail(u"late"_s);
    EXPECT_EQ(done.phase(), ClipExportProgress::Phase::done);
    EXPECT_EQ(done.path(), u"/out/a.mp4"_s);
    EXPECT_EQ(done.size(), 12);

    ClipExportProgress failed;
    failed.fail(u"Add at least two clips."_s);
    failed.finish(u"/out/a.mp4"_s, 12);
    EXPECT_EQ(failed.phase(), ClipExportProgress::Phase::failed);
    EXPECT_EQ(failed.message(), u"Add at least two clips."_s);
}

} // namespace
} // namespace kestrovale
