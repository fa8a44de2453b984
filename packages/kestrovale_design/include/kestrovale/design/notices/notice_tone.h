#pragma once

#include "kestrovale/core/enum_names.h"

namespace kestrovale {

/// What a notice says about what happened: its colour and its icon.
enum class NoticeTone { success, error, warning, info };
constexpr auto enumNamesOf(NoticeTone)
{
    return enumNameList(u"NoticeTone", {u"success", u"error", u"warning", u"info"});
}

/// How a notice ended. `dismissed`: flicked away, closed, or dismissed by an
/// accessibility action; `replaced`: a newer notice or a repeat took its place;
/// `closed`: no host could show it, or the host went away.
enum class NoticeEnd { timedOut, dismissed, action, replaced, closed };
constexpr auto enumNamesOf(NoticeEnd)
{
    return enumNameList(u"NoticeEnd", {u"timedOut", u"dismissed", u"action", u"replaced", u"closed"});
}

} // namespace kestrovale
