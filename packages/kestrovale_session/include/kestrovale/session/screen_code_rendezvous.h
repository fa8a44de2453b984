#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/code_rendezvous_exchange.h"
#include "kestrovale/session/relay_config.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

namespace kestrovale {

/// Turns the short code a screen shows into that screen's offer, through
/// the configured relay only: the code's lookup handle is asked of the
/// relay's code registry (the "codes" sibling of its rooms, over https, or
/// http to a loopback relay), then caller and screen meet in the code's
/// relay room, run SPAKE2 and the screen sends its offer sealed under the
/// key they share. The code itself never travels. Every network, protocol
/// and crypto failure ends in one `CodeRendezvousOutcome`; nothing throws,
/// and nothing lives on between calls.
///
///     ScreenCodeRendezvous rendezvous;
///     auto resolving = rendezvous.resolve(RelayConfig::fromEnvironment(), typed, deviceId);
///     const CodeRendezvousResult result = co_await resolving;
class ScreenCodeRendezvous
{
public:
    /// For the registry's response head, and again for its body.
    static constexpr std::chrono::seconds registryLimit{6};
    /// For the room's WebSocket to open.
    static constexpr std::chrono::seconds joinLimit{6};
    /// The registry's answer is one small object; a larger body is no answer.
    static constexpr qsizetype maxRegistryBodyBytes = 16384;
    /// Exchange messages are small; a larger room frame ends the room.
    static constexpr qsizetype maxRoomFrameBytes = 65536;

    struct Options {
        std::shared_ptr<TimerSource> timers = TimerSource::system();
    };

    ScreenCodeRendezvous() : ScreenCodeRendezvous(Options{}) {}
    explicit ScreenCodeRendezvous(Options options) : m_options(std::move(options)) {}

    /// `code` as typed (normalised here); `fromDeviceId` is this device's
    /// id, the screen's SPAKE2 peer. Without a relay the result is
    /// `unreachable`; a code too short to be one is `noSuchCode`, asked of
    /// nobody.
    QCoro::Task<CodeRendezvousResult> resolve(RelayConfig relay, QString code, QString fromDeviceId);

private:
    Options m_options;
};

} // namespace kestrovale
