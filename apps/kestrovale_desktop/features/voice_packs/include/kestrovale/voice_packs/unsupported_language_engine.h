#pragma once

#include "kestrovale/rirurozari/speech_recognition_engine.h"

namespace kestrovale {

/// The engine of a language no desktop pack covers: its stream carries one
/// error ("No desktop speech model covers \"ja\"") and ends.
class UnsupportedLanguageEngine final : public SpeechRecognitionEngine
{
public:
    std::unique_ptr<RecognitionStream> start(const QString &language,
                                             PcmAudioSource *audioSource = nullptr) override;
    QCoro::Task<> stop() override;
    QCoro::Task<> reset() override;
};

} // namespace kestrovale
