#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/rirurozari/voice_cause.h"

#include <QObject>

#include <optional>

namespace kestrovale {

/// This computer as the voice source of a show that is cast to it, as the
/// hub reads it: whether it listens, where it heard the reader last, and
/// what stops it (the shell tells the user of that trouble).
/// It notifies `changed` on every change of these; letting it go ends it.
class CastVoiceSource : public Observable
{
    Q_OBJECT

public:
    using Observable::Observable;
    ~CastVoiceSource() override = default;

    /// It hears the microphone for the cast's read.
    virtual bool listening() const = 0;
    /// Its microphone choice fell back to the system input.
    virtual bool fellBack() const = 0;
    /// The caster has made this computer its voice source.
    virtual bool madeVoiceSource() const = 0;
    /// The token position (as the wire counts it) of the reader's place it
    /// heard last; none while it is not the voice source or has no place.
    virtual std::optional<qint64> heardPosition() const = 0;
    /// Why it refused to follow the caster's read, until the refusal is
    /// withdrawn; none while nothing refuses.
    virtual std::optional<VoiceCause> refusal() const = 0;
    /// It hears the reader but cannot make out the words.
    virtual bool deaf() const = 0;
};

} // namespace kestrovale
