/*
 * Runs the desktop source hub against a loopback HTTP server that answers as Google, so restore,
 * sync, removal and disconnect go through real requests and files in a temporary folder. The
 * constructor stores a token record and two pinned ids before it builds the hub, so a test begins
 * with a remembered connection and only has to call ensureRestored. Copies reach the hub at their
 * own pace, which is why the tests ask for them through showsGoogle instead of reading the list
 * once.
 */
#include "fake_secrets.h"

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/files/linux_linked_files.h"
#include "kestrovale/gdocs/testing/fake_google.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/linux_file_links.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::FakeGoogleDrive;
using testing::finish;
using testing::LoopbackHttpServer;

class GoogleSourcesHubTest : public testing::TestFixture
{
protected:
    GoogleSourcesHubTest()
    {
        server.setHandler([this](const LoopbackHttpServer::Request &request) {
            return google.answer(request);
        });
        // Document ids are bare here; the hub shows the same documents as scripts named gdoc_a and
        // gdoc_b.
        google.documents = {{u"a"_s, {u"Alpha"_s, u"alpha text"_s}}, {u"b"_s, {u"Beta"_s, u"beta text"_s}}};
        // The expiry is 3600'000'000 microseconds, one hour, past the virtual clock's present, so
        // the stored access token is still valid while no test moves the clock.
        secrets->values.insert(u"gdocs.tokens.v1"_s,
                               GoogleTokens{.accessToken = u"access-1"_s,
                                            .refreshToken = u"refresh-1"_s,
                                            .expiresAt = clock->currentUtc().addMicroseconds(3600'000'000)}
                                   .toJsonText());
        preferences = std::make_shared<PreferenceStore>(std::make_shared<PreferenceBackend>(
            PreferenceBackendSettings{.file = dir.filePath(u"preferences.json"_s)}));
        // The pins go through the same store the hub is given below, and are written to the end
        // before the hub exists, so its first restore finds both.
        finish(preferences->setTextList(u"gdocs.pinned.v1"_s, {u"a"_s, u"b"_s}));
        // Timers and wall clock are one virtual clock, the one the token expiry was counted from.
        hub = std::make_unique<DesktopScriptSources>(DesktopScriptSourcesInputs{
            .bookmarks = bookmarks,
            .filesStore = std::make_shared<LinkedFilesStore>(*preferences),
            .library = std::make_shared<FileScriptRepository>(dir.filePath(u"scripts"_s),
                                                              FileScriptRepositorySettings::sourceCache()),
            .sourcesFolder = dir.filePath(u"sources"_s),
            .defaultLanguage = [] { return u"en"_s; },
            .timers = clock,
            .wallClock = clock,
            .preferences = preferences,
            .secrets = secrets,
            .gdocsConfig = testing::loopbackConfig(server)});
    }

    // Waits until the hub's Google scripts are exactly these ids. The shown ids are sorted before
    // the comparison, so the caller must pass them in sorted order; a leftover or missing script
    // keeps the wait going.
    bool showsGoogle(const QStringList &ids)
    {
        return testing::waitUntil([&] {
            QStringList shown;
            for (const Script &script : hub->scriptsFor(ExternalSourceKind::gdocs))
                shown.append(script.id());
            shown.sort();
            return shown == ids;
        });
    }

    QTemporaryDir dir;
    LoopbackHttpServer server;
    FakeGoogleDrive google;
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<testing::FakeSecrets> secrets = std::make_shared<testing::FakeSecrets>();
    std::shared_ptr<PreferenceStore> preferences;
    // Must stand before the bookmarks, whose initializer takes the first end of the pair.
    std::pair<std::shared_ptr<ChannelEndpoint>, std::shared_ptr<ChannelEndpoint>> ends
        = ChannelEndpoint::makePair();
    std::shared_ptr<LinuxFileBookmarks> bookmarks = std::make_shared<LinuxFileBookmarks>(
        ends.first,
        std::make_shared<LinuxLinkedFilePlatform>(
            LinuxLinkedFilePlatformSettings{.files = {},
                                            .timers = clock,
                                            .watcher = {},
                                            .home = dir.path(),
                                            .mounts = [] { return QList<LinuxVolume>(); }}));
    // Declared last so that it is destroyed first, while the server, clock and folder it works
    // with still exist.
    std::unique_ptr<DesktopScriptSources> hub;
};

TEST_F(GoogleSourcesHubTest, RestoresSyncsAndRemovesDocumentsFromTheLibrary)
{
    finish(hub->ensureRestored());
    EXPECT_EQ(hub->gdocs()->status(), GoogleStatus::connected);
    ASSERT_TRUE(showsGoogle({u"gdoc_a"_s, u"gdoc_b"_s}));

    // Removal takes the script id gdoc_b but has to drop the pin b; were the pin left, the next
    // sync would have reason to bring the document back.
    finish(hub->removeFromLibrary(ExternalSourceKind::gdocs, u"gdoc_b"_s));
    EXPECT_EQ(hub->gdocsPinned()->pinnedIds(), QStringList{u"a"_s});
    EXPECT_TRUE(showsGoogle({u"gdoc_a"_s}));

    // The switch is off in this system: the rail shows files only.
    EXPECT_EQ(hub->states().size(), 1);

    // Disconnecting clears both sides: the copies in the library and the token record in the
    // secrets.
    finish(hub->disconnectGoogle());
    EXPECT_TRUE(showsGoogle({}));
    EXPECT_TRUE(secrets->values.isEmpty());
}

// A refused refresh must surface as a revoked grant while the copies fetched earlier stay
// readable.
TEST_F(GoogleSourcesHubTest, RevokedGrantMakesTheSyncFailAndKeepsTheCopies)
{
    finish(hub->ensureRestored());
    ASSERT_TRUE(showsGoogle({u"gdoc_a"_s, u"gdoc_b"_s}));
    // The new record has a refresh token and no access token, so the sync must ask the token
    // endpoint first, where the answer set below refuses it. Both are changed only after the first
    // sync has brought the copies in.
    secrets->values.insert(u"gdocs.tokens.v1"_s, GoogleTokens{.refreshToken = u"refresh-1"_s}.toJsonText());
    google.tokenAnswer = LoopbackHttpServer::json(400, "{\"error\":\"invalid_grant\"}");
    const auto synced = finish(hub->syncGoogle());
    // The outer value says that the call ended in time, the inner one whether the sync succeeded.
    ASSERT_TRUE(synced);
    ASSERT_FALSE(*synced);
    EXPECT_TRUE(synced->error().revoked);
    EXPECT_EQ(hub->gdocs()->status(), GoogleStatus::error);
    EXPECT_TRUE(showsGoogle({u"gdoc_a"_s, u"gdoc_b"_s}));
}

} // namespace
} // namespace kestrovale
