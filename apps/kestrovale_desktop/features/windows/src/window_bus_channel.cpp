#include "kestrovale/windows/window_bus_channel.h"

#include "kestrovale/engine/detach.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace kestrovale {

QString windowBusChannel(const QString &windowId)
{
    return u"kestrovale/windowbus/"_s + windowId;
}

WindowBusChannel::WindowBusChannel(std::shared_ptr<ChannelEndpoint> endpoint, QString windowId)
    : m_endpoint(std::move(endpoint)), m_name(windowBusChannel(windowId))
{
}

WindowBusChannel::~WindowBusChannel()
{
    close();
}

void WindowBusChannel::send(const SessionMessage &message)
{
    if (m_closed || !m_endpoint)
        return;
    const auto sending = [](std::shared_ptr<ChannelEndpoint> endpoint, QString name,
                            QByteArray frame) -> QCoro::Task<void> {
        const auto sent = endpoint->send(std::move(name), std::move(frame));
        co_await sent;
    };
    detach(sending(m_endpoint, m_name, SessionCodec::encode(message).toUtf8()), u"window bus send"_s);
}

void WindowBusChannel::setOnFrame(OnFrame onFrame)
{
    if (m_closed || !m_endpoint)
        return;
    if (!onFrame) {
        m_endpoint->setMessageHandler(m_name, {});
        return;
    }
    m_endpoint->setMessageHandler(
        m_name, [onFrame = std::move(onFrame)](const QByteArray &frame, ChannelEndpoint::Reply reply) {
            reply(QByteArray());
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8.decode(frame);
            if (utf8.hasError())
                return;
            if (const std::optional<SessionMessage> message = SessionCodec::decode(text))
                onFrame(*message);
        });
}

void WindowBusChannel::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_endpoint)
        m_endpoint->setMessageHandler(m_name, {});
}

} // namespace kestrovale
