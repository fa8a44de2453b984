#pragma once

#include "kestrovale/speech/capture_report.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// An engine that runs a pack on this computer and captures the microphone
/// itself: what it can tell a fault report about the pack, the worker and
/// the capture. The on-device engine and its pack-fetching stand-in both are.
class LocalCaptureEngine
{
public:
    virtual ~LocalCaptureEngine() = default;

    virtual QString packId() const = 0;
    virtual std::optional<QString> packVersion() const = 0;
    virtual std::optional<int> workerBusyPercent() const = 0;
    /// What the microphone of the current run delivered, when it is known.
    virtual std::optional<CaptureReport> capture() const = 0;
};

} // namespace kestrovale
