// The page's library: this computer's texts, the library screen's inputs
// and the actions that bring in new texts and drive the external sources,
// over texts in memory, a file picker that answers as told and files linked
// from a temporary folder.
#include "shell_page_fixture.h"

#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/testing/fake_engines.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/notices/notice_host_model.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desktop_ai/testing/held_text_engine.h"
#include "kestrovale/desktop_ai/testing/scripted_desk_ai.h"
#include "kestrovale/desktop_ai_view/desk_ai_offer.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/files/linux_linked_files.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/linux_file_links.h"
#include "kestrovale/library_view/sourced_library.h"
#include "kestrovale/library_view/write_with_ai_dialog.h"
#include "kestrovale/media_library/local_media_library.h"
#include "kestrovale/media_pool/connectivity_media_pool.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/shell_page/desktop_file_picker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::MemoryScriptRepository;
using testing::waitUntil;

/// Answers each pick with the next answer queued; none once they are used up.
class QueuedFilePicker final : public DesktopFilePicker
{
public:
    QCoro::Task<std::optional<QString>> pickFile(QWidget *, QString) override
    {
        // Counted before the answer is looked at, so a pick that ends without a file counts too.
        ++picks;
        if (answers.isEmpty())
            co_return std::nullopt;
        co_return answers.takeFirst();
    }

    QList<std::optional<QString>> answers;
    int picks = 0;
};

/// How a Notion sign-in ends: the user closes the browser, the callback
/// does not answer the request sent, or the build has no client registration.
enum class NotionSignIn { cancelled, mismatched, unconfigured };

