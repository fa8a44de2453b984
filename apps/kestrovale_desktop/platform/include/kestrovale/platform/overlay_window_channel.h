#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/platform/strip_placement.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

/// The strip engine's calls on "kestrovale/overlay", which turn its native
/// window into an always-on-top band and move, size and place it. Every
/// call names the strip window by "id". A host without the service, or one
/// that answers an error, leaves the strip an ordinary window: those
/// outcomes are ignored, and only a failure of the channel itself comes
/// back.
class OverlayWindowChannel
{
public:
    static constexpr QStringView channelName = u"kestrovale/overlay";
    using Endpoint = std::shared_ptr<ChannelEndpoint>;
    using Outcome = Result<void, MethodResult>;

    static QCoro::Task<Outcome> enterOverlayMode(Endpoint endpoint, QString id);
    static QCoro::Task<Outcome> exitOverlayMode(Endpoint endpoint, QString id);
    /// Always 1.0: the strip paints its own translucency.
    static QCoro::Task<Outcome> setOpacity(Endpoint endpoint, QString id);
    static QCoro::Task<Outcome> setGroundKey(Endpoint endpoint, QString id);
    static QCoro::Task<Outcome> setClickThrough(Endpoint endpoint, bool enabled, QString id);
    /// Ends when the host's move loop ends.
    static QCoro::Task<Outcome> beginDragMove(Endpoint endpoint, QString id);
    static QCoro::Task<Outcome> resizeOverlayBy(Endpoint endpoint, QString id, double dx, double dy);
    static QCoro::Task<Outcome> setStripPlacement(Endpoint endpoint, StripPlacement placement, QString id);
    /// None when the answer does not decode, the host lacks the service or
    /// answers an error.
    static QCoro::Task<std::optional<StripPlacement>> getStripPlacement(Endpoint endpoint, QString id);
};

} // namespace kestrovale
