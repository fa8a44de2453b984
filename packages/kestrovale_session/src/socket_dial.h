#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"

#include <QCoroTask>
#include <QUrl>
#include <QWebSocket>

#include <chrono>
#include <memory>

namespace kestrovale {

/// Opens a WebSocket to the URL within the limit (on the timer source);
/// the reason when it fails or is late.
QCoro::Task<Result<std::unique_ptr<QWebSocket>, QString>> dialSocket(QUrl url,
                                                                     std::shared_ptr<TimerSource> timers,
                                                                     std::chrono::milliseconds limit);

} // namespace kestrovale
