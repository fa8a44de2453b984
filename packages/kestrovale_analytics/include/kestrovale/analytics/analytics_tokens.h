#pragma once

#include "kestrovale/core/enum_names.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace kestrovale {

// The closed sets of values that a string property of a usage event may
// take. Each enum names its members with `enumNamesOf`; a member's wire
// token is its snake-case name (`snakeCaseEnumName`) unless the enum lists
// its own tokens with `wireTokensOf`, for the tokens that are no member name.

enum class ReadMode { rirurozari, autoscroll };
constexpr auto enumNamesOf(ReadMode)
{
    return enumNameList(u"ReadMode", {u"rirurozari", u"autoscroll"});
}

enum class ThermalState { nominal, fair, serious, critical };
constexpr auto enumNamesOf(ThermalState)
{
    return enumNameList(u"ThermalState", {u"nominal", u"fair", u"serious", u"critical"});
}

enum class ReadOutcome { ok, wentNowhere, deaf, fellBack, failed, stalled };
constexpr auto enumNamesOf(ReadOutcome)
{
    return enumNameList(u"ReadOutcome", {u"ok", u"wentNowhere", u"deaf", u"fellBack", u"failed", u"stalled"});
}

enum class AudibleInput { none, underTenSeconds, underAMinute, overAMinute };
constexpr auto enumNamesOf(AudibleInput)
{
    return enumNameList(u"AudibleInput", {u"none", u"underTenSeconds", u"underAMinute", u"overAMinute"});
}
constexpr auto wireTokensOf(AudibleInput)
{
    return enumNameList(u"AudibleInput", {u"none", u"lt_10s", u"lt_60s", u"gte_60s"});
}

enum class SinceInstall { withinHour, withinDay, withinWeek, withinMonth, later };
constexpr auto enumNamesOf(SinceInstall)
{
    return enumNameList(u"SinceInstall",
                        {u"withinHour", u"withinDay", u"withinWeek", u"withinMonth", u"later"});
}
constexpr auto wireTokensOf(SinceInstall)
{
    return enumNameList(u"SinceInstall", {u"lt_1h", u"lt_1d", u"lt_7d", u"lt_30d", u"gte_30d"});
}

/// How a download of a speech pack went.
enum class ModelDownloadOutcome { started, finished, failed };
constexpr auto enumNamesOf(ModelDownloadOutcome)
{
    return enumNameList(u"ModelDownloadOutcome", {u"started", u"finished", u"failed"});
}

enum class LinkCarrier { mdns, qr, manual, relay, inbound };
constexpr auto enumNamesOf(LinkCarrier)
{
    return enumNameList(u"LinkCarrier", {u"mdns", u"qr", u"manual", u"relay", u"inbound"});
}

enum class DeviceLinkReason { linked, declined, refusedByPolicy, noAnswer, failedLocally };
constexpr auto enumNamesOf(DeviceLinkReason)
{
    return enumNameList(u"DeviceLinkReason",
                        {u"linked", u"declined", u"refusedByPolicy", u"noAnswer", u"failedLocally"});
}

/// The kind of a device that shows or casts a script.
enum class ScreenKind { phone, tablet, desktop, tv, watch, unknown };
constexpr auto enumNamesOf(ScreenKind)
{
    return enumNameList(u"ScreenKind", {u"phone", u"tablet", u"desktop", u"tv", u"watch", u"unknown"});
}

enum class ScreenDialResult {
    delivered,
    deliveredDegraded,
    unreachable,
    codeRefused,
    versionRefused,
    notReady
};
constexpr auto enumNamesOf(ScreenDialResult)
{
    return enumNameList(u"ScreenDialResult",
                        {u"delivered", u"deliveredDegraded", u"unreachable", u"codeRefused",
                         u"versionRefused", u"notReady"});
}

enum class PermissionAsked { microphone, camera, nearbyDevices };
constexpr auto enumNamesOf(PermissionAsked)
{
    return enumNameList(u"PermissionAsked", {u"microphone", u"camera", u"nearbyDevices"});
}

enum class PermissionOutcome { granted, denied, blocked };
constexpr auto enumNamesOf(PermissionOutcome)
{
    return enumNameList(u"PermissionOutcome", {u"granted", u"denied", u"blocked"});
}

enum class ScriptOrigin { demo, demoEdited, own, dictated, imported, file, notion, googleDocs, icloud };
constexpr auto enumNamesOf(ScriptOrigin)
{
    return enumNameList(u"ScriptOrigin",
                        {u"demo", u"demoEdited", u"own", u"dictated", u"imported", u"file", u"notion",
                         u"googleDocs", u"icloud"});
}
constexpr auto wireTokensOf(ScriptOrigin)
{
    return enumNameList(u"ScriptOrigin",
                        {u"demo", u"demo_edited", u"own", u"dictated", u"imported", u"file", u"notion",
                         u"gdocs", u"icloud"});
}

