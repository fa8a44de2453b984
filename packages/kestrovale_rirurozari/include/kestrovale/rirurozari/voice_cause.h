#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/rirurozari/listening_error.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// What the reader is told about a failure, and what travels to linked
/// devices. Members in wire order.
enum class VoiceCause {
    permission,
    speechPermission,
    dictationOff,
    microphoneBusy,
    noConnection,
    servicePermission,
    languageUnavailable,
    recogniserStopped,
    deaf,
};

constexpr auto enumNamesOf(VoiceCause)
{
    return enumNameList(u"VoiceCause",
                        {u"permission", u"speechPermission", u"dictationOff", u"microphoneBusy",
                         u"noConnection", u"servicePermission", u"languageUnavailable", u"recogniserStopped",
                         u"deaf"});
}

/// "permission", "speech_permission", ... as sent between devices.
QString wireName(VoiceCause cause);

/// The member whose wire name equals the text, or none.
std::optional<VoiceCause> voiceCauseFromWire(QStringView wire);

/// What a linked device reports about its microphone: its cause when it
/// names one, else the refusal "permission" or "busy", else none.
std::optional<VoiceCause> voiceCauseOfPeer(const std::optional<QString> &causeWire,
                                           const std::optional<QString> &refusal);

/// Sorts a failure code (none when the error had none). `heard` is whether
/// the session had already recognised words: a language cannot be
/// unavailable once it was heard, so the recogniser stopped instead.
/// `detail` is a failure's valid detail (source/domain/code).
VoiceCause voiceCauseOfCode(const std::optional<QString> &code, bool heard,
                            const std::optional<QString> &detail = std::nullopt);

/// Sorts any error a listening session ended with.
VoiceCause voiceCauseOf(const ListeningError &error, bool heard = false);

} // namespace kestrovale
