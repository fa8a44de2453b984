#pragma once

#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/method_channel.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace kestrovale::host {

/// Sends without waiting for the answer, which is dropped.
QCoro::Task<void> sendAndForget(std::shared_ptr<ChannelEndpoint> to, QString channel, QByteArray message);

/// Calls a method of the app without waiting for its result, which is dropped.
QCoro::Task<void> callWithoutWaiting(MethodChannel channel, QString method, Value arguments);

} // namespace kestrovale::host
