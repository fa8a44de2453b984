#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// A screen that wants to be cast to, as its "kestrovale://screen?..." URI
/// describes it: where its invite inbox listens and how to reach its
/// presence mailbox. This system reads offers and never writes one.
struct ScreenOffer {
    /// The screen's stable device id ("d").
    QString deviceId;
    /// The inbox's LAN address ("h").
    QString address;
    /// The inbox port ("p"), above 0.
    int port = 0;
    /// What a caller presents with its sealed invite ("c").
    QString claimCode;
    qint64 version = 0;
    std::optional<QString> name;
    /// The presence mailbox's base URL on a relay ("pb"): "ws" or "wss"
    /// with a host, as text.
    std::optional<QString> presenceBase;
    /// What a caller seals a dial to that mailbox with ("s").
    std::optional<QString> secret;
    /// The address as a one-element list.
    QStringList inboxAddresses;

    /// The offer of a text, or none: no "kestrovale://screen" URI, or a
    /// missing device id, address, port or claim code. A presence base
    /// that is no "ws" or "wss" URI with a host is dropped. Never throws.
    static std::optional<ScreenOffer> parse(const QString &text);
    /// "ws://" URIs of the inbox addresses on the offer's port.
    QStringList inboxUris() const;

    friend bool operator==(const ScreenOffer &, const ScreenOffer &) = default;
};

/// Screen codes as users type them.
struct ScreenClaimCode {
    /// Upper case, with everything but 0-9 and A-Z removed: the form in
    /// which codes are compared.
    static QString normalize(QStringView code);
};

} // namespace kestrovale
