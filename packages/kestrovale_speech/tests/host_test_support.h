#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/speech/speech_model_host.h"

#include "fake_tone_workers.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace kestrovale::testing {

inline SpeechModelSpec hostSpec(const QString &id, int loadPeakMb = 300)
{
    SpeechModelSpec spec;
    spec.id = id;
    spec.displayName = id;
    spec.family = SpeechModelFamily::nemoOfflineCtc;
    spec.loadPeakMb = loadPeakMb;
    spec.releases = {ModelRelease{.version = QStringLiteral("2025-01-01")}};
    return spec;
}

/// A load whose identity is the pack id and a graph file.
inline ToneLoad hostLoad(const QString &id, const QString &graph = QStringLiteral("model.onnx"))
{
    return ToneLoad{.family = QStringLiteral("nemoOfflineCtc"),
                    .tokens = QStringLiteral("/packs/") + id + QStringLiteral("/tokens.txt"),
                    .model = QStringLiteral("/packs/") + id + QLatin1Char('/') + graph};
}

inline ToneSessionPlan livePlan(std::optional<VoiceFocusSetup> focus = std::nullopt)
{
    return ToneSessionPlan{.window = OfflineWindowProfile::reading(), .focus = std::move(focus)};
}

inline VoiceFocusSetup focusSetup(const QString &name)
{
    return VoiceFocusSetup{QStringLiteral("/vf/enroll.onnx"), QStringLiteral("/vf/chunk.onnx"),
                           QStringLiteral("/vf/") + name + QStringLiteral(".wav"), 7};
}

/// One line per lease output item, short enough for tables.
QString describe(const LeaseItem &item);

/// A host on fake workers in virtual time, with its events written down.
struct HostBench {
    explicit HostBench(
        HostPolicy policy = HostPolicy::desktop(),
        std::function<std::optional<qint64>()> memory = [] { return std::nullopt; });
    ~HostBench();

    /// Requests `id` (with its own load unless given) and runs the loop.
    std::shared_ptr<ModelRequest> ask(const QString &id, std::optional<ToneLoad> load = std::nullopt,
                                      ToneSessionPlan plan = livePlan(),
                                      std::optional<std::chrono::microseconds> patience = std::nullopt);
    /// The lease of a granted request, with its output written down.
    std::shared_ptr<ModelLease> leaseOf(const std::shared_ptr<ModelRequest> &request);
    Lines takeEvents() { return std::exchange(events, {}); }
    /// Output lines of the lease with this number, per pack.
    Lines output(const std::shared_ptr<ModelLease> &lease) { return outputs[lease.get()]; }
    Lines takeOutput(const std::shared_ptr<ModelLease> &lease)
    {
        return std::exchange(outputs[lease.get()], {});
    }
    void advance(std::chrono::microseconds by);
    /// Spins until no live resident of the pack remains.
    bool waitGone(const QString &id);
    std::optional<ResidentState> stateOf(const QString &id) const;
    /// Runs the loop and waits for every worker the host started.
    void sync();

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeToneWorkers workers;
    std::unique_ptr<SpeechModelHost> host;
    QStringList events;
    QStringList exits;
    int spawned = 0;
    std::map<const ModelLease *, QStringList> outputs;
};

} // namespace kestrovale::testing
