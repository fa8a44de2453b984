#pragma once

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/speech/speech_model_store.h"
#include "kestrovale/net/testing/loopback_server.h"
#include "kestrovale/speech/testing/speech_test_support.h"

#include <QTemporaryDir>

namespace kestrovale::testing {

/// A store over a temporary base folder, the scripted file layer, virtual
/// time and a loopback server.
class StoreFixture : public ::testing::Test
{
protected:
    QTemporaryDir base;
    /// Its wall clock starts at the computer's time: the files the tests
    /// write carry real dates.
    std::shared_ptr<VirtualClock> clock = [] {
        auto made = std::make_shared<VirtualClock>();
        made->setWallClock(DateTime::currentUtc());
        return made;
    }();
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    LoopbackServer server;
    std::unique_ptr<SpeechModelStore> store;

    void SetUp() override { store = makeStore({}); }

    std::unique_ptr<SpeechModelStore> makeStore(SpeechModelStoreSettings settings)
    {
        settings.files = files;
        settings.timers = clock;
        if (!settings.wallClock)
            settings.wallClock = clock;
        return std::make_unique<SpeechModelStore>(base.path(), std::move(settings));
    }

    /// A file the server serves under /version/name.
    RemoteModelFile served(const QString &version, const QString &name, const QByteArray &content,
                           bool withDigest = true)
    {
        const QByteArray path = QStringLiteral("/%1/%2").arg(version, name).toUtf8();
        server.setFile(path, content);
        return RemoteModelFile{.name = name,
                               .url = server.urlOf(QString::fromUtf8(path)),
                               .bytes = content.size(),
                               .sha256 = withDigest ? std::optional<QString>(sha256Of(content))
                                                    : std::nullopt};
    }

    QString packFolder(const SpeechModelSpec &pack) const { return store->directoryFor(pack); }

    TransferResult run(QCoro::Task<TransferResult> task)
    {
        return drive(
            task, *clock, [this] { return server.unacknowledgedHangs(); },
            [this] { server.acknowledgeHangs(); });
    }

    TransferResult install(const SpeechModelSpec &pack, StopCheck stop = {},
                           std::vector<double> *progress = nullptr)
    {
        return run(store->ensureInstalled(
            pack,
            [progress](double value) {
                if (progress)
                    progress->push_back(value);
            },
            stop ? stop : [] { return false; }));
    }

    TransferResult upgrade(const SpeechModelSpec &pack, StopCheck stop = {})
    {
        return run(store->upgradeInstalled(
            pack, {}, stop ? stop : [] { return false; }));
    }

    QList<qint64> rangeStarts() const
    {
        QList<qint64> starts;
        for (const auto &request : server.requests())
            starts.append(request.rangeStart.value_or(-1));
        return starts;
    }
};

} // namespace kestrovale::testing
