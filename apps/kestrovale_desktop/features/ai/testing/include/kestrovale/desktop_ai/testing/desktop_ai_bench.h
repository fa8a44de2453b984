#pragma once

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai/testing/small_model_pack.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"
#include "kestrovale/net/testing/loopback_server.h"
#include "kestrovale/speech/speech_model_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kestrovale::testing {

/// A `DesktopAi` registered in a locator of its own over a temporary
/// folder's preferences, with a small model pack served by a loopback
/// server in place of the 2.49 GB file, a scripted model and given memory.
/// The pack's state is set the way the user's computer gets there: a file
/// placed in the store, a transfer held open part way, a paused one.
class DesktopAiBench
{
public:
    /// Large enough for a transfer to report its progress (at every MiB).
    static constexpr qint64 packBytes = 20 * 1024 * 1024;

    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(QStringLiteral("preferences.json")), .files = {}})};
    ServiceLocator services;
    LoopbackServer server;
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    /// The memory the computer reports; less than 7600 MiB is refused.
    std::optional<qint64> memoryMb = 16384;

    DesktopAiBench() { server.setFile("/model.gguf", QByteArray(packBytes, 'g')); }
    DesktopAiBench(const DesktopAiBench &) = delete;
    DesktopAiBench &operator=(const DesktopAiBench &) = delete;
    /// A download still held open is paused and awaited: no transfer
    /// outlives the model it reports to.
    ~DesktopAiBench()
    {
        if (m_downloadEnded && !*m_downloadEnded) {
            if (const auto ai = this->ai())
                ai->model().cancel();
            EXPECT_TRUE(waitUntil([ended = m_downloadEnded] { return *ended; }));
        }
    }

    QString support() const { return folder.filePath(QStringLiteral("support")); }

    SpeechModelSpec pack() const
    {
        SpeechModelSpec made = DeviceModel::spec();
        made.id = QStringLiteral("test-language-model");
        made.releases = {
            ModelRelease{.version = QStringLiteral("2025-01-01"),
                         .files = {RemoteModelFile{.name = QStringLiteral("model.gguf"),
                                                   .url = server.urlOf(QStringLiteral("/model.gguf")),
                                                   .bytes = packBytes,
                                                   .sha256 = std::nullopt,
                                                   .exactBytes = packBytes}}}};
        return made;
    }

    DesktopAiSettings settings()
    {
        DesktopAiSettings made;
        made.owner = [] { return QStringLiteral("owner-1"); };
        made.makeBackend = [this] { return backend; };
        made.readFacts = [this]() -> QCoro::Task<DeviceFacts> {
            co_return DeviceFacts{.platform = DevicePlatform::linux, .memoryMb = memoryMb};
        };
        made.model.pack = pack();
        made.model.freeBytes = [](const QString &) -> std::optional<qint64> { return qint64(1) << 40; };
        // The test file is no model: the probe's verdict is given.
        made.model.probe = [](QString) -> QCoro::Task<ModelProbeVerdict> {
            co_return ModelProbeVerdict::opened;
        };
        return made;
    }

    /// Registers the AI and waits for the model's first judgement.
    DesktopAi &registered()
    {
        DesktopAi::registerIn(services, preferences, support(), settings());
        DesktopAi &ai = *DesktopAi::current(services);
        EXPECT_TRUE(waitUntil([&] { return ai.model().judged(); }));
        return ai;
    }
    std::shared_ptr<DesktopAi> ai() const { return DesktopAi::current(services); }

    /// The pack's file where the store keeps it, marked installed; before
    /// `registered`.
    void placePack() { ASSERT_TRUE(placeModelPack(support(), pack(), QByteArray(packBytes, 'g'))); }

    /// Starts a download that the server holds open after `bytes` (more than
    /// a MiB, which is when a transfer first reports), and waits until the
    /// model shows it running.
    void downloadHeldAt(qint64 bytes)
    {
        server.script([bytes](const LoopbackServer::Request &request, LoopbackServer &self) {
            LoopbackServer::Answer answer = self.serve(request);
            answer.stallAfter = bytes;
            return answer;
        });
        DesktopAi &ai = *this->ai();
        m_downloadEnded = std::make_shared<bool>(false);
        m_download.emplace(awaitEnd(ai.model().download(), m_downloadEnded));
        EXPECT_TRUE(waitUntil([&] {
            const ModelState state = ai.model().state();
            const auto *running = std::get_if<ModelDownloading>(&state);
            return running && running->progress > 0;
        }));
    }

    /// Pauses a download held part way; its partial file stays.
    void pauseHeldDownload()
    {
        DesktopAi &ai = *this->ai();
        ai.model().cancel();
        EXPECT_TRUE(waitUntil([&] { return std::holds_alternative<ModelNotInstalled>(ai.model().state()); }));
        EXPECT_TRUE(waitUntil([ended = m_downloadEnded] { return !ended || *ended; }));
    }

private:
    static QCoro::Task<void> awaitEnd(QCoro::Task<void> running, std::shared_ptr<bool> ended)
    {
        co_await running;
        *ended = true;
    }

    std::shared_ptr<bool> m_downloadEnded;
    std::optional<QCoro::Task<void>> m_download;
};

} // namespace kestrovale::testing
