#pragma once

#include "kestrovale/rirurozari/voice_cause.h"

#include <QObject>
#include <QString>

#include <optional>

namespace kestrovale {

/// What the editor's live reading signal reads of the device voice of
/// reads led from the editor. `changed` follows every change.
class LiveVoiceSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~LiveVoiceSource() override = default;

    /// The display word the listening device is expected to hear next.
    virtual std::optional<int> nextWord() const = 0;
    /// The listening linked device that hears the reader but makes out no words.
    virtual std::optional<QString> deafOn() const = 0;
    /// The device whose listening stopped or failed to start; empty when no
    /// device of the show can listen; none without trouble.
    virtual std::optional<QString> troubleDevice() const = 0;
    virtual std::optional<VoiceCause> troubleCause() const = 0;
    /// The device that listens ("this-device" for this computer), or none.
    virtual std::optional<QString> listeningDevice() const = 0;
    /// The listening device's microphone fell back to the system one.
    virtual bool fellBack() const = 0;
    /// Forgets the trouble device and tells the listeners, when there is one.
    virtual void dismissTrouble() = 0;

Q_SIGNALS:
    void changed();
};

} // namespace kestrovale
