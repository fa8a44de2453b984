#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace kestrovale {

/// The network connectivity hint of Windows (`_NlNetworkConnectivityHint`).
struct WindowsConnectivityHint {
    qint32 level = 0;         ///< 3 is internet access
    qint32 cost = 0;          ///< 1 is unrestricted, 2 fixed, 3 variable
    bool approaching = false; ///< approaching the data limit
    bool over = false;        ///< over the data limit
    bool roaming = false;

    /// From the 12 bytes of the structure: level and cost (little-endian),
    /// three flag bytes (not 0 is true) and a byte of padding; none for
    /// fewer bytes.
    static std::optional<WindowsConnectivityHint> fromBytes(QByteArrayView bytes);
    /// "WindowsConnectivityHint(level: 3, cost: 1, approaching: false, ...)", for diagnostics.
    QString toString() const;

    friend bool operator==(const WindowsConnectivityHint &, const WindowsConnectivityHint &) = default;
};

/// Unmetered only with internet access at unrestricted cost, neither near
/// nor over the data limit and not roaming; no hint is metered.
bool hintIsUnmetered(const std::optional<WindowsConnectivityHint> &hint);

} // namespace kestrovale
