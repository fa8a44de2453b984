#include "kestrovale/connectivity/member_channel.h"

namespace kestrovale {

MemberChannel::MemberChannel(MemberChannelContext context, MemberChannelServices services)
    : m_context(std::move(context)), m_services(std::move(services))
{
    m_services.fillEmpty();
}

MemberChannel::~MemberChannel() = default;

void MemberChannel::send(const SessionMessage &message) const
{
    if (m_context.send && !m_closed)
        m_context.send(message);
}

void MemberChannel::dispatch(const SessionMessage &message)
{
    if (m_closed)
        return;
    m_services.receiver->handle(message);
    m_services.proxyReceiver->handle(message);
    m_services.offers->handle(message);
    m_services.mirror->handle(message);
    m_services.publisher->handle(message);
    m_services.leaseClient->handle(message);
    if (m_linkEngine)
        m_linkEngine->handle(message);
    if (m_trustLink)
        m_trustLink->handle(message);
}

QCoro::Task<> MemberChannel::close()
{
    if (m_closed)
        co_return;
    m_closed = true;
    m_services.receiver->channelClosed();
    m_services.proxyReceiver->channelClosed();
    m_services.offers->setResponseSink({});
    auto closingOffers = m_services.offers->close();
    co_await closingOffers;
    auto stoppingMirror = m_services.mirror->stop();
    co_await stoppingMirror;
    auto disposing = m_services.leaseClient->dispose();
    co_await disposing;
    m_services.leaseHost->dispose();
    if (m_linkEngine)
        m_linkEngine->stop();
    if (m_trustLink)
        m_trustLink->stop();
}

} // namespace kestrovale
