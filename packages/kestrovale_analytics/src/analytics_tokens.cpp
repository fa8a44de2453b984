#include "kestrovale/analytics/analytics_tokens.h"

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/analytics/install_context.h"
#include "kestrovale/rirurozari/recognition_failure.h"
#include "kestrovale/rirurozari/speech_backend.h"
#include "kestrovale/rirurozari/voice_cause.h"

namespace kestrovale {
namespace {

template <NamedEnum Enum, typename Name>
void addAll(QSet<QString> &tokens, Name name)
{
    for (std::size_t index = 0; index < enumNamesOf(Enum{}).members.size(); ++index)
        tokens.insert(name(Enum(index)));
}

template <NamedEnum Enum>
void addWireTokens(QSet<QString> &tokens)
{
    addAll<Enum>(tokens, [](Enum value) { return wireToken(value); });
}

QSet<QString> collectWireTokens()
{
    QSet<QString> tokens;
    addWireTokens<ReadMode>(tokens);
    for (const QString &engine : asrEngineWireTokens())
        tokens.insert(engine);
    addAll<EngineFault>(tokens, [](EngineFault value) { return tokenOf(value); });
    addAll<FaultSurface>(tokens, [](FaultSurface value) { return tokenOf(value); });
    addAll<VoiceCause>(tokens, [](VoiceCause value) { return wireName(value); });
    addAll<EngineTrigger>(tokens, [](EngineTrigger value) { return tokenOf(value); });
    addAll<FaultDomain>(tokens, [](FaultDomain value) { return tokenOf(value); });
    addAll<SpeechBackend>(tokens, [](SpeechBackend value) { return reportedName(value); });
    addWireTokens<ThermalState>(tokens);
    addWireTokens<ReadOutcome>(tokens);
    addWireTokens<AudibleInput>(tokens);
    addWireTokens<SinceInstall>(tokens);
    addWireTokens<ModelDownloadOutcome>(tokens);
    addWireTokens<LinkCarrier>(tokens);
    addWireTokens<DeviceLinkReason>(tokens);
    addWireTokens<ScreenKind>(tokens);
    addWireTokens<ScreenDialResult>(tokens);
    addWireTokens<PermissionAsked>(tokens);
    addWireTokens<PermissionOutcome>(tokens);
    addWireTokens<ScriptOrigin>(tokens);
    addWireTokens<ReadingStyle>(tokens);
    addWireTokens<ThemeChoice>(tokens);
    addWireTokens<TakeMedium>(tokens);
    addWireTokens<TakeOutcome>(tokens);
    addWireTokens<MicCaptureSurface>(tokens);
    addWireTokens<SlowReadCount>(tokens);
    addWireTokens<MicGap>(tokens);
    addWireTokens<MicReadsEnding>(tokens);
    addWireTokens<LanguageScopeSurface>(tokens);
    addWireTokens<LanguageSearchSurface>(tokens);
    addWireTokens<UpdateWallOutcome>(tokens);
    addAll<VoiceStartOutcome>(tokens, [](VoiceStartOutcome value) { return tokenOf(value); });
    for (const QString &code : RecognitionFailure::knownCodes())
        tokens.insert(code);
    return tokens;
}

} // namespace

const QStringList &asrEngineWireTokens()
{
    static const QStringList tokens = {
        QStringLiteral("std"),          QStringLiteral("nemotron"),        QStringLiteral("nemotron-max"),
        QStringLiteral("t-one"),        QStringLiteral("gigaam"),          QStringLiteral("ka-fastconformer"),
        QStringLiteral("gigaam-ml"),    QStringLiteral("gigaam-ml-large"), QStringLiteral("eu-conformer"),
        QStringLiteral("ca-conformer"), QStringLiteral("tr-zipformer"),    QStringLiteral("none"),
        QStringLiteral("other"),
    };
    return tokens;
}

const QSet<QString> &analyticsWireTokens()
{
    static const QSet<QString> tokens = collectWireTokens();
    return tokens;
}

} // namespace kestrovale
