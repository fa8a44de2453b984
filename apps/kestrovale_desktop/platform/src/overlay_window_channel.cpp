#include "kestrovale/platform/overlay_window_channel.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

Value idArgs(const QString &id)
{
    return Value::map({{u"id"_s, Value(id)}});
}

QCoro::Task<OverlayWindowChannel::Outcome> invoke(OverlayWindowChannel::Endpoint endpoint, QString method,
                                                  Value arguments)
{
    const MethodChannel channel(std::move(endpoint), OverlayWindowChannel::channelName.toString());
    const auto calling = channel.invokeTolerant(std::move(method), std::move(arguments));
    const Result<Value, MethodResult> result = co_await calling;
    if (!result)
        co_return result.error();
    co_return OverlayWindowChannel::Outcome();
}

} // namespace

QCoro::Task<OverlayWindowChannel::Outcome> OverlayWindowChannel::enterOverlayMode(Endpoint endpoint,
                                                                                  QString id)
{
    return invoke(std::move(endpoint), u"enterOverlayMode"_s, idArgs(id));
}

QCoro::Task<OverlayWindowChannel::Outcome> OverlayWindowChannel::exitOverlayMode(Endpoint endpoint,
                                                                                 QString id)
{
    return invoke(std::move(endpoint), u"exitOverlayMode"_s, idArgs(id));
}

QCoro::Task<OverlayWindowChannel::Outcome> OverlayWindowChannel::setOpacity(Endpoint endpoint, QString id)
{
    return invoke(std::move(endpoint), u"setOpacity"_s,
                  Value::map({{u"id"_s, Value(id)}, {u"opacity"_s, Value(1.0)}}));
}

QCoro::Task<OverlayWindowChannel::Outcome> OverlayWindowChannel::setGroundKey(Endpoint endpoint, QString id)
{
    return invoke(std::move(endpoint), u"setGroundKey"_s,
                  Value::map({{u"id"_s, Value(id)}, {u"enabled"_s, Value(true)}}));
}

QCoro::Task<OverlayWindowChannel::Outcome> OverlayWindowChannel::setClickThrough(Endpoint endpoint,
                                                                                 bool enabled, QString id)
{
    return invoke(
        std::move(endpoint), u"setClickThrough"_s,
        Value::map({{u"id"_s, Value(id)}, {u"enabled"_s, Value(enabled)}, {u"regions"_s, ValueList()}}));
}

QCoro::Task<OverlayWindowChannel::Outcome> OverlayWindowChannel::beginDragMove(Endpoint endpoint, QString id)
{
    return invoke(std::move(endpoint), u"beginDragMove"_s, idArgs(id));
}

QCoro::Task<OverlayWindowChannel::Outcome> OverlayWindowChannel::resizeOverlayBy(Endpoint endpoint,
                                                                                 QString id, double dx,
                                                                                 double dy)
{
    return invoke(std::move(endpoint), u"resizeOverlayBy"_s,
                  Value::map({{u"id"_s, Value(id)}, {u"dx"_s, Value(dx)}, {u"dy"_s, Value(dy)}}));
}

QCoro::Task<OverlayWindowChannel::Outcome> OverlayWindowChannel::setStripPlacement(Endpoint endpoint,
                                                                                   StripPlacement placement,
                                                                                   QString id)
{
    ValueMap arguments{{u"id"_s, Value(id)}};
    arguments.append(placement.encode().asMap());
    return invoke(std::move(endpoint), u"setStripPlacement"_s, Value(std::move(arguments)));
}

QCoro::Task<std::optional<StripPlacement>> OverlayWindowChannel::getStripPlacement(Endpoint endpoint,
                                                                                   QString id)
{
    const MethodChannel channel(std::move(endpoint), channelName.toString());
    const auto calling = channel.invoke(u"getStripPlacement"_s, idArgs(id));
    const MethodResult result = co_await calling;
    if (!result.isOk())
        co_return std::nullopt;
    co_return StripPlacement::decode(result.value());
}

} // namespace kestrovale
