#pragma once

#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/speech/speech_model_manager.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kestrovale {

/// Room kept free beyond a new model's files before the old ones may stay
/// while it downloads.
inline constexpr qint64 kDeleteFirstMarginBytes = 512LL * 1024 * 1024;

/// A resident model is never deleted first; otherwise it is when the free
/// space is unknown or short of the model's bytes plus the margin.
bool shouldDeleteFirst(bool resident, std::optional<qint64> freeBytes, qint64 neededBytes);

/// The free bytes of the disk holding a path (blocking), as
/// `desktopFreeDiskBytes` measures them; tests hand in their own.
using FreeDiskBytes = std::function<std::optional<qint64>(const QString &path)>;

/// Whether a speech model's old files should go before the new ones come,
/// asked of the disk that holds `folder` (measured in a background job by
/// `freeBytes`, `desktopFreeDiskBytes` when not given).
QCoro::Task<bool> desktopShouldDeleteFirst(SpeechModelSpec spec, const SpeechModelManager &manager,
                                           QString folder, EngineScope &scope, FreeDiskBytes freeBytes = {});

} // namespace kestrovale
