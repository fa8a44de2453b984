#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace kestrovale {

/// Asks, over the window of `screen`, before an update of `sizeMb`
/// megabytes that may not fit beside the old release: true updates with the
/// old release removed first, false beside it, none when cancelled or
/// dismissed (also when the window goes while it asks).
QCoro::Task<std::optional<bool>> showPackUpdateSpaceAsk(QWidget *screen, qint64 sizeMb, QString title);

} // namespace kestrovale