class ShellPageLibraryTest : public testing::ShellPageFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it shows the window that the notice host below needs.
        ShellPageFixture::SetUp();
        engine.services().addAs<ScriptRepository>(scripts);
        engine.services().addAs<DesktopFilePicker>(picker);
        // A plain pointer, because the window owns the host. It dangles once the base TearDown()
        // has reset the window.
        notices = new KestrovaleNoticeHost(window.get());
    }
    void TearDown() override
    {
        // Lets queued calls finish while the page and its window still exist. Only after the page
        // is gone are the writes of the linked files flushed, and the last settle() then runs
        // without a window, which is why it tests for one.
        settle();
        ShellPageFixture::TearDown();
        if (sources) {
            run(sources->fileSync()->flushWrites());
            settle();
        }
    }

    /// The external sources over the temporary folder, registered for the
    /// page to find; Notion is on the rail, configured unless `notion` is
    /// none.
    DesktopScriptSources &withSources(NotionSignIn notion = NotionSignIn::cancelled)
    {
        QDir().mkpath(folder.filePath(u"documents"_s));
        sources = std::make_shared<DesktopScriptSources>(DesktopScriptSourcesInputs{
            .bookmarks = bookmarks,
            .filesStore = std::make_shared<LinkedFilesStore>(engine.preferences()),
            .library = std::make_shared<FileScriptRepository>(folder.filePath(u"copies"_s),
                                                              FileScriptRepositorySettings::sourceCache()),
            .sourcesFolder = folder.filePath(u"sources"_s),
            .defaultLanguage = [] { return u"en"_s; },
            .notionEnabled = [] { return true; },
            .timers = clock,
            .wallClock = clock,
            .preferences = std::make_shared<PreferenceStore>(engine.preferences()),
            .secrets = std::make_shared<testing::MemorySecretStore>(),
            .notionConfig = notion != NotionSignIn::unconfigured
                ? NotionConfig{.clientId = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s,
                               .callbackUrl = QUrl(u"http://127.0.0.1:9/callback"_s),
                               .apiBase = QUrl(u"http://127.0.0.1:9"_s)}
                : NotionConfig{.clientId = u"YOUR_NOTION_CLIENT_ID"_s},
            .browser = [notion](QUrl, QString) -> QCoro::Task<BrowserSignInResult> {
                // A cancelled sign-in carries no address. The other ending is a completed one
                // whose `state` is a fixed word and so does not match the request, which the
                // source has to turn down although an access token is present.
                if (notion == NotionSignIn::cancelled)
                    co_return BrowserSignInResult{.end = BrowserSignInEnd::cancelled};
                co_return BrowserSignInResult{
                    .end = BrowserSignInEnd::completed,
                    .address = QUrl(u"kestrovale://notion/callback?state=another&access_token=secret_1"_s)};
            }});
        engine.services().add(sources);
        return *sources;
    }
    /// A file in the user's documents, named `name`, holding `bytes`.
    QString plant(const QString &name, const QByteArray &bytes)
    {
        // Made here as well as in withSources(), because the import tests plant files without any
        // external sources.
        QDir().mkpath(folder.filePath(u"documents"_s));
        const QString path = folder.filePath(u"documents/"_s + name);
        QFile file(path);
        // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and so cannot be
        // used in a function that returns a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed when it goes out of scope at the return, so the bytes have been
        // handed to the system before the caller uses the path.
        file.write(bytes);
        return path;
    }

    /// Runs a task to its end.
    static void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }

    /// Lets queued calls run and moves every modal past its entrance or exit.
    void settle()
    {
        // One round is not enough: finishing a transition can queue calls that close a modal or
        // open the next one. The children are listed anew in each round, so a modal that appeared
        // in the last one is moved on too.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            if (window)
                for (QWidget *child : window->findChildren<QWidget *>())
                    if (auto *overlay = dynamic_cast<DeskModalOverlay *>(child))
                        overlay->transition()->finish();
        }
    }
    /// The modal shown over the window that is not leaving, or null.
    DeskModalOverlay *modal() const
    {
        // A modal that is closing stays among the window's children until its exit has run, so it
        // is passed over. Otherwise a dismissed dialog could still be taken for the open one.
        for (QWidget *child : window->findChildren<QWidget *>())
            if (auto *overlay = dynamic_cast<DeskModalOverlay *>(child); overlay && !overlay->isClosing())
                return overlay;
        return nullptr;
    }
    QWidget *shownPart(const QString &key) const
    {
        // Null both when the part is missing and when no modal is open. A test that expects a part
        // to be absent should first make sure that the modal itself is there.
        DeskModalOverlay *overlay = modal();
        return overlay ? overlay->findChild<QWidget *>(key) : nullptr;
    }

    std::optional<NoticeEntryInfo> notice() const
    {
        const std::optional<NoticeId> current = notices->model()->current();
        return current ? notices->model()->entry(*current) : std::nullopt;
    }
    /// The notice now on screen, then none.
    std::optional<std::pair<QString, NoticeTone>> takeNotice()
    {
        // The entry is a copy, so its text and tone can still be read after the dismissal. Taking
        // the notice away lets a second call show whether another one follows.
        const std::optional<NoticeEntryInfo> entry = notice();
        if (!entry)
            return std::nullopt;
        notices->model()->dismiss(entry->id);
        return std::pair(entry->text, entry->tone);
    }
    // Gives the id of the first reference with that name, or an empty string when there is none;
    // the names are expected to be unique within a test.
    QString refIdOf(const QString &name) const
    {
        for (const LinkedFileRef &ref : sources->filesStore()->refs())
            if (ref.displayName == name)
                return ref.id;
        return {};
    }

    QTemporaryDir folder;
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<MemoryScriptRepository> scripts = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<QueuedFilePicker> picker = std::make_shared<QueuedFilePicker>();
    // Both ends are kept here although only the first is handed on, so the second lives as long as
    // the fixture. The pair stands before `bookmarks`, whose initialiser reads it, as members are
    // initialised in the order they are declared.
    std::pair<std::shared_ptr<ChannelEndpoint>, std::shared_ptr<ChannelEndpoint>> ends
        = ChannelEndpoint::makePair();
    // Runs with the temporary folder as home, no watcher and no mounted volumes, so the machine
    // the test runs on does not shape the links.
    std::shared_ptr<LinuxFileBookmarks> bookmarks = std::make_shared<LinuxFileBookmarks>(
        ends.first,
        std::make_shared<LinuxLinkedFilePlatform>(
            LinuxLinkedFilePlatformSettings{.files = std::make_shared<testing::ScriptedFileSystem>(),
                                            .timers = clock,
                                            .watcher = {},
                                            .home = folder.path(),
                                            .mounts = [] { return QList<LinuxVolume>(); }}));
    // Stays null unless a test calls withSources(), which TearDown() checks before it flushes.
    std::shared_ptr<DesktopScriptSources> sources;
    KestrovaleNoticeHost *notices = nullptr;
};