enum class ReadingStyle { glow, focus, karaoke, boldStart, plain };
constexpr auto enumNamesOf(ReadingStyle)
{
    return enumNameList(u"ReadingStyle", {u"glow", u"focus", u"karaoke", u"boldStart", u"plain"});
}

enum class ThemeChoice { classic, green, amber, red, paper, sepia, custom };
constexpr auto enumNamesOf(ThemeChoice)
{
    return enumNameList(u"ThemeChoice",
                        {u"classic", u"green", u"amber", u"red", u"paper", u"sepia", u"custom"});
}

enum class TakeMedium { audio, video };
constexpr auto enumNamesOf(TakeMedium)
{
    return enumNameList(u"TakeMedium", {u"audio", u"video"});
}

enum class TakeOutcome { saved, empty, failed };
constexpr auto enumNamesOf(TakeOutcome)
{
    return enumNameList(u"TakeOutcome", {u"saved", u"empty", u"failed"});
}

enum class MicCaptureSurface { videoTake, audioTake, meter, voice };
constexpr auto enumNamesOf(MicCaptureSurface)
{
    return enumNameList(u"MicCaptureSurface", {u"videoTake", u"audioTake", u"meter", u"voice"});
}

enum class SlowReadCount { one, twoToThree, fourToNine, tenOrMore };
constexpr auto enumNamesOf(SlowReadCount)
{
    return enumNameList(u"SlowReadCount", {u"one", u"twoToThree", u"fourToNine", u"tenOrMore"});
}
constexpr auto wireTokensOf(SlowReadCount)
{
    return enumNameList(u"SlowReadCount", {u"1", u"2_3", u"4_9", u"gte_10"});
}

enum class MicGap { twoToFour, fourToEight, eightToTwelve, twelveOrMore };
constexpr auto enumNamesOf(MicGap)
{
    return enumNameList(u"MicGap", {u"twoToFour", u"fourToEight", u"eightToTwelve", u"twelveOrMore"});
}
constexpr auto wireTokensOf(MicGap)
{
    return enumNameList(u"MicGap", {u"2_4s", u"4_8s", u"8_12s", u"gte_12s"});
}

enum class MicReadsEnding { recovered, stalled, lost, stopped };
constexpr auto enumNamesOf(MicReadsEnding)
{
    return enumNameList(u"MicReadsEnding", {u"recovered", u"stalled", u"lost", u"stopped"});
}

enum class LanguageScopeSurface { script, settings };
constexpr auto enumNamesOf(LanguageScopeSurface)
{
    return enumNameList(u"LanguageScopeSurface", {u"script", u"settings"});
}

enum class LanguageSearchSurface { script, settings, appLanguage };
constexpr auto enumNamesOf(LanguageSearchSurface)
{
    return enumNameList(u"LanguageSearchSurface", {u"script", u"settings", u"appLanguage"});
}

enum class UpdateWallOutcome { shown, held, postponed, lifted };
constexpr auto enumNamesOf(UpdateWallOutcome)
{
    return enumNameList(u"UpdateWallOutcome", {u"shown", u"held", u"postponed", u"lifted"});
}

/// An enum whose wire tokens are not all its members' snake-case names.
template <typename Enum>
concept WireTokenedEnum = NamedEnum<Enum> && std::is_class_v<decltype(wireTokensOf(Enum{}))>;

/// The member's wire token: "lt_7d" for `SinceInstall::withinWeek`,
/// "nearby_devices" for `PermissionAsked::nearbyDevices`.
template <NamedEnum Enum>
QString wireToken(Enum value)
{
    if constexpr (WireTokenedEnum<Enum>)
        return wireTokensOf(value).members[std::size_t(value)].toString();
    else
        return snakeCaseEnumName(value);
}

/// Every wire token of one enum, in declaration order.
template <NamedEnum Enum>
QStringList wireTokensOfAll()
{
    QStringList tokens;
    for (std::size_t index = 0; index < enumNamesOf(Enum{}).members.size(); ++index)
        tokens.append(wireToken(Enum(index)));
    return tokens;
}

/// The report names of the recognisers in the declaration order of the
/// speech area's `AsrEngine` ("std", "nemotron", ..., "none", "other"). The
/// speech area names its engines from this list, so a new engine is added
/// here first.
const QStringList &asrEngineWireTokens();

/// Every text a string property of a usage event may hold besides a
/// language tag or code: the tokens of the enums above, of the speech and
/// voice enums, and the 33 canonical recognition failure codes.
const QSet<QString> &analyticsWireTokens();

} // namespace kestrovale
