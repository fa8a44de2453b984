/*
 * Both coroutines take the endpoint or channel by value, so their frames keep it until the awaited
 * answer comes, even if the caller discards the task.
 */
#include "channel_calls.h"

namespace kestrovale::host {

QCoro::Task<void> sendAndForget(std::shared_ptr<ChannelEndpoint> to, QString channel, QByteArray message)
{
    const auto sending = to->send(std::move(channel), std::move(message));
    co_await sending;
}

QCoro::Task<void> callWithoutWaiting(MethodChannel channel, QString method, Value arguments)
{
    const auto calling = channel.invoke(std::move(method), std::move(arguments));
    co_await calling;
}

} // namespace kestrovale::host
