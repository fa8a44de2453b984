#include "kestrovale/speech/engine_fault_diagnostics.h"

#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/speech/local_capture_engine.h"

#include <cmath>
#include <limits>

namespace kestrovale {

namespace {

QString mixName(StereoMix mix)
{
    switch (mix) {
    case StereoMix::both:
        return QStringLiteral("both");
    case StereoMix::left:
        return QStringLiteral("left");
    case StereoMix::right:
        return QStringLiteral("right");
    }
    return QStringLiteral("both");
}

} // namespace

InputReport InputReport::from(const CaptureReport &capture)
{
    InputReport report;
    report.inputRate = capture.sampleRate;
    report.inputChannels = capture.channels;
    if (capture.mix)
        report.inputMix = mixName(*capture.mix);
    if (capture.peak) {
        report.inputPeak = *capture.peak > 0 ? 20.0 * std::log10(*capture.peak)
                                             : -std::numeric_limits<double>::infinity();
    }
    return report;
}

ReportTags InputReport::tags() const
{
    ReportTags tags;
    tags.append({QStringLiteral("input_rate"), QString::number(inputRate)});
    tags.append({QStringLiteral("input_channels"), QString::number(inputChannels)});
    if (inputMix)
        tags.append({QStringLiteral("input_mix"), *inputMix});
    QString peak = QStringLiteral("none");
    if (inputPeak)
        peak = std::isinf(*inputPeak) && *inputPeak < 0 ? QStringLiteral("zeros")
                                                        : QString::number(qint64(std::round(*inputPeak)));
    tags.append({QStringLiteral("input_peak_dbfs"), peak});
    return tags;
}

EngineFaultObservation EngineFaultDiagnostics::diagnosedFrom(const EngineFaultObservation &observation,
                                                             const SpeechRecognitionEngine *engine,
                                                             std::chrono::microseconds audible)
{
    const qint64 audibleSeconds = std::chrono::duration_cast<std::chrono::seconds>(audible).count();
    const auto *local = dynamic_cast<const LocalCaptureEngine *>(engine);
    if (!local)
        return observation.diagnosed(audibleSeconds);
    std::optional<ReportTags> input;
    if (const auto capture = local->capture())
        input = InputReport::from(*capture).tags();
    std::optional<QString> pack;
    const QString packId = local->packId();
    if (!packId.isEmpty())
        pack = packId;
    return observation.diagnosed(audibleSeconds, input, pack, local->packVersion(),
                                 local->workerBusyPercent());
}

std::optional<EngineFaultError> engineFaultErrorOf(const ListeningError &error)
{
    if (const auto *start = std::get_if<SpeechModelStartFailure>(&error))
        return EngineFaultError{std::nullopt, std::nullopt, start->onDevice};
    const auto *failure = std::get_if<RecognitionFailure>(&error);
    if (!failure)
        return std::nullopt;
    return EngineFaultError{RecognitionFailure::canonical(failure->code()), failure->detail(), std::nullopt};
}

EngineFaultError engineFaultErrorOf(const SpeechPackFailure &failure)
{
    return EngineFaultError{std::nullopt, std::nullopt, failure.onDevice()};
}

} // namespace kestrovale
