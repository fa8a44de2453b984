#pragma once

#include "kestrovale/core/enum_names.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <variant>

namespace kestrovale {

/// Where a recogniser that can do either settled to run.
enum class RecognitionMode { onDevice, network };

constexpr auto enumNamesOf(RecognitionMode)
{
    return enumNameList(u"RecognitionMode", {u"onDevice", u"network"});
}

/// What the recogniser heard in the current utterance. A partial result
/// repeats the whole utterance so far, not only the new words.
struct TranscriptionResult {
    QStringList words; ///< in spoken order; never holds an empty string
    bool isFinal = false;

    /// The text split at every run of white space, empty pieces dropped.
    static TranscriptionResult fromText(QStringView text, bool isFinal);

    friend bool operator==(const TranscriptionResult &, const TranscriptionResult &) = default;
};

/// The microphone capture has started and audio flows to the recogniser.
struct RecognitionListening {
    friend bool operator==(const RecognitionListening &, const RecognitionListening &) = default;
};

/// One level report of the recogniser worker.
struct RecognitionAudioLevel {
    double level = 0; ///< 0 to 1
    /// The voice-presence verdict for the stretch the level covers; none
    /// when the worker has no verdict at hand.
    std::optional<bool> speaking;
    friend bool operator==(const RecognitionAudioLevel &, const RecognitionAudioLevel &) = default;
};

/// One partial or final recognised text.
struct RecognitionResult {
    TranscriptionResult result;
    friend bool operator==(const RecognitionResult &, const RecognitionResult &) = default;
};

/// The engine reloads its model after its worker failed; repeated while the
/// reload runs.
struct RecognitionReloading {
    friend bool operator==(const RecognitionReloading &, const RecognitionReloading &) = default;
};

struct RecognitionModeResolved {
    RecognitionMode mode = RecognitionMode::onDevice;
    friend bool operator==(const RecognitionModeResolved &, const RecognitionModeResolved &) = default;
};

/// The engine waits for its speech pack; the first event carries 0.
struct RecognitionModelDownloading {
    double progress = 0; ///< 0 to 1
    friend bool operator==(const RecognitionModelDownloading &, const RecognitionModelDownloading &)
        = default;
};

/// Everything a speech engine emits while it listens.
using RecognitionEvent
    = std::variant<RecognitionListening, RecognitionAudioLevel, RecognitionResult, RecognitionReloading,
                   RecognitionModeResolved, RecognitionModelDownloading>;

} // namespace kestrovale
