/*
 * Gives back the state the test last stored, through two setters that each replace their own group
 * of fields and leave the other group alone. Assigning a field directly emits nothing.
 */
#pragma once

#include "kestrovale/connectivity/cast_voice_source.h"

#include <optional>

namespace kestrovale::testing {

/// This computer as a cast's voice source, in the state the test sets;
/// `changed` goes out on every `hears` and `troubled`.
class ScriptedCastVoice final : public CastVoiceSource
{
public:
    bool isListening = false;
    bool isFallenBack = false;
    bool isMade = false;
    std::optional<qint64> heard;
    std::optional<VoiceCause> refused;
    bool isDeaf = false;

    bool listening() const override { return isListening; }
    bool fellBack() const override { return isFallenBack; }
    bool madeVoiceSource() const override { return isMade; }
    std::optional<qint64> heardPosition() const override { return heard; }
    std::optional<VoiceCause> refusal() const override { return refused; }
    bool deaf() const override { return isDeaf; }

    void hears(bool listens, bool fallenBack, bool made, std::optional<qint64> position)
    {
        // All four values are in place before the signal, so a directly connected listener never
        // reads a half-updated state.
        isListening = listens;
        isFallenBack = fallenBack;
        isMade = made;
        heard = position;
        Q_EMIT changed();
    }

    void troubled(std::optional<VoiceCause> refusal, bool deaf)
    {
        // Passing no cause clears an earlier refusal.
        refused = refusal;
        isDeaf = deaf;
        Q_EMIT changed();
    }
};

} // namespace kestrovale::testing