// The id serves as the title too, so the time is what sets two of these texts apart in a list
// sorted by age.
Script writtenAt(const QString &id, qint64 millis)
{
    return Script(ScriptFields{.id = id,
                               .title = id,
                               .languageCode = u"en"_s,
                               .text = u"Text of "_s + id,
                               .updatedAt = DateTime::fromMillisecondsSinceEpoch(millis, true),
                               .coverColor = 0xFF336699,
                               .rev = 1});
}

// Keeps the order of the list, so comparing two results also compares how the texts are sorted.
QStringList idsOf(const QList<Script> &list)
{
    QStringList ids;
    for (const Script &script : list)
        ids.append(script.id());
    return ids;
}

TEST_F(ShellPageLibraryTest, EveryListTheRepositoryStreamsRebuildsTheSurfaceNewestFirst)
{
    // The second text below is dated 500'000 ms later, that is 8 minutes and 20 seconds. It is
    // also the last one put, so the expected order newer, older is not the order in which they
    // were added.
    scripts->put(writtenAt(u"older"_s, 1'700'000'000'000));
    ShellPageState &state = page().state();
    ASSERT_TRUE(waitUntil([&] { return state.localScripts().size() == 1; }));
    int rebuilds = 0;
    // Connected after the first list has arrived, so the rebuilds it brought about are not
    // counted.
    QObject::connect(&state, &ShellPageState::rebuildWanted, [&rebuilds] { ++rebuilds; });

    scripts->put(writtenAt(u"newer"_s, 1'700'000'500'000));
    ASSERT_TRUE(waitUntil([&] { return state.localScripts().size() == 2; }));
    EXPECT_EQ(idsOf(state.localScripts()), (QStringList{u"newer"_s, u"older"_s}));
    // At least one and not exactly one: other changes may ask for a rebuild in the same stretch of
    // the event loop.
    EXPECT_GE(rebuilds, 1);
    EXPECT_EQ(idsOf(state.libraryParams().scripts), idsOf(state.localScripts()));
}

TEST_F(ShellPageLibraryTest, TheSearchTextIsThePagesAndSurvivesTheEditorAndBack)
{
    ShellPageState &state = page().state();
    int rebuilds = 0;
    QObject::connect(&state, &ShellPageState::rebuildWanted, [&rebuilds] { ++rebuilds; });
    // The callback works at once, so the count is checked without running the event loop.
    state.libraryParams().onQuery(u"harbour"_s);
    EXPECT_EQ(rebuilds, 1) << "the surface shows the search it was given";

    // Leaving for the editor and coming back changes the app state twice. The search has to
    // survive because the page state holds it, and not the surface.
    appState->openEditor(u"s1"_s);
    appState->openLibrary();
    EXPECT_EQ(state.libraryParams().query, u"harbour"_s);
    EXPECT_EQ(state.libraryQuery(), u"harbour"_s);
}

TEST_F(ShellPageLibraryTest, TheContentTypeIsTheAppStatesAndAProjectFromMediaOnlyInTheMontageLab)
{
    const auto projects = std::make_shared<ProjectRepository>(folder.filePath(u"projects"_s));
    // Registered before the page is made, so that the page can find it.
    engine.services().add(projects);
    ShellPageState &state = page().state();

    appState->setLibraryContent(LibraryContentType::videos);
    EXPECT_EQ(state.libraryParams().content, LibraryContentType::videos);
    // Goes the opposite way to the step before: there the app state drives the parameters, here
    // the callback in the parameters writes the app state.
    state.libraryParams().onContent(LibraryContentType::audio);
    EXPECT_EQ(appState->libraryContent(), LibraryContentType::audio) << "the switch writes the state";

    EXPECT_FALSE(state.libraryParams().onMakeVideo) << "no project without the montage lab";
    appState->setLabsMontage(true);
    // Asked for again after the switch, because the parameters are a value made for each call. A
    // copy taken before the montage lab was turned on would still have no onMakeVideo.
    const SourcedLibraryParams params = state.libraryParams();
    ASSERT_TRUE(params.onMakeVideo);
    const MediaSourceOrigin origin{.deviceId = u"p1"_s, .mediaId = u"take.mov"_s};
    const QString path = folder.filePath(u"media/take.mov"_s);
    params.onMakeVideo(path, origin);
    // The project is made asynchronously; its id in the app state marks the moment it is open.
    // Only then are the seeds and the file on disk looked at.
    ASSERT_TRUE(waitUntil([&] { return !appState->place().projectId.isEmpty(); }));
    EXPECT_EQ(appState->pendingEditorSeeds(),
              (QList<EditorSeed>{EditorSeed{.origin = origin, .path = path}}));
    EXPECT_EQ(QDir(folder.filePath(u"projects"_s)).entryList({u"*.json"_s}, QDir::Files).size(), 1);
}

