#pragma once

#include "kestrovale/analytics/analytics.h"
#include "kestrovale/analytics/analytics_tokens.h"

#include <QString>

#include <optional>
#include <variant>

namespace kestrovale {

enum class ModelFailureKind { connection, space, server, load };

/// "connection", "space", "server", "load".
QString nameOf(ModelFailureKind kind);

/// Not usable; the share of the latest release already on disk, if any.
struct ModelNotInstalled {
    std::optional<double> partialFraction;
    friend bool operator==(const ModelNotInstalled &, const ModelNotInstalled &) = default;
};

/// A first installation (or a delete-first upgrade) is running.
struct ModelDownloading {
    double progress = 0;
    friend bool operator==(const ModelDownloading &, const ModelDownloading &) = default;
};

/// Usable. `upgradeProgress` is present exactly while an upgrade runs.
struct ModelInstalled {
    std::optional<QString> version;
    bool outdated = false;
    std::optional<double> upgradeProgress;
    /// Why the last upgrade failed; the installed release stays usable.
    std::optional<ModelFailureKind> upgradeFailure;
    friend bool operator==(const ModelInstalled &, const ModelInstalled &) = default;
};

/// The last installation failed, or the pack failed to load.
struct ModelFailed {
    ModelFailureKind kind = ModelFailureKind::server;
    friend bool operator==(const ModelFailed &, const ModelFailed &) = default;
};

/// The state of one pack, a value.
using ModelState = std::variant<ModelNotInstalled, ModelDownloading, ModelInstalled, ModelFailed>;

/// A pack that cannot be loaded, as the speech engine reports it.
struct SpeechPackFailure {
    ModelFailureKind kind = ModelFailureKind::load;

    /// The failure of a `ModelFailed` state; none for every other state.
    static std::optional<SpeechPackFailure> of(const ModelState &state);
    /// The pack is on the computer but broken (a load failure), not a transfer's.
    bool onDevice() const { return kind == ModelFailureKind::load; }
    /// "SpeechPackFailure(space)"
    QString text() const;
    friend bool operator==(const SpeechPackFailure &, const SpeechPackFailure &) = default;
};

/// The usage event "model_download".
struct ModelDownloadEvent {
    std::optional<QString> language; ///< canonicalised when sent
    std::optional<qint64> bytes;
    ModelDownloadOutcome outcome = ModelDownloadOutcome::started;

    /// The event with "lang", "bytes" and "outcome"; its on-computer form
    /// has only "outcome".
    AnalyticsEvent toEvent() const;
};

} // namespace kestrovale
