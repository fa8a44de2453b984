/*
 * Drives the script-source hub through connecting, syncing, restoring, removing and disconnecting
 * Notion, and checks its states, scripts, cache files, secrets and pins after these steps. The
 * fixture gives the hub a predicate that reads the Labs switch from live window state, so a test
 * turns Notion on with setLabsNotion and needs no new hub. Tests await a hub call with finish, or
 * change what the fake Notion serves or accepts, and then compare. Script lists and the busy flag
 * are polled with waitUntil, so they may settle after the awaited call has ended.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/files/linux_linked_files.h"
#include "kestrovale/gdocs/testing/fake_google.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/linux_file_links.h"
#include "kestrovale/library/testing/notion_pages_bench.h"
#include "kestrovale/notion/testing/fake_notion.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::block;
using testing::FakeNotion;
using testing::finish;
using testing::LoopbackHttpServer;

/// The hub over real caches in a temporary folder, the real main window
/// state for the Labs switch, and Notion and its callback service played by
/// a loopback server.
class NotionSourcesHubTest : public testing::TestFixture, public testing::NotionPagesBench
{
protected:
    NotionSourcesHubTest()
    {
        appState = std::make_shared<DesktopAppState>(*preferences);
        const std::shared_ptr<DesktopAppState> state = appState;
        // The predicate holds its own shared_ptr. appState belongs to this class and is destroyed
        // before the base classes, so a predicate that went through this could read a destroyed
        // member.
        start([state] { return state->labsNotion(); }, appState.get());
        hub = sources.get();
    }

    // Polls until the shown ids equal the given ones. Only the shown ids are sorted, so the
    // argument must be in sorted order: {notion_p2, notion_p1} would never match and would run
    // into the timeout. An empty list waits until nothing is shown.
    bool showsNotion(const QStringList &ids)
    {
        return testing::waitUntil([&] {
            QStringList shown;
            for (const Script &script : hub->scriptsFor(ExternalSourceKind::notion))
                shown.append(script.id());
            shown.sort();
            return shown == ids;
        });
    }
    // Sorted by name, so the result can be compared with a literal list. A folder that does not
    // exist gives an empty list, just like an empty folder.
    QStringList filesInCache() const
    {
        return QDir(dir.filePath(u"sources/notion"_s)).entryList({u"*.json"_s}, QDir::Files, QDir::Name);
    }
    // Notion is the second of two states while Labs is on. With Labs off there is one state and
    // this returns a default one, so its fields only tell something once the switch is on.
    ExternalSourceState notionState() const
    {
        const QList<ExternalSourceState> states = hub->states();
        return states.size() == 2 ? states[1] : ExternalSourceState{};
    }

    std::shared_ptr<DesktopAppState> appState;
    // Borrowed from sources, which a base class holds; set at the end of the constructor.
    DesktopScriptSources *hub = nullptr;
};

TEST_F(NotionSourcesHubTest, TheLabsSwitchPutsNotionOnTheRail)
{
    EXPECT_EQ(hub->states().size(), 1);
    int notified = 0;
    // Declared after the counter, so the connection ends before the counter it writes to goes
    // away.
    const ScopedConnection listening = hub->observe([&] { ++notified; });
    appState->setLabsNotion(true);
    EXPECT_GT(notified, 0);
    ASSERT_EQ(hub->states().size(), 2);
    // Only kind differs from a default state: switching Labs on does not connect anything.
    EXPECT_EQ(notionState(), (ExternalSourceState{.kind = ExternalSourceKind::notion}));
    appState->setLabsNotion(false);
    EXPECT_EQ(hub->states().size(), 1);
}

TEST_F(NotionSourcesHubTest, ConnectsSyncsRemovesAndDisconnects)
{
    appState->setLabsNotion(true);
    const auto connected = finish(hub->connectNotion());
    // The first half says that the call ended, the second that it succeeded.
    ASSERT_TRUE(connected && *connected);
    EXPECT_EQ(signIns, 1);
    ASSERT_TRUE(showsNotion({u"notion_p1"_s, u"notion_p2"_s}));
    EXPECT_EQ(filesInCache(), (QStringList{u"notion_p1.json"_s, u"notion_p2.json"_s}));
    // The comparison below covers the whole state, busy included, so the flag has to fall first.
    EXPECT_TRUE(testing::waitUntil([&] { return !notionState().busy; }));
    EXPECT_EQ(notionState(),
              (ExternalSourceState{.kind = ExternalSourceKind::notion,
                                   .connected = true,
                                   .count = 2,
                                   .busy = false,
                                   .account = u"Stage"_s,
                                   .issue = SourceIssue::none}));

    // Changes the page on the fake server only; the new text can reach the hub just by fetching p1
    // again.
    notion.children[u"p1"_s] = {block(u"p1b"_s, u"paragraph"_s, u"Changed"_s)};
    // A sync that never ended becomes an error here, so one assertion covers both a timeout and a
    // failed sync.
    ASSERT_TRUE(finish(hub->syncNotion()).value_or(NotionError{}));
    EXPECT_TRUE(testing::waitUntil([&] {
        const QList<Script> shown = hub->scriptsFor(ExternalSourceKind::notion);
        return std::any_of(shown.begin(), shown.end(),
                           [](const Script &s) { return s.text() == u"Changed"; });
    }));

    // A second restore does not restore or sync again.
    const int asked = notion.apiRequests(server);
    finish(hub->ensureRestored());
    EXPECT_EQ(notion.apiRequests(server), asked);

    finish(hub->removeFromLibrary(ExternalSourceKind::notion, u"notion_p2"_s));
    // Pins use the bare page id, scripts the same id behind "notion_": removing script notion_p2
    // unpins p2 and leaves p1.
    EXPECT_EQ(hub->notionPinned()->pinnedIds(), QStringList{u"p1"_s});
    EXPECT_TRUE(showsNotion({u"notion_p1"_s}));

    finish(hub->disconnectNotion());
    EXPECT_TRUE(secrets->values.isEmpty());
    EXPECT_TRUE(showsNotion({}));
    // Checks that the key is gone, not that its list is empty: an optional holding an empty list
    // would still count as true.
    EXPECT_FALSE(preferences->getTextList(u"notion.pinned.v1"_s));
    EXPECT_FALSE(notionState().connected);
}

TEST_F(NotionSourcesHubTest, RestoresOnceFromTheStoredTokens)
{
    // Labs stays off in this test, so it asks hub->notion() for the status; notionState() would
    // return a default state.
    secrets->values.insert(
        u"notion.tokens.v1"_s,
        NotionTokens{.accessToken = u"secret_access_1"_s, .workspaceName = u"Stage"_s}.toJsonText());
    finish(hub->ensureRestored());
    EXPECT_EQ(hub->notion()->status(), NotionStatus::connected);
    ASSERT_TRUE(showsNotion({u"notion_p1"_s, u"notion_p2"_s}));
    EXPECT_EQ(signIns, 0);

    // With the store emptied, a second real restore would find no tokens; staying connected shows
    // that the first one still counts.
    secrets->values.clear();
    finish(hub->ensureRestored());
    EXPECT_EQ(hub->notion()->status(), NotionStatus::connected);
}

TEST_F(NotionSourcesHubTest, AFailedSyncIsTheSourcesFailedIssueAndKeepsTheCopies)
{
    appState->setLabsNotion(true);
    secrets->values.insert(u"notion.tokens.v1"_s,
                           NotionTokens{.accessToken = u"secret_access_1"_s}.toJsonText());
    finish(hub->ensureRestored());
    ASSERT_TRUE(showsNotion({u"notion_p1"_s, u"notion_p2"_s}));

    // The stored token stays secret_access_1, so the server now refuses it with 401.
    notion.validAccessToken = u"revoked"_s;
    const auto synced = finish(hub->syncNotion());
    // Must stop the test on failure, because the next line reads the error through the optional.
    ASSERT_TRUE(synced && !*synced);
    EXPECT_EQ(synced->error().statusCode, 401);
    EXPECT_EQ(notionState().issue, SourceIssue::failed);
    EXPECT_TRUE(notionState().connected);
    EXPECT_TRUE(showsNotion({u"notion_p1"_s, u"notion_p2"_s}));
    EXPECT_EQ(hub->notionPinned()->pinnedIds(), (QStringList{u"p1"_s, u"p2"_s}));

    notion.validAccessToken = u"secret_access_1"_s;
    ASSERT_TRUE(finish(hub->syncNotion()).value_or(NotionError{}));
    EXPECT_EQ(notionState().issue, SourceIssue::none);
}

TEST_F(NotionSourcesHubTest, SignInIssuesReachTheRail)
{
    appState->setLabsNotion(true);
    // These hubs are built by hand because each needs its own Notion settings. Each also gets its
    // own sourcesFolder, so that no cache is shared with the fixture's hub or between the two.
    DesktopScriptSourcesInputs inputs{
        .bookmarks = bookmarks,
        .filesStore = std::make_shared<LinkedFilesStore>(*preferences),
        .library = std::make_shared<FileScriptRepository>(dir.filePath(u"scripts"_s),
                                                          FileScriptRepositorySettings::sourceCache()),
        .sourcesFolder = dir.filePath(u"other"_s),
        .notionEnabled = [] { return true; },
        .timers = clock,
        .wallClock = clock,
        .preferences = preferences,
        .secrets = secrets,
        .notionConfig = NotionConfig{.clientId = u"YOUR_NOTION_CLIENT_ID"_s}};
    DesktopScriptSources unconfigured(inputs);
    finish(unconfigured.connectNotion());
    // value(1) gives a default state when there is no second one, so a short list fails the
    // comparison and does not index out of range.
    EXPECT_EQ(unconfigured.states().value(1).issue, SourceIssue::notConfigured);

    inputs.sourcesFolder = dir.filePath(u"third"_s);
    inputs.notionConfig = testing::loopbackNotionConfig(server);
    inputs.browser = [](QUrl, QString) -> QCoro::Task<BrowserSignInResult> {
        co_return BrowserSignInResult{.end = BrowserSignInEnd::cancelled};
    };
    DesktopScriptSources cancelled(inputs);
    finish(cancelled.connectNotion());
    EXPECT_EQ(cancelled.states().value(1).issue, SourceIssue::cancelled);
}

} // namespace
} // namespace kestrovale
