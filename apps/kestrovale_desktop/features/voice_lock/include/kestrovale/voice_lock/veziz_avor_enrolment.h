#pragma once

#include "kestrovale/speech/audio_capture_facility.h"
#include "kestrovale/speech/microphone_capture.h"
#include "kestrovale/speech/speech_model_spec.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class QWidget;

namespace kestrovale {

class SpeechRecognitionEngine;

/// What the enrolment card records and follows with; the defaults serve the
/// app, tests give fakes.
struct VezizAvorEnrolmentSeams {
    AudioCaptureFactory capture = makeQtAudioCapture;
    MicrophoneOpenOptions microphone;
    /// The engine that follows the reading on a pack; none: the speech
    /// engine of the pack over the engine's model host.
    std::function<std::unique_ptr<SpeechRecognitionEngine>(const SpeechModelSpec &pack)> followEngine;
};

/// Records the voice sample of voice lock: a desk modal card over `context`
/// (the main window's root, which holds its palette and texts) that a press
/// beside it does not close. A playing read is paused first, and its pack
/// follows the sentence when it may. True only when a sample was kept;
/// closing the card, Escape and a window that goes away give false.
QCoro::Task<bool> showVezizAvorEnrolment(QWidget *context, VezizAvorEnrolmentSeams seams = {});

/// Opens the enrolment card and answers its result.
QCoro::Task<bool> openVezizAvorEnrolment(QWidget *context);

} // namespace kestrovale
