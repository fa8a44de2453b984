#pragma once

#include "kestrovale/analytics/analytics.h"
#include "kestrovale/core/enum_names.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrovale {

/// What went wrong with a speech engine.
enum class EngineFault {
    deaf,
    fellBack,
    failed,
    stalled,
    stopTimeout,
    workerOverdue,
    focusTooSlow,
    focusNoMemory,
    focusFailed,
    modelTooSlow,
    nearLimit,
};
constexpr auto enumNamesOf(EngineFault)
{
    return enumNameList(u"EngineFault",
                        {u"deaf", u"fellBack", u"failed", u"stalled", u"stopTimeout", u"workerOverdue",
                         u"focusTooSlow", u"focusNoMemory", u"focusFailed", u"modelTooSlow", u"nearLimit"});
}

/// Where the engine ran.
enum class FaultSurface { prompter, take, dictation, voiceSource, desktop };
constexpr auto enumNamesOf(FaultSurface)
{
    return enumNameList(u"FaultSurface", {u"prompter", u"take", u"dictation", u"voiceSource", u"desktop"});
}

/// What started the engine.
enum class EngineTrigger { start, drag, restart, heal, languageSwitch, none };
constexpr auto enumNamesOf(EngineTrigger)
{
    return enumNameList(u"EngineTrigger",
                        {u"start", u"drag", u"restart", u"heal", u"languageSwitch", u"none"});
}

/// How a voice start ended.
enum class VoiceStartOutcome { listening, refused, failed };
constexpr auto enumNamesOf(VoiceStartOutcome)
{
    return enumNameList(u"VoiceStartOutcome", {u"listening", u"refused", u"failed"});
}

/// The system error domain a recogniser reported with a failure.
enum class FaultDomain {
    url,
    assistant,
    localRecogniser,
    speech,
    audioFile,
    avFoundation,
    status,
    posix,
    cocoa,
    unnamed,
    other,
};
constexpr auto enumNamesOf(FaultDomain)
{
    return enumNameList(u"FaultDomain",
                        {u"url", u"assistant", u"localRecogniser", u"speech", u"audioFile", u"avFoundation",
                         u"status", u"posix", u"cocoa", u"unnamed", u"other"});
}

/// Report tokens: "near_limit", "voice_source", "switch", "NSPOSIXErrorDomain", ...
QString tokenOf(EngineFault fault);
QString tokenOf(FaultSurface surface);
QString tokenOf(EngineTrigger trigger);
QString tokenOf(VoiceStartOutcome outcome);
QString tokenOf(FaultDomain domain);
/// The domain with that token; `other` for any other text.
FaultDomain faultDomainFromReported(const QString &token);

/// What an observation takes of the error an engine ended with. The areas
/// that know the error types fill it (this package knows none of them).
struct EngineFaultError {
    /// The canonical "error_" code when the error is a recognition failure.
    std::optional<QString> code;
    /// That failure's detail, "source/domain/number" when it has one.
    std::optional<QString> detail;
    /// Whether the model was on the computer, for a failure to start a
    /// speech model or a broken speech pack; none for other errors.
    std::optional<bool> modelOnDevice;
    friend bool operator==(const EngineFaultError &, const EngineFaultError &) = default;
};

/// Report tags as (name, value) pairs, in report order.
using ReportTags = QList<std::pair<QString, QString>>;

/// The report of one speech engine fault: a value that grows by copying as
/// the fault is diagnosed. Speech values travel as their report tokens
/// ("t-one", "speech_analyzer", "permission", "error_no_match").
struct EngineFaultObservation {
    EngineFault kind = EngineFault::failed;
    QString language;
    QString engine; ///< the engine name ("nemotron", "none", ...)
    bool afterSwitch = false;
    qint64 engineSeconds = 0;
    FaultSurface surface = FaultSurface::desktop;
    std::optional<QString> backend;
    std::optional<QString> code;
    std::optional<QString> firstCode;
    std::optional<FaultDomain> domain;
    std::optional<qint64> faultNumber;
    std::optional<QString> cause; ///< the cause's wire name
    std::optional<EngineTrigger> trigger;
    std::optional<bool> heard;
    std::optional<int> retries;
    std::optional<bool> modelOnDevice;
    /// The capture facts of the microphone as their own tags ("input_rate",
    /// "input_channels", "input_mix", "input_peak_dbfs"); "input_peak_dbfs"
    /// is present exactly when a peak level was measured.
    std::optional<ReportTags> input;
    std::optional<qint64> audibleSeconds;
    std::optional<QString> pack;
    std::optional<QString> packVersion;
    std::optional<int> workerBusyPercent;

    /// A copy with the surface and, when given, the backend.
    EngineFaultObservation naming(const std::optional<QString> &backend, FaultSurface surface) const;
    /// A copy with the cause, heard, retries and trigger; code, first code,
    /// domain and number from the error (absent without one); the
    /// model-on-device flag replaced only when the error carries one.
    EngineFaultObservation because(const std::optional<QString> &cause,
                                   const std::optional<EngineFaultError> &error, bool heard, int retries,
                                   EngineTrigger trigger) const;
    /// A copy with the audible seconds; the others replace the held ones only when given.
    EngineFaultObservation diagnosed(qint64 audibleSeconds,
                                     const std::optional<ReportTags> &input = std::nullopt,
                                     const std::optional<QString> &pack = std::nullopt,
                                     const std::optional<QString> &packVersion = std::nullopt,
                                     const std::optional<int> &workerBusyPercent = std::nullopt) const;

    /// A defect of the app rather than a circumstance of the user.
    bool isDefect() const;
    /// A defect the user noticed: the text did not follow.
    bool isSeen() const;
    /// "engine-fault", the kind's token, the engine.
    QStringList fingerprint() const;
    ReportTags reportTags() const;
    /// The usage event "engine_fault"; its on-computer form has neither
    /// "lang" nor "engine_seconds".
    AnalyticsEvent toEvent() const;

    friend bool operator==(const EngineFaultObservation &, const EngineFaultObservation &) = default;
};

} // namespace kestrovale
