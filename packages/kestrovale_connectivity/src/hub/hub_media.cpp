// Media of linked devices: the path to a device, its list, and fetching
// one of its items, only over a direct LAN path.
#include "kestrovale/session/transport_member_session.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QString notConnected(const QString &deviceId)
{
    return u"member "_s + deviceId + u" is not connected"_s;
}

} // namespace

JoinedHostMedia *ConnectivityHub::State::mediaPathTo(const QString &deviceId) const
{
    JoinedHostMedia *media = joinedHostMedia.get();
    const TransportMemberSession *session = control.session();
    if (!media || !media->linked() || !session || deviceId.isEmpty())
        return nullptr;
    if (session->connectionState() != SessionConnectionState::connected || session->hostId() != deviceId)
        return nullptr;
    return media;
}

QCoro::Task<MediaTransferReceiver::ListAnswer> ConnectivityHub::listMedia(QString deviceId)
{
    JoinedHostMedia *media = d->mediaPathTo(deviceId);
    if (!media)
        co_return MediaRequestFailure{notConnected(deviceId)};
    auto listing = media->receiver().requestList();
    co_return co_await listing;
}

std::optional<QString> ConnectivityHub::pull(const QString &deviceId, const SessionMediaItem &item,
                                             std::shared_ptr<MediaByteSink> sink,
                                             MediaTransferReceiver::EventSink events, qint64 offset)
{
    JoinedHostMedia *media = d->mediaPathTo(deviceId);
    if (!media) {
        events(MediaTransferFailed{.reason = notConnected(deviceId)});
        return std::nullopt;
    }
    if (media->mediaKind() != MediaTransportKind::lanDirect) {
        events(MediaTransferFailed{.reason = u"media pull needs a direct LAN connection to this device"_s});
        return std::nullopt;
    }
    return media->receiver().fetch(item, std::move(sink), std::move(events), offset);
}

} // namespace kestrovale
