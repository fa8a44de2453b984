#pragma once

#include <QString>

#include <variant>

namespace kestrovale {

/// The device is making the proxy: how far, 0 to 1.
struct ProxyPullEncoding {
    double fraction = 0;
    friend bool operator==(const ProxyPullEncoding &, const ProxyPullEncoding &) = default;
};
/// The proxy is arriving: received bytes over the announced size, 0 for
/// an empty one.
struct ProxyPullTransferring {
    double fraction = 0;
    friend bool operator==(const ProxyPullTransferring &, const ProxyPullTransferring &) = default;
};
/// The cache file at `path` is whole; `original` when it is the device's
/// source file rather than a smaller copy.
struct ProxyPullReady {
    QString path;
    bool original = false;
    friend bool operator==(const ProxyPullReady &, const ProxyPullReady &) = default;
};
struct ProxyPullFailed {
    QString reason;
    friend bool operator==(const ProxyPullFailed &, const ProxyPullFailed &) = default;
};
/// What a proxy pull reports: encoding and transfer progress, then
/// exactly one ready or failed.
using ProxyPullProgress
    = std::variant<ProxyPullEncoding, ProxyPullTransferring, ProxyPullReady, ProxyPullFailed>;

struct ProxyPlayableEncoding {
    double fraction = 0;
    friend bool operator==(const ProxyPlayableEncoding &, const ProxyPlayableEncoding &) = default;
};
struct ProxyPlayableTransferring {
    double fraction = 0;
    friend bool operator==(const ProxyPlayableTransferring &, const ProxyPlayableTransferring &) = default;
};
/// Play from this loopback address now, while the file still arrives;
/// given at most once per playable stream.
struct ProxyPlayableStreamable {
    QString url;
    friend bool operator==(const ProxyPlayableStreamable &, const ProxyPlayableStreamable &) = default;
};
struct ProxyPlayableReady {
    QString path;
    friend bool operator==(const ProxyPlayableReady &, const ProxyPlayableReady &) = default;
};
struct ProxyPlayableFailed {
    friend bool operator==(const ProxyPlayableFailed &, const ProxyPlayableFailed &) = default;
};
/// What a playable pull reports: progress, perhaps one streaming address,
/// then exactly one ready or failed.
using ProxyPlayableProgress = std::variant<ProxyPlayableEncoding, ProxyPlayableTransferring,
                                           ProxyPlayableStreamable, ProxyPlayableReady, ProxyPlayableFailed>;

inline bool endsProxyPull(const ProxyPullProgress &event)
{
    return std::holds_alternative<ProxyPullReady>(event) || std::holds_alternative<ProxyPullFailed>(event);
}

inline bool endsProxyPlayable(const ProxyPlayableProgress &event)
{
    return std::holds_alternative<ProxyPlayableReady>(event)
        || std::holds_alternative<ProxyPlayableFailed>(event);
}

} // namespace kestrovale
