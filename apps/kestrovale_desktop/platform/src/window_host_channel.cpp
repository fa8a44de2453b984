#include "kestrovale/platform/window_host_channel.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QCoro::Task<void> WindowHostChannel::closeSelf(Endpoint endpoint)
{
    const MethodChannel channel(std::move(endpoint), channelName.toString());
    const auto calling = channel.invoke(u"close"_s);
    const MethodResult ignored = co_await calling;
    Q_UNUSED(ignored);
}

QCoro::Task<Result<void, MethodResult>> WindowHostChannel::setFullScreen(Endpoint endpoint, bool on)
{
    const MethodChannel channel(std::move(endpoint), channelName.toString());
    const auto calling = channel.invokeStrict(u"setFullScreen"_s, Value::map({{u"on"_s, Value(on)}}));
    const Result<Value, MethodResult> result = co_await calling;
    if (!result)
        co_return result.error();
    co_return Result<void, MethodResult>();
}

} // namespace kestrovale
