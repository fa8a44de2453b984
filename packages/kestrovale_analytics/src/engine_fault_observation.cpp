#include "kestrovale/analytics/engine_fault_observation.h"

#include <algorithm>

namespace kestrovale {
namespace {

QString truth(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

constexpr FaultDomain allDomains[] = {
    FaultDomain::url,       FaultDomain::assistant,    FaultDomain::localRecogniser, FaultDomain::speech,
    FaultDomain::audioFile, FaultDomain::avFoundation, FaultDomain::status,          FaultDomain::posix,
    FaultDomain::cocoa,     FaultDomain::unnamed,      FaultDomain::other,
};

} // namespace

QString tokenOf(EngineFault fault)
{
    switch (fault) {
    case EngineFault::deaf:
        return QStringLiteral("deaf");
    case EngineFault::fellBack:
        return QStringLiteral("fell_back");
    case EngineFault::failed:
        return QStringLiteral("failed");
    case EngineFault::stalled:
        return QStringLiteral("stalled");
    case EngineFault::stopTimeout:
        return QStringLiteral("stop_timeout");
    case EngineFault::workerOverdue:
        return QStringLiteral("worker_overdue");
    case EngineFault::focusTooSlow:
        return QStringLiteral("focus_too_slow");
    case EngineFault::focusNoMemory:
        return QStringLiteral("focus_no_memory");
    case EngineFault::focusFailed:
        return QStringLiteral("focus_failed");
    case EngineFault::modelTooSlow:
        return QStringLiteral("model_too_slow");
    case EngineFault::nearLimit:
        return QStringLiteral("near_limit");
    }
    return {};
}

QString tokenOf(FaultSurface surface)
{
    switch (surface) {
    case FaultSurface::prompter:
        return QStringLiteral("prompter");
    case FaultSurface::take:
        return QStringLiteral("take");
    case FaultSurface::dictation:
        return QStringLiteral("dictation");
    case FaultSurface::voiceSource:
        return QStringLiteral("voice_source");
    case FaultSurface::desktop:
        return QStringLiteral("desktop");
    }
    return {};
}

QString tokenOf(EngineTrigger trigger)
{
    switch (trigger) {
    case EngineTrigger::start:
        return QStringLiteral("start");
    case EngineTrigger::drag:
        return QStringLiteral("drag");
    case EngineTrigger::restart:
        return QStringLiteral("restart");
    case EngineTrigger::heal:
        return QStringLiteral("heal");
    case EngineTrigger::languageSwitch:
        return QStringLiteral("switch");
    case EngineTrigger::none:
        return QStringLiteral("none");
    }
    return {};
}

QString tokenOf(VoiceStartOutcome outcome)
{
    switch (outcome) {
    case VoiceStartOutcome::listening:
        return QStringLiteral("listening");
    case VoiceStartOutcome::refused:
        return QStringLiteral("refused");
    case VoiceStartOutcome::failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString tokenOf(FaultDomain domain)
{
    switch (domain) {
    case FaultDomain::url:
        return QStringLiteral("NSURLErrorDomain");
    case FaultDomain::assistant:
        return QStringLiteral("kAFAssistantErrorDomain");
    case FaultDomain::localRecogniser:
        return QStringLiteral("kLSRErrorDomain");
    case FaultDomain::speech:
        return QStringLiteral("SFSpeechErrorDomain");
    case FaultDomain::audioFile:
        return QStringLiteral("com.apple.coreaudio.avfaudio");
    case FaultDomain::avFoundation:
        return QStringLiteral("AVFoundationErrorDomain");
    case FaultDomain::status:
        return QStringLiteral("NSOSStatusErrorDomain");
    case FaultDomain::posix:
        return QStringLiteral("NSPOSIXErrorDomain");
    case FaultDomain::cocoa:
        return QStringLiteral("NSCocoaErrorDomain");
    case FaultDomain::unnamed:
        return QStringLiteral("unnamed");
    case FaultDomain::other:
        return QStringLiteral("other");
    }
    return {};
}

FaultDomain faultDomainFromReported(const QString &token)
{
    for (const FaultDomain domain : allDomains) {
        if (tokenOf(domain) == token)
            return domain;
    }
    return FaultDomain::other;
}

EngineFaultObservation EngineFaultObservation::naming(const std::optional<QString> &newBackend,
                                                      FaultSurface newSurface) const
{
    EngineFaultObservation copy = *this;
    copy.surface = newSurface;
    if (newBackend)
        copy.backend = newBackend;
    return copy;
}

EngineFaultObservation EngineFaultObservation::because(const std::optional<QString> &newCause,
                                                       const std::optional<EngineFaultError> &error,
                                                       bool newHeard, int newRetries,
                                                       EngineTrigger newTrigger) const
{
    EngineFaultObservation copy = *this;
    copy.cause = newCause;
    copy.heard = newHeard;
    copy.retries = newRetries;
    copy.trigger = newTrigger;
    copy.code = error ? error->code : std::nullopt;
    copy.firstCode = copy.code;
    copy.domain.reset();
    copy.faultNumber.reset();
    if (error && error->code && error->detail) {
        const QStringList parts = error->detail->split(u'/');
        if (parts.size() == 3) {
            copy.domain = faultDomainFromReported(parts[1]);
            bool isNumber = false;
            const qint64 number = parts[2].toLongLong(&isNumber);
            if (isNumber)
                copy.faultNumber = number;
        }
    }
    if (error && error->modelOnDevice)
        copy.modelOnDevice = error->modelOnDevice;
    return copy;
}

EngineFaultObservation EngineFaultObservation::diagnosed(qint64 newAudibleSeconds,
                                                         const std::optional<ReportTags> &newInput,
                                                         const std::optional<QString> &newPack,
                                                         const std::optional<QString> &newPackVersion,
                                                         const std::optional<int> &newBusyPercent) const
{
    EngineFaultObservation copy = *this;
    copy.audibleSeconds = newAudibleSeconds;
    if (newInput)
        copy.input = newInput;
    if (newPack)
        copy.pack = newPack;
    if (newPackVersion)
        copy.packVersion = newPackVersion;
    if (newBusyPercent)
        copy.workerBusyPercent = newBusyPercent;
    return copy;
}

bool EngineFaultObservation::isDefect() const
{
    switch (kind) {
    case EngineFault::stalled:
        // A stall is ours only when the microphone delivered audio.
        return input && std::any_of(input->cbegin(), input->cend(), [](const auto &tag) {
                   return tag.first == QLatin1String("input_peak_dbfs");
               });
    case EngineFault::deaf:
    case EngineFault::stopTimeout:
    case EngineFault::workerOverdue:
        return true;
    case EngineFault::failed:
    case EngineFault::fellBack:
        if (!cause || *cause == QLatin1String("recogniser_stopped") || *cause == QLatin1String("deaf"))
            return true;
        if (*cause == QLatin1String("language_unavailable"))
            return modelOnDevice.value_or(false);
        return false;
    case EngineFault::focusTooSlow:
    case EngineFault::focusNoMemory:
    case EngineFault::focusFailed:
    case EngineFault::modelTooSlow:
    case EngineFault::nearLimit:
        return false;
    }
    return false;
}

bool EngineFaultObservation::isSeen() const
{
    return isDefect()
        && (kind == EngineFault::deaf || kind == EngineFault::stalled || kind == EngineFault::failed);
}

QStringList EngineFaultObservation::fingerprint() const
{
    return {QStringLiteral("engine-fault"), tokenOf(kind), engine};
}

ReportTags EngineFaultObservation::reportTags() const
{
    ReportTags tags;
    const auto put = [&tags](const char *name, const QString &value) {
        tags.append({QString::fromLatin1(name), value});
    };
    if (!language.isEmpty())
        put("lang", language);
    put("engine", engine);
    put("surface", tokenOf(surface));
    if (backend)
        put("backend", *backend);
    if (code)
        put("code", *code);
    if (firstCode)
        put("first_code", *firstCode);
    if (cause)
        put("cause", *cause);
    if (trigger)
        put("trigger", tokenOf(*trigger));
    if (heard)
        put("heard", truth(*heard));
    if (retries)
        put("retries", QString::number(*retries));
    put("after_switch", truth(afterSwitch));
    put("engine_seconds", QString::number(engineSeconds));
    if (modelOnDevice)
        put("model_on_device", truth(*modelOnDevice));
    if (domain)
        put("system_error", tokenOf(*domain) + u'/' + QString::number(faultNumber.value_or(0)));
    if (input)
        tags.append(*input);
    if (audibleSeconds)
        put("audible_seconds", QString::number(*audibleSeconds));
    if (pack)
        put("pack", *pack);
    if (packVersion)
        put("pack_version", *packVersion);
    if (workerBusyPercent)
        put("worker_busy_pct", QString::number(*workerBusyPercent));
    return tags;
}

AnalyticsEvent EngineFaultObservation::toEvent() const
{
    QVariantMap properties;
    properties.insert(QStringLiteral("kind"), tokenOf(kind));
    if (!language.isEmpty())
        properties.insert(QStringLiteral("lang"), canonicalLanguageTag(language));
    properties.insert(QStringLiteral("engine"), engine);
    properties.insert(QStringLiteral("after_switch"), afterSwitch);
    properties.insert(QStringLiteral("engine_seconds"), engineSeconds);
    properties.insert(QStringLiteral("surface"), tokenOf(surface));
    if (backend)
        properties.insert(QStringLiteral("backend"), *backend);
    properties.insert(QStringLiteral("allowed_below_floor"), false);
    properties.insert(QStringLiteral("dont_switch"), false);
    if (code)
        properties.insert(QStringLiteral("fault_code"), *code);
    if (domain)
        properties.insert(QStringLiteral("fault_domain"), tokenOf(*domain));
    if (faultNumber)
        properties.insert(QStringLiteral("fault_number"), *faultNumber);
    if (cause)
        properties.insert(QStringLiteral("cause"), *cause);
    if (trigger)
        properties.insert(QStringLiteral("trigger"), tokenOf(*trigger));
    if (heard)
        properties.insert(QStringLiteral("heard"), *heard);
    if (retries)
        properties.insert(QStringLiteral("retries"), std::clamp(*retries, 0, 3));
    QVariantMap onComputer = properties;
    onComputer.remove(QStringLiteral("lang"));
    onComputer.remove(QStringLiteral("engine_seconds"));
    return AnalyticsEvent{QStringLiteral("engine_fault"), properties, onComputer};
}

} // namespace kestrovale
