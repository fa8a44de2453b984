#pragma once

#include <QString>
#include <QtGlobal>

#include <variant>

namespace kestrovale {

/// The device is still making the proxy: how far, 0 to 1.
struct ProxyProgressUpdate {
    double fraction = 0;
    friend bool operator==(const ProxyProgressUpdate &, const ProxyProgressUpdate &) = default;
};
/// The proxy is ready as the device's item `id` of `size` bytes;
/// `original` when the device offers its source file instead.
struct ProxyReady {
    QString id;
    qint64 size = 0;
    bool original = false;
    friend bool operator==(const ProxyReady &, const ProxyReady &) = default;
};
/// The device made no proxy, or the path to it ended.
struct ProxyFailed {
    QString reason;
    friend bool operator==(const ProxyFailed &, const ProxyFailed &) = default;
};

/// What one proxy request reports: progress, then exactly one ready or
/// failed.
using ProxyProgress = std::variant<ProxyProgressUpdate, ProxyReady, ProxyFailed>;

inline bool endsProxyRequest(const ProxyProgress &event)
{
    return !std::holds_alternative<ProxyProgressUpdate>(event);
}

} // namespace kestrovale
