// The drop on the shells without a window: media and script files split by
// their names, one notice per kind, and what the app state is asked to open.
#include "kestrovale/shells/shell_drop.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/media_library/local_media_library.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::MemoryScriptRepository;

// Text and tone are compared together, so the right words in the wrong tone still fail a row.
// PrintTo lets gtest print a readable line where it would otherwise dump the bytes of the struct.
struct Notice {
    QString text;
    NoticeTone tone;
    friend bool operator==(const Notice &, const Notice &) = default;
    friend void PrintTo(const Notice &notice, std::ostream *out)
    {
        *out << notice.text.toStdString() << " (" << int(notice.tone) << ")";
    }
};

// The place expected after the drop. With nothing, the test checks that the state still shows the
// library with texts and has no script in the editor.
enum class Opened { nothing, editor, videos };

// One drop and its whole expected outcome. The defaults stand for a studio drop that says nothing,
// stores nothing and opens nothing, so a row names only what differs from that.
struct DropCase {
    const char *name;
    QStringList files;
    ShellMode mode = ShellMode::studio;
    QList<Notice> notices;
    int scriptsMade = 0;
    Opened opened = Opened::nothing;
    bool readShown = false;
    /// The shells go while the media are copied.
    bool shellsGoDuringMedia = false;
};

// The expected words are spelled out and not looked up through texts, so a changed English wording
// fails the rows as well. The clip's name must come back with its capitals.
const QString copiedClip = u"Copied “Clip.MP4” to this computer"_s;
const QString unsupported = u"That file type isn’t supported."_s;
const QString cannotOpen = u"Couldn't open that file."_s;
const QString tooLarge = u"That file is too large to import (over 50 MB)."_s;

class ShellDropTest : public testing::TestFixture, public ::testing::WithParamInterface<DropCase>
{
protected:
    // The checks here are EXPECT because gtest's fatal assertions return from the function, which
    // a constructor does not allow. The members are already built when this body runs, so folder
    // and media can be used.
    ShellDropTest()
    {
        // The content is no real film. The rows turn on names, sizes and whether a path can be
        // opened, and the library works with a fake video pipeline.
        write(u"Clip.MP4"_s, "not really a film");
        write(u".mp3"_s, "no extension, only a dot");
        write(u"Notes.txt"_s, "Good evening, and welcome.");
        QFile huge(folder.filePath(u"Huge.txt"_s));
        // Sparse: one byte past the limit costs no disk.
        EXPECT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(maxImportFileBytes + 1));
        // The media folder is made by hand because Here.mp4 has to lie in it before an import has
        // run.
        EXPECT_TRUE(QDir().mkpath(media->mediaFolder()));
        QFile here(media->mediaFolder() + u"/Here.mp4"_s);
        EXPECT_TRUE(here.open(QIODevice::WriteOnly) && here.write("kept") == 4);
    }

    // A failed ASSERT leaves only this function. The constructor goes on, and the test is still
    // marked as failed.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    /// The file of a dropped name: "Here.mp4" lies in the media folder,
    /// "Broken.mov" nowhere, the rest in the test's folder.
    ImportFile dropped(const QString &name) const
    {
        if (name == u"Here.mp4")
            return {name, media->mediaFolder() + u"/Here.mp4"_s};
        // The subfolder "gone" is never created, so opening this path fails even though the name
        // has a video extension.
        if (name == u"Broken.mov")
            return {name, folder.filePath(u"gone/Broken.mov"_s)};
        return {name, folder.filePath(name)};
    }

    // The callbacks keep references to the row and to the fixture, so both must outlive the
    // import. They do, because the test waits for the import to finish before it goes on.
    ShellDrop drop(const DropCase &row)
    {
        return ShellDrop{
            .language = u"en"_s,
            .texts = texts,
            .scripts = scripts,
            .media = media,
            .pdf = {},
            .appState = state.get(),
            .readShown = [&row] { return row.readShown; },
            .shellsAlive = [this, &row] { return !(row.shellsGoDuringMedia && mediaCopied()); },
            .notify =
                [this](const QString &text, NoticeTone tone) {
                    // Notices are kept in the order they arrive, so comparing the lists also
                    // catches a repeated, missing or swapped one.
                    notices.append({text, tone});
                },
        };
    }
    // Looks on the disk and not at a flag, so shellsAlive turns false in the course of the import
    // itself, as soon as the clip lies in the media folder.
    bool mediaCopied() const { return QFile::exists(media->mediaFolder() + u"/Clip.MP4"_s); }

    // Dropped files lie here, while the library and the preferences live in stores, so a copied
    // clip can be told from its source.
    QTemporaryDir folder;
    QTemporaryDir stores;
    // Members are built in the order they are declared: stores must come before the preferences
    // and the media library, which take paths from it, and the preferences before the state.
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = stores.filePath(u"preferences.json"_s)})};
    std::shared_ptr<DesktopAppState> state = std::make_shared<DesktopAppState>(preferences);
    std::shared_ptr<MemoryScriptRepository> scripts = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<LocalMediaLibrary> media = std::make_shared<LocalMediaLibrary>(
        stores.filePath(u"media"_s), stores.filePath(u"media_cache"_s),
        std::make_shared<testing::FakeVideoPipeline>());
    std::shared_ptr<const l10n::AppLocalizations> texts
        = std::move(l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en"))).value();
    QList<Notice> notices;
};

