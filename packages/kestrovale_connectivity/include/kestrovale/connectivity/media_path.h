#pragma once

#include "kestrovale/session/media_transport_kind.h"

#include <memory>

namespace kestrovale {

class MediaTransferReceiver;
class ProxyTransferReceiver;

/// What a media operation needs of the way to a device: the receiver that
/// asks it for lists, posters, filmstrips and items, the one that asks it
/// for proxies, and how its media travels. `owner` keeps the receiver alive while an ask waits.
struct MediaPath {
    MediaTransferReceiver *receiver = nullptr;
    ProxyTransferReceiver *proxyReceiver = nullptr;
    MediaTransportKind mediaKind = MediaTransportKind::unknown;
    std::shared_ptr<void> owner;
};

} // namespace kestrovale