TEST_F(ShellPageLibraryTest, TheMediaPoolIsMadeOnlyOverAMediaLibraryAndTheScreenShowsThePagesOne)
{
    {
        // In a block of its own, so the reference cannot be used after the page behind it has been
        // cleared below.
        ShellPageState &state = page().state();
        EXPECT_EQ(state.mediaPool(), nullptr);
        EXPECT_EQ(state.libraryParams().mediaPool.data(), nullptr);
    }
    // The second half needs a new page, as the first one was made when there was no media library
    // to find.
    pages.clear();
    const auto media = std::make_shared<LocalMediaLibrary>(
        folder.filePath(u"media"_s), folder.filePath(u"media_cache"_s),
        std::make_shared<testing::FakeVideoPipeline>(),
        LocalMediaLibrarySettings{.timers = clock, .wallClock = clock});
    // The library is brought to readiness before it is registered, so the page does not meet one
    // that is still being set up.
    ASSERT_TRUE(testing::awaitTask(media->ensureReady()).ok());
    engine.services().add(media);
    ShellPageState &state = page().state();
    ASSERT_NE(state.mediaPool(), nullptr);
    EXPECT_EQ(state.libraryParams().mediaPool.data(), state.mediaPool());
}

TEST_F(ShellPageLibraryTest, TheDeviceInputsReachTheDeviceActions)
{
    ShellPageState &state = page().state();
    const SourcedLibraryParams params = state.libraryParams();
    ASSERT_TRUE(params.onSendScript);
    // No device has this id and none is connected, so the call has to end in the error notice. The
    // status callback below answers the same id with no value instead of an empty status.
    params.onSendScript(u"nobody"_s, talk);
    EXPECT_EQ(takeNotice(), std::pair(u"Connect a device to send it there"_s, NoticeTone::error));
    EXPECT_FALSE(params.movesTextsWith(u"nobody"_s));
    EXPECT_EQ(params.deviceStatus(u"nobody"_s), std::nullopt) << "no row of the show";
    // withWindows() was not called, so the page found no windows service and the callback is left
    // unset.
    EXPECT_FALSE(params.onOverlay) << "no native windows, no overlay strip";
}

TEST_F(ShellPageLibraryTest, TheChooserOffersAiWritingOnlyWithTextToolsAndNoDictationWithoutItsSetUp)
{
    // The order matters: a service once added stays in the engine for the rest of the test, so the
    // round without AI has to run first.
    for (const bool withAi : {false, true}) {
        SCOPED_TRACE(withAi ? "with AI" : "without AI");
        std::unique_ptr<testing::ScriptedDeskAi> desk;
        if (withAi) {
            desk = std::make_unique<testing::ScriptedDeskAi>(testing::ScriptedDeskAiParts{
                .textEngines = {testing::FakeTextEngine::onDevice()}});
            engine.services().add(desk->ai);
        }
        ShellPageState &state = page().state();
        // newText() waits for a choice in the dialog, so it is detached. run() would block before
        // the test could look at the dialog.
        detach(state.newText(), u"a new text"_s);
        settle();
        // Checked first, because the absent parts below would also come out as null if no chooser
        // were open at all.
        ASSERT_TRUE(shownPart(u"new-text-chooser"_s));
        EXPECT_TRUE(shownPart(u"new-text-blank"_s));
        EXPECT_TRUE(shownPart(u"new-text-import"_s));
        EXPECT_TRUE(shownPart(u"new-text-link"_s));
        EXPECT_FALSE(shownPart(u"new-text-dictate"_s)) << "no speech models here";
        EXPECT_EQ(shownPart(u"new-text-write"_s) != nullptr, withAi);
        // An empty result stands for a dismissal, so the waiting newText() ends without making
        // anything.
        modal()->closeWith({});
        settle();
        EXPECT_FALSE(modal()) << "dismissed, nothing runs";
        EXPECT_TRUE(scripts->scripts().isEmpty());
        // The page goes at the end of each round, before `desk` leaves its scope, so no page
        // outlives the scripted AI it was made over.
        pages.clear();
        settle();
    }
}

