#pragma once

#include <QStringView>
#include <QtGlobal>

#include <functional>

namespace kestrovale {

/// A ticker of the main engine that notifies while the app is in the
/// foreground: at once when it comes back there, then hourly. The app's
/// stores give the real one; tests tick a fake.
class ForegroundCadence
{
public:
    /// The key of the engine's service locator.
    static constexpr QStringView serviceKey = u"ForegroundCadence";

    using ListenerId = quint64;

    virtual ~ForegroundCadence() = default;
    /// Registers a listener (starting the ticker with the first).
    virtual ListenerId addListener(std::function<void()> listener) = 0;
    virtual void removeListener(ListenerId id) = 0;
};

} // namespace kestrovale
