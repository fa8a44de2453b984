#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>

class QWidget;

namespace kestrovale {

class DesktopShowModel;
class LiveReadingSignal;

/// The block rail of a narrow station, as a desk modal card 360 by 520 over
/// the window of `context`: picking a block closes the card first, then
/// runs `onPick` with its number. Completes when the card closes.
QCoro::Task<void> showStationBlocks(QWidget *context, LiveReadingSignal *signal,
                                    std::function<void(int block)> onPick, DesktopShowModel *showModel,
                                    QString rawText);

} // namespace kestrovale