TEST_F(ShellPageLibraryTest, WritingWithOnlyACloudEngineThatCannotServeExplainsTheOnDeviceModelInstead)
{
    // Text can be written in the cloud only, while translation works on the device. There is AI on
    // this computer, then, but none on the device that could write.
    testing::ScriptedDeskAi desk(
        testing::ScriptedDeskAiParts{.textEngines = {testing::FakeTextEngine::inCloud()},
                                     .translationEngines = {testing::FakeTranslationEngine::onDevice()},
                                     .judged = true});
    engine.services().add(desk.ai);
    // A used-up allowance keeps the cloud out for a while.
    ASSERT_TRUE(desk.ai->router().cloudCannot(AiFailure(AiFailureKind::limit)));
    // Makes sure the cloud engine is really ruled out; otherwise the offer below could appear for
    // another reason.
    ASSERT_TRUE(desk.ai->router().cloudOut());
    ShellPageState &state = page().state();

    detach(state.writeNew(), u"a text written with AI"_s);
    settle();
    EXPECT_TRUE(shownPart(DeskAiOffer::cardKey.toString()));
    // Searched for in the whole window and not just in the open modal, so a write dialog beneath
    // the offer or on its way out would be found too.
    EXPECT_FALSE(window->findChild<QWidget *>(deskWriteKey.toString())) << "no write dialog";
    modal()->closeWith({});
    settle();
    EXPECT_TRUE(scripts->scripts().isEmpty());
}

TEST_F(ShellPageLibraryTest, AnAiAnswerOfOnlySpacesMakesNoText)
{
    // Holds its answer until finish() is called, so the test can see the request waiting and then
    // decide what comes back.
    const auto writer = std::make_shared<testing::HeldTextEngine>(u"device:test"_s, false);
    testing::ScriptedDeskAi desk(testing::ScriptedDeskAiParts{.textEngines = {writer}, .judged = true});
    engine.services().add(desk.ai);
    ShellPageState &state = page().state();
    const auto ended = std::make_shared<bool>(false);
    // The task and the flag are passed as arguments and not captured. Arguments are kept in the
    // coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement, before the writing has ended.
    detach(
        [](QCoro::Task<void> writing, std::shared_ptr<bool> done) -> QCoro::Task<void> {
            co_await writing;
            *done = true;
        }(state.writeNew(), ended),
        u"a text written with AI"_s);
    settle();
    auto *ask = window->findChild<QPlainTextEdit *>(deskWriteAskKey.toString());
    ASSERT_TRUE(ask) << "the write dialog";
    ask->setPlainText(u"A welcome for the harbour evening"_s);
    settle();
    QWidget *send = shownPart(deskWriteSendKey.toString());
    ASSERT_TRUE(send);
    QTest::mouseClick(send, Qt::LeftButton);
    settle();
    // Shows that the click did send a request. Without this the test would also pass if nothing
    // had been asked of the engine.
    ASSERT_TRUE(writer->waiting());
    writer->finish(u"   "_s);
    settle();
    // The dialog may or may not offer to save an answer of three spaces. If it does, the offer is
    // taken, so the result has to hold on both paths.
    if (QWidget *save = shownPart(deskWriteSaveKey.toString()); save && save->isVisible())
        QTest::mouseClick(save, Qt::LeftButton);
    settle();
    // writeNew() can end only once its dialog has closed. Left open, the dialog would make the
    // wait below run out.
    if (DeskModalOverlay *open = modal())
        open->closeWith({});
    // The flag is set after writeNew() has returned, so a text made late could not slip past the
    // check below.
    ASSERT_TRUE(waitUntil([&] { return *ended; }));
    EXPECT_TRUE(scripts->scripts().isEmpty());
    EXPECT_EQ(appState->view(), ShellView::library);
}

