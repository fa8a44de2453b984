/*
 * Sets up a sources hub whose Notion requests go to a fake behind a loopback HTTP server and whose
 * browser sign-in answers itself. The constructor installs the request handler, fills the pages
 * and stores their ids as pinned before any hub exists. `start` then builds the hub over those
 * same preferences, so the pins are already in place when it begins. The caller picks the switch
 * and the app state, and can read from `signIns` how often the browser was used.
 */
#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/files/linux_linked_files.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/linked_files_store.h"
#include "kestrovale/library/linux_file_links.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/notion/testing/fake_notion.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kestrovale::testing {

/// The sources hub with Notion played by a loopback server: two pinned pages,
/// "notion_p1" and "notion_p2", and a sign-in in the browser that always
/// succeeds. `start` makes the hub.
class NotionPagesBench
{
public:
    NotionPagesBench()
    {
        using namespace Qt::StringLiterals;
        // Requests are answered from the `notion` member as it is at that time, so a test may
        // change the fake after construction.
        server.setHandler([this](const LoopbackHttpServer::Request &request) {
            return notion.answer(request);
        });
        // Each page gets one paragraph: `p1` is titled `Page p1` and holds block `p1b` with `Text
        // of p1`.
        for (const QString &id : {u"p1"_s, u"p2"_s}) {
            notion.pages[id] = {.title = u"Page "_s + id};
            notion.children[id] = {block(id + u"b", u"paragraph"_s, u"Text of "_s + id)};
        }
        preferences = std::make_shared<PreferenceStore>(std::make_shared<PreferenceBackend>(
            PreferenceBackendSettings{.file = dir.filePath(u"preferences.json"_s)}));
        // Storing is asynchronous, and a hub started before it is done could miss the pins.
        const auto pinning = preferences->setTextList(u"notion.pinned.v1"_s, {u"p1"_s, u"p2"_s});
        // ASSERT macros cannot be used in a constructor, so a failed wait is recorded and the
        // construction goes on.
        EXPECT_TRUE(waitUntil([&pinning] { return pinning.isReady(); })) << "the pins were never stored";
    }

    /// Makes the hub; the Labs switch is whatever `notionEnabled` answers,
    /// and the hub follows `appState`'s changes (the main window's state).
    void start(std::function<bool()> notionEnabled, Observable *appState)
    {
        using namespace Qt::StringLiterals;
        // On a second call the new hub is built before the assignment destroys the old one.
        // Preferences and secrets carry over to it.
        sources = std::make_unique<DesktopScriptSources>(DesktopScriptSourcesInputs{
            .bookmarks = bookmarks,
            .filesStore = std::make_shared<LinkedFilesStore>(*preferences),
            .library = std::make_shared<FileScriptRepository>(dir.filePath(u"scripts"_s),
                                                              FileScriptRepositorySettings::sourceCache()),
            .sourcesFolder = dir.filePath(u"sources"_s),
            .defaultLanguage = [] { return u"en"_s; },
            .notionEnabled = std::move(notionEnabled),
            .appState = appState,
            .timers = clock,
            .wallClock = clock,
            .preferences = preferences,
            .secrets = secrets,
            .notionConfig = loopbackNotionConfig(server),
            .browser = [this](QUrl address, QString scheme) -> QCoro::Task<BrowserSignInResult> {
                ++signIns;
                // An ASSERT macro would not compile here, because its plain `return` is not
                // allowed in a coroutine.
                EXPECT_EQ(scheme, u"kestrovale"_s);
                // OAuth has the `state` of a request come back in its answer. It is therefore
                // copied from the address: a request with `state=abc` gets a callback with
                // `state=abc`.
                const QString sent = QUrlQuery(address).queryItemValue(u"state"_s);
                co_return BrowserSignInResult{
                    .end = BrowserSignInEnd::completed,
                    .address = QUrl(u"kestrovale://notion/callback?state="_s + sent
                                    + u"&access_token=secret_access_1&workspace_name=Stage&workspace_id=w"
                                      u"&bot_id=b"_s)};
            }});
    }

    QTemporaryDir dir;
    LoopbackHttpServer server;
    FakeNotion notion;
    // Shared by the hub and the file platform, so advancing it moves time for both.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    // Set in the constructor. The pins and the linked files store both use it, so they end up in
    // one preference file.
    std::shared_ptr<PreferenceStore> preferences;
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
    // Null until `start` has run. Being declared late, it is destroyed before the server, the
    // stores and the channel it works with.
    std::unique_ptr<DesktopScriptSources> sources;
    /// Sign-ins the browser was asked for.
    int signIns = 0;
};

} // namespace kestrovale::testing
