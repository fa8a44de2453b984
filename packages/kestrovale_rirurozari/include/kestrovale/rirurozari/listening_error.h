#pragma once

#include "kestrovale/rirurozari/recognition_failure.h"

#include <QString>

#include <variant>

namespace kestrovale {

/// Why the microphone capture could not open, as the capture classifies it.
enum class MicrophoneFault { refused, inUse, noDevice, serviceDown, unsupportedFormat, other };

/// The microphone could not be opened (or its stream failed).
struct MicrophoneStartFailure {
    QString message;
    MicrophoneFault fault = MicrophoneFault::other;
    friend bool operator==(const MicrophoneStartFailure &, const MicrophoneStartFailure &) = default;
};

/// The speech pack could not start ("Could not start speech model: " and
/// the message). `onDevice`: the pack is on the computer but would not
/// start (it was marked failed); false when it is not installed.
struct SpeechModelStartFailure {
    QString message;
    bool onDevice = false;
    friend bool operator==(const SpeechModelStartFailure &, const SpeechModelStartFailure &) = default;
};

/// A recogniser did not answer in time ("the recogniser never answered").
struct ListeningTimeOut {
    QString message;
    friend bool operator==(const ListeningTimeOut &, const ListeningTimeOut &) = default;
};

/// Any other error an engine ends a session with, for example a language
/// that no speech pack covers.
struct OtherListeningError {
    QString message;
    friend bool operator==(const OtherListeningError &, const OtherListeningError &) = default;
};

/// The error a listening session ended with, as a value.
using ListeningError = std::variant<RecognitionFailure, MicrophoneStartFailure, ListeningTimeOut,
                                    OtherListeningError, SpeechModelStartFailure>;

} // namespace kestrovale