TEST_F(ShellPageLibraryTest, AnImportedFileTakesItsTitleFromTheLastPartOfItsPathAndOpens)
{
    picker->answers = {plant(u"Harbour talk.txt"_s, "Good evening, harbour friends.")};
    ShellPageState &state = page().state();
    // The queued picker answers at once and no dialog is shown, so the task can be run to its end
    // in one go.
    run(state.importFile());
    // One text and no more; its title is then checked to be the file name without the folder and
    // without `.txt`.
    ASSERT_EQ(scripts->scripts().size(), 1);
    const Script made = scripts->scripts().first();
    EXPECT_EQ(made.title(), u"Harbour talk"_s) << "not the whole path";
    EXPECT_EQ(appState->view(), ShellView::editor);
    EXPECT_EQ(appState->editorScriptId(), made.id());
    // A successful import is shown by the opened editor alone, without a notice.
    EXPECT_EQ(takeNotice(), std::nullopt);
}

TEST_F(ShellPageLibraryTest, AFileTooLargeChosenInTheChooserIsToldAndMakesNoText)
{
    const QString path = plant(u"Long talk.txt"_s, "Good evening");
    {
        // Sparse: no disk is filled.
        QFile file(path);
        // One byte over the limit: 50 × 1024 × 1024 is 52'428'800. A file of exactly that size
        // would not test the refusal.
        ASSERT_TRUE(file.resize(52'428'801));
    }
    picker->answers = {path};
    ShellPageState &state = page().state();
    detach(state.newText(), u"a new text"_s);
    settle();
    QWidget *import = shownPart(u"new-text-import"_s);
    ASSERT_TRUE(import);
    // Goes through the chooser's button, so that the way from the dialog to the import is tested
    // along with the refusal.
    QTest::mouseClick(import, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return notice().has_value(); }));
    EXPECT_EQ(takeNotice(),
              std::pair(u"That file is too large to import (over 50 MB)."_s, NoticeTone::error));
    EXPECT_TRUE(scripts->scripts().isEmpty());
    EXPECT_EQ(appState->view(), ShellView::library);
}

TEST_F(ShellPageLibraryTest, ADismissedPickerDoesNothing)
{
    withSources();
    ShellPageState &state = page().state();
    // No answers were queued, so each pick comes back without a file, as if the user had closed
    // the picker.
    run(state.importFile());
    run(state.linkFile());
    run(state.connectSource(ExternalSourceKind::files));
    // The third pick comes from connectSource(), which for linked files goes through linkFile()
    // and so opens the same picker.
    EXPECT_EQ(picker->picks, 3);
    EXPECT_TRUE(scripts->scripts().isEmpty());
    EXPECT_TRUE(sources->scriptsFor(ExternalSourceKind::files).isEmpty());
    EXPECT_EQ(appState->view(), ShellView::library);
    // Dismissing the picker leaves the files source without an issue, so connectSource() has
    // nothing to tell either.
    EXPECT_EQ(takeNotice(), std::nullopt);
}

TEST_F(ShellPageLibraryTest, LinkingAFileAlreadyLinkedOpensItsTextAndStillSaysItWasLinked)
{
    withSources();
    const QString path = plant(u"Harbour talk.txt"_s, "Good evening");
    // The same path twice: the first answer makes the link, the second meets one that already
    // exists.
    picker->answers = {path, path};
    ShellPageState &state = page().state();

    run(state.linkFile());
    // Also takes the notice away, so the equal one expected after the second link has to be a new
    // one.
    EXPECT_EQ(takeNotice(), std::pair(u"Linked “Harbour talk.txt”."_s, NoticeTone::success))
        << "named by the file's name, not its path";
    EXPECT_EQ(appState->view(), ShellView::library) << "a new link opens nothing";
    // The text of a linked file is known by `file_` followed by the id of its reference. The
    // second link is checked against this id, which shows that it opened the same text.
    const QString scriptId = u"file_"_s + refIdOf(u"Harbour talk.txt"_s);
    // The text arrives after linkFile() has ended, when the file has been read, so it is waited
    // for and not expected at once.
    ASSERT_TRUE(waitUntil([&] { return sources->scriptsFor(ExternalSourceKind::files).size() == 1; }));
    EXPECT_EQ(sources->scriptsFor(ExternalSourceKind::files).first().title(), u"Harbour talk"_s);

    run(state.linkFile());
    EXPECT_EQ(takeNotice(), std::pair(u"Linked “Harbour talk.txt”."_s, NoticeTone::success));
    EXPECT_EQ(appState->view(), ShellView::editor);
    EXPECT_EQ(appState->editorScriptId(), scriptId);
    EXPECT_EQ(appState->editorSourceId(), u"source:files"_s);
    // Still one reference: the second link found the first and did not add another for the same
    // file.
    EXPECT_EQ(sources->filesStore()->refs().size(), 1);
}

