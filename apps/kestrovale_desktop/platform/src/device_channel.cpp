#include "kestrovale/platform/device_channel.h"

#include "kestrovale/platform/device/device_name.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QCoro::Task<bool> askTruth(MethodChannel channel, QString method)
{
    const auto calling = channel.invoke(std::move(method));
    const MethodResult result = co_await calling;
    co_return result.isOk() && result.value().asBool().value_or(false);
}

} // namespace

QCoro::Task<bool> DeviceChannel::isPackaged(AppEngine &engine)
{
    return askTruth(engine.channel(channelName.toString()), u"isPackaged"_s);
}

QCoro::Task<bool> DeviceChannel::requestReview(AppEngine &engine)
{
    return askTruth(engine.channel(channelName.toString()), u"requestReview"_s);
}

QCoro::Task<QString> DeviceChannel::name(AppEngine &engine)
{
    const MethodChannel channel = engine.channel(channelName.toString());
    const auto calling = channel.invoke(u"name"_s);
    const MethodResult result = co_await calling;
    const std::optional<QString> named = result.isOk() ? result.value().asText() : std::nullopt;
    if (named && !named->trimmed().isEmpty())
        co_return named->trimmed();
    co_return hostnameDeviceName();
}

QCoro::Task<void> DeviceChannel::excludeFromBackup(AppEngine &engine, QString path, QString logPrefix)
{
    // The answer may come after the engine went.
    const QPointer<AppEngine> held(&engine);
    const MethodChannel channel = engine.channel(channelName.toString());
    const auto calling = channel.invoke(u"excludeFromBackup"_s, Value::map({{u"path"_s, path}}));
    const MethodResult result = co_await calling;
    if (held && !result.isOk() && result.kind() != MethodResult::Kind::missing)
        held->diagnostic(logPrefix + result.text());
}

} // namespace kestrovale
