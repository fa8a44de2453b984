#pragma once

#include "kestrovale/rirurozari/voice_cause.h"

#include <optional>

namespace kestrovale {

/// Whose voice drives a read the editor leads: this computer's microphone or
/// a linked device of the show. A read that follows the voice asks it before
/// it starts or resumes, tells it when the reader was moved by other means,
/// and leaves listening to its own follow controller while another device's
/// voice drives it.
class ReadVoiceDrive
{
public:
    virtual ~ReadVoiceDrive() = default;

    /// Called before a voice-tracked read starts or resumes; false keeps it
    /// from starting (the chosen device cannot be reached).
    virtual bool start() = 0;
    /// The reader's place was set by other means than the voice.
    virtual void moved(bool sameWord) = 0;
    /// Another device's voice drives (or would drive) the read.
    virtual bool elsewhere() const = 0;
    /// The cause members are told, in place of the follow controller's.
    virtual std::optional<VoiceCause> voiceCause() const = 0;
};

} // namespace kestrovale
