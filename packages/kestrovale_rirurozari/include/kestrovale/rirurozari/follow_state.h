#pragma once

#include "kestrovale/core/enum_names.h"

namespace kestrovale {

/// How a read advances: the text follows the voice, or scrolls at a speed.
enum class FollowMode { rirurOzari, autoScroll };
constexpr auto enumNamesOf(FollowMode)
{
    return enumNameList(u"FollowMode", {u"rirurOzari", u"autoScroll"});
}

/// What the follow controller of a read is doing.
enum class FollowPhase { idle, listening, preparingModel, packNeeded, voiceBlocked, dictationOff, error };
constexpr auto enumNamesOf(FollowPhase)
{
    return enumNameList(u"FollowPhase", {u"idle", u"listening", u"preparingModel", u"packNeeded",
                                         u"voiceBlocked", u"dictationOff", u"error"});
}

} // namespace kestrovale