// Runs one row through the real import and compares notices, stored scripts and the app state.
TEST_P(ShellDropTest, SplitsImportsTellsAndOpens)
{
    const DropCase &row = GetParam();
    state->setShellMode(row.mode);
    QList<ImportFile> files;
    for (const QString &name : row.files)
        files.append(dropped(name));

    // Blocks until the coroutine has ended while still running the event loop, so the checks below
    // see the final state.
    QCoro::waitFor(importDroppedFiles(drop(row), files));

    EXPECT_EQ(notices, row.notices);
    // Must be fatal: the editor case below takes the first script, which an empty list does not
    // have.
    ASSERT_EQ(scripts->scripts().size(), row.scriptsMade);
    switch (row.opened) {
    case Opened::nothing:
        EXPECT_EQ(state->view(), ShellView::library);
        EXPECT_EQ(state->libraryContent(), LibraryContentType::texts);
        EXPECT_TRUE(state->editorScriptId().isEmpty());
        break;
    case Opened::editor:
        EXPECT_EQ(state->view(), ShellView::editor);
        EXPECT_EQ(state->editorScriptId(), scripts->scripts().front().id());
        break;
    case Opened::videos:
        EXPECT_EQ(state->view(), ShellView::library);
        EXPECT_EQ(state->libraryContent(), LibraryContentType::videos);
        break;
    }
    testing::drainEvents();
}

// A failed file is named in its notice when it came with others and left unnamed when it came
// alone: Broken.mov with Notes.txt gives "Broken.mov: Couldn't open that file.", Broken.mov by
// itself only the second part. In the last row the clip is copied, yet neither its success notice
// nor a script may follow, since the shells are gone by then.
INSTANTIATE_TEST_SUITE_P(
    Drops, ShellDropTest,
    ::testing::Values(DropCase{.name = "AnUpperCaseVideoExtensionIsMedia",
                               .files = {u"Clip.MP4"_s},
                               .notices = {{copiedClip, NoticeTone::success}},
                               .opened = Opened::videos},
                      DropCase{.name = "ADotFileHasNoExtensionAndIsRefusedAsAScript",
                               .files = {u".mp3"_s},
                               .notices = {{unsupported, NoticeTone::error}}},
                      DropCase{.name = "AVideoAlreadyHereSaysNothing", .files = {u"Here.mp4"_s}},
                      DropCase{.name = "AFailedVideoAloneIsNotNamed",
                               .files = {u"Broken.mov"_s},
                               .notices = {{cannotOpen, NoticeTone::error}}},
                      DropCase{.name = "AFailedVideoWithATextIsNamedAndTheTextOpens",
                               .files = {u"Broken.mov"_s, u"Notes.txt"_s},
                               .notices = {{u"Broken.mov: "_s + cannotOpen, NoticeTone::error}},
                               .scriptsMade = 1,
                               .opened = Opened::editor},
                      DropCase{.name = "OfTwoTextsTheTooLargeOneIsNamedAndTheOtherOpens",
                               .files = {u"Notes.txt"_s, u"Huge.txt"_s},
                               .notices = {{u"Huge.txt: "_s + tooLarge, NoticeTone::error}},
                               .scriptsMade = 1,
                               .opened = Opened::editor},
                      DropCase{.name = "InReadingModeEverythingIsStoredAndNothingOpens",
                               .files = {u"Clip.MP4"_s, u"Notes.txt"_s},
                               .mode = ShellMode::reading,
                               .notices = {{copiedClip, NoticeTone::success}},
                               .scriptsMade = 1},
                      DropCase{.name = "WithAReadShownTheTextIsStoredButNotOpened",
                               .files = {u"Notes.txt"_s},
                               .scriptsMade = 1,
                               .readShown = true},
                      DropCase{.name = "ShellsGoneDuringTheMediaImportNoScriptFollows",
                               .files = {u"Clip.MP4"_s, u"Notes.txt"_s},
                               .shellsGoDuringMedia = true}),
    testing::RowName{});

// The split needs no files on disk, so the paths are made up. With a library, a.mov and c.FLAC go
// to media and b.txt to scripts, which puts c.FLAC at index 1 of media. Without one, all three are
// scripts and c.FLAC keeps its dropped index, 2.
TEST(SplitDroppedFiles, WithoutAMediaLibraryEveryFileIsAScriptFileInItsOrder)
{
    const QList<ImportFile> files{{u"a.mov"_s, u"/x/a.mov"_s},
                                  {u"b.txt"_s, u"/x/b.txt"_s},
                                  {u"c.FLAC"_s, u"/x/c.FLAC"_s}};
    const DroppedFiles withMedia = splitDroppedFiles(files, true);
    // The size is asserted first because the next line indexes into the list.
    ASSERT_EQ(withMedia.media.size(), 2);
    EXPECT_EQ(withMedia.media[1].name, u"c.FLAC"_s);
    ASSERT_EQ(withMedia.scripts.size(), 1);
    const DroppedFiles without = splitDroppedFiles(files, false);
    EXPECT_TRUE(without.media.isEmpty());
    ASSERT_EQ(without.scripts.size(), 3);
    EXPECT_EQ(without.scripts[2].name, u"c.FLAC"_s);
}

} // namespace
} // namespace kestrovale
