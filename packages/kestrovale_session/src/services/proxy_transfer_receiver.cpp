#include "kestrovale/session/services/proxy_transfer_receiver.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrovale {

ProxyTransferReceiver::ProxyTransferReceiver(ProxyTransferReceiverSettings settings)
    : m_settings(std::move(settings))
{
}

ProxyTransferReceiver::~ProxyTransferReceiver()
{
    close();
}

QString ProxyTransferReceiver::request(const QString &itemId, EventSink events)
{
    const QString id = m_settings.ids->next(u"proxy");
    if (m_closed) {
        events(ProxyFailed{QStringLiteral("connection lost")});
        return id;
    }
    m_requests.emplace(id, std::move(events));
    if (m_settings.send)
        m_settings.send(ProxyRequest{id, itemId});
    return id;
}

void ProxyTransferReceiver::cancel(const QString &request)
{
    m_requests.erase(request);
}

void ProxyTransferReceiver::end(const QString &request, const ProxyProgress &event)
{
    auto node = m_requests.extract(request);
    if (!node)
        return;
    // Only the extracted sink is used: its listener may close this
    // receiver from inside the event.
    node.mapped()(event);
}

void ProxyTransferReceiver::handle(const SessionMessage &message)
{
    if (m_closed)
        return;
    if (const auto *progress = std::get_if<ProxyProgressMessage>(&message)) {
        const auto found = m_requests.find(progress->req);
        if (found == m_requests.end())
            return;
        // The device's number is kept to 0 .. 1, so a progress bar never
        // runs backwards past its start or beyond its end.
        const double fraction = std::isfinite(progress->frac) ? std::clamp(progress->frac, 0.0, 1.0) : 0.0;
        const EventSink sink = found->second;
        sink(ProxyProgressUpdate{fraction});
    } else if (const auto *ready = std::get_if<ProxyReadyMessage>(&message)) {
        if (ready->size < 0)
            end(ready->req,
                ProxyFailed{QStringLiteral("the device announced a proxy of %1 bytes").arg(ready->size)});
        else
            end(ready->req, ProxyReady{ready->id, ready->size, ready->orig});
    } else if (const auto *failed = std::get_if<ProxyFailedMessage>(&message)) {
        end(failed->req, ProxyFailed{failed->reasonOrDefault()});
    }
}

void ProxyTransferReceiver::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Settled from the copy: a listener may destroy this receiver.
    auto requests = std::exchange(m_requests, {});
    for (auto &[id, sink] : requests)
        sink(ProxyFailed{QStringLiteral("connection lost")});
}

} // namespace kestrovale
