#pragma once

#include "kestrovale/speech/speech_model_manager.h"

#include <QList>

#include <optional>

namespace kestrovale {

/// What a pack card's action area offers, the first that applies.
enum class PackCardAction {
    bundled,       ///< "Included with the app", nothing to do
    updateRunning, ///< percentage and pause
    updateFailed,  ///< "Ready offline", retry the update, remove
    outdated,      ///< update with its size, remove
    installed,     ///< "Ready offline", remove
    downloading,   ///< percentage and pause
    failed,        ///< retry the download
    resume,        ///< a partial download is kept
    prepare,       ///< nothing on disk yet
};

/// A card's action, its transfer's progress while one runs (a bar below the
/// row) and the failure to explain below it.
struct PackCardState {
    PackCardAction action = PackCardAction::prepare;
    std::optional<double> progress;
    std::optional<ModelFailureKind> failure;

    friend bool operator==(const PackCardState &, const PackCardState &) = default;
};

PackCardState packCardStateOf(bool bundled, const ModelState &state);

/// The installed packs that are outdated, updating or whose update failed,
/// in catalog order: what the banner counts and the settings row marks.
QList<SpeechModelSpec> outdatedPackSpecs(const SpeechModelManager &manager);

/// The pending packs "Update all" would update: outdated with no update
/// running.
QList<SpeechModelSpec> readyPackUpdates(const SpeechModelManager &manager);

/// "Update all" is offered for two ready packs or more while nothing
/// transfers: a pass beside a running transfer would stop at it.
bool offersUpdateAll(const SpeechModelManager &manager);

} // namespace kestrovale