TEST_F(ShellPageLibraryTest, RelinkingKeepsTheReferenceSoTheTextStaysTheSame)
{
    withSources();
    // The first answer is used by the plain link, the second by the relink, which points the same
    // reference at another file.
    picker->answers = {plant(u"plan.txt"_s, "One"), plant(u"other.txt"_s, "Two")};
    ShellPageState &state = page().state();
    run(state.linkFile());
    const QString refId = refIdOf(u"plan.txt"_s);
    ASSERT_FALSE(refId.isEmpty());

    // Passing the id makes linkFile() replace the target of that reference. The id stays and only
    // the name changes, from plan.txt to other.txt; as the text's id is built from it, the text
    // keeps its identity too.
    run(state.linkFile(refId));
    ASSERT_EQ(sources->filesStore()->refs().size(), 1);
    EXPECT_EQ(sources->filesStore()->refs().first().id, refId);
    EXPECT_EQ(sources->filesStore()->refs().first().displayName, u"other.txt"_s);
}

TEST_F(ShellPageLibraryTest, DisconnectingTheLinkedFilesDoesNothing)
{
    withSources();
    picker->answers = {plant(u"plan.txt"_s, "One")};
    ShellPageState &state = page().state();
    run(state.linkFile());
    ASSERT_TRUE(waitUntil([&] { return sources->scriptsFor(ExternalSourceKind::files).size() == 1; }));
    // Clears the notice about the new link, so that the last check sees only what disconnecting
    // might have shown.
    takeNotice();
    // The whole list of states is kept and compared afterwards, so a change in any source or in
    // any compared field would be noticed.
    const QList<ExternalSourceState> before = sources->states();

    run(state.disconnectSource(ExternalSourceKind::files));
    EXPECT_EQ(sources->scriptsFor(ExternalSourceKind::files).size(), 1);
    EXPECT_EQ(sources->filesStore()->refs().size(), 1);
    EXPECT_EQ(sources->states(), before);
    EXPECT_EQ(takeNotice(), std::nullopt);
}

struct NotionConnectCase {
    // Becomes the last part of the test's name, where gtest takes letters, digits and underscores
    // only.
    const char *name;
    NotionSignIn signIn;
    QString text;
    NoticeTone tone;
};

// Builds on the library fixture, so a case can use its sources and notices, and adds nothing but
// the parameter.
class ShellPageNotionConnectTest : public ShellPageLibraryTest,
                                   public ::testing::WithParamInterface<NotionConnectCase>
{};

TEST_P(ShellPageNotionConnectTest, ASignInThatDoesNotConnectSaysWhyOnce)
{
    withSources(GetParam().signIn);
    ShellPageState &state = page().state();
    // The browser in withSources() returns at once, so the sign-in ends without input and the task
    // can be run through.
    run(state.connectSource(ExternalSourceKind::notion));
    EXPECT_EQ(takeNotice(), std::pair(GetParam().text, GetParam().tone));
    // The first call took the notice away, so a second one queued behind it would show up here.
    EXPECT_EQ(takeNotice(), std::nullopt);
}

// One case for each issue connectSource() tells about. The user's own cancelling is expected as
// info, while a callback that does not match and a missing registration are errors with different
// texts.
INSTANTIATE_TEST_SUITE_P(
    Ends, ShellPageNotionConnectTest,
    ::testing::Values(
        NotionConnectCase{"cancelled", NotionSignIn::cancelled, u"Connection cancelled."_s, NoticeTone::info},
        NotionConnectCase{"failed", NotionSignIn::mismatched, u"Couldn't connect"_s, NoticeTone::error},
        NotionConnectCase{"notConfigured", NotionSignIn::unconfigured,
                          u"This source isn’t configured in this build."_s, NoticeTone::error}),
    [](const ::testing::TestParamInfo<NotionConnectCase> &each) { return std::string(each.param.name); });

} // namespace
} // namespace kestrovale
