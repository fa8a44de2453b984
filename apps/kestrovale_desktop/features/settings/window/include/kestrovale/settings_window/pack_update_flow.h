#pragma once

#include "kestrovale/settings_window/pack_update_asks.h"
#include "kestrovale/speech/speech_model_manager.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What an update asks on its way.
struct PackUpdateQuestions {
    /// Whether this pack's update must remove its old release first (the
    /// disk may lack room for both).
    std::function<QCoro::Task<bool>(SpeechModelSpec)> shouldDeleteFirst;
    /// The disk-space ask titled `title` for `sizeMb` megabytes: true removes
    /// the old release first, false keeps it beside the new one, none
    /// cancels; none also once the screen that would ask has gone.
    std::function<QCoro::Task<std::optional<bool>>(QString title, qint64 sizeMb)> askSpace;
};

/// Updates one pack in `language`, asking about the disk first when it may
/// be short. Nothing happens while another ask for that pack, or the ask for
/// all packs, is open; the update is started, not waited for.
QCoro::Task<void> startPackUpgrade(std::shared_ptr<SpeechModelManager> manager,
                                   std::shared_ptr<PackUpdateAsks> asks, PackUpdateQuestions questions,
                                   SpeechModelSpec pack, QString language, QString title);

/// Updates `ready` in one pass of the manager, each in its first language,
/// asking about the disk at most once (titled `title`, for their summed
/// sizes). Nothing happens while any other update ask is open.
QCoro::Task<void> updateAllPacks(std::shared_ptr<SpeechModelManager> manager,
                                 std::shared_ptr<PackUpdateAsks> asks, PackUpdateQuestions questions,
                                 QList<SpeechModelSpec> ready, QString title);

} // namespace kestrovale
