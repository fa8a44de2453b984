/*
 * Wires a Google connection to a loopback server, with a virtual clock and files in a temporary
 * folder. Requests to the server are answered by the fake Drive, which starts with a token answer
 * that lets a sign-in succeed. The caller supplies the token store and the browser step, then
 * drives the connection it gets back. Callbacks capture the rig by address, so it must not be
 * moved or copied, and must outlive the connection.
 */
#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/gdocs/testing/fake_google.h"
#include "kestrovale/library/google_connection.h"

#include <QTemporaryDir>

#include <memory>

namespace kestrovale::testing {

/// A Google connection as the hub makes it, over the loopback token
/// endpoint and Drive of `FakeGoogleDrive`, a cache in a temporary folder
/// and the tokens in the store it is given.
struct GoogleConnectionRig {
    GoogleConnectionRig()
    {
        server.setHandler([this](const LoopbackHttpServer::Request &request) {
            return google.answer(request);
        });
        google.tokenAnswer = LoopbackHttpServer::json(
            200, "{\"access_token\":\"access-1\",\"refresh_token\":\"refresh-1\",\"expires_in\":3600}");
    }

    // Builds from the inside out: the mirror needs the gateway, and the connection needs the
    // mirror. A further call replaces `gateway` and `mirror` with new ones but goes on with the
    // same pins, cache and clock, which is how a test can imitate a restart.
    std::unique_ptr<GoogleConnection> connection(std::shared_ptr<GdocsTokenStore> tokens,
                                                 decltype(GoogleConnectionInputs::browser) browser)
    {
        // The gateway gets the same token store as the connection, so tokens saved by a sign-in
        // are there for its requests. `tokens` is therefore moved from only in the last step.
        gateway = std::make_shared<GoogleDocsScriptGateway>(
            GoogleDocsGatewaySettings{.tokens = tokens,
                                      .config = config,
                                      .pinnedIds = [this] { return pinned->pinnedIds(); },
                                      .wallClock = clock,
                                      .timers = clock});
        mirror = std::make_shared<GoogleDocsSyncRepository>(
            GoogleDocsSyncInputs{.cache = cache, .gateway = gateway, .languageCode = [] {
                                     return QStringLiteral("en");
                                 }});
        return std::make_unique<GoogleConnection>(GoogleConnectionInputs{.pinned = pinned,
                                                                         .mirror = mirror,
                                                                         .tokens = std::move(tokens),
                                                                         .auth = {.config = config,
                                                                                  .wallClock = clock},
                                                                         .browser = std::move(browser)});
    }

    // Counts the requests to the token endpoint alone; Drive calls reach the same server under
    // other paths.
    int tokenRequests() const
    {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const auto &request) { return request.path == u"/token"; }));
    }

    // Declared first and so destroyed last: the stores below, which keep their files here, are
    // released before the folder is removed.
    QTemporaryDir folder;
    LoopbackHttpServer server;
    FakeGoogleDrive google;
    // Derived from the server, which has to be declared above it.
    GdocsConfig config = loopbackConfig(server);
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<PreferenceStore> preferences = std::make_shared<PreferenceStore>(
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(QStringLiteral("preferences.json"))}));
    std::shared_ptr<GoogleDocsPinnedStore> pinned = std::make_shared<GoogleDocsPinnedStore>(preferences);
    std::shared_ptr<FileScriptRepository> cache = std::make_shared<FileScriptRepository>(
        folder.filePath(QStringLiteral("sources/gdocs")), FileScriptRepositorySettings::sourceCache());
    std::shared_ptr<GoogleDocsScriptGateway> gateway;
    std::shared_ptr<GoogleDocsSyncRepository> mirror;
};

} // namespace kestrovale::testing
