#pragma once

#include "kestrovale/session/lan_host_auth.h"
#include "kestrovale/session/testing/fake_client_transport.h"

#include <QString>

#include <optional>

namespace kestrovale::testing {

/// The host's side of one member connection, played by the test with the
/// real pairing proof over a `FakeClientTransport`: it challenges the
/// member's last hello with its credentials, checks the answer and welcomes
/// the member with its own confirmation, as a host session would.
struct ScriptedHost {
    /// The LAN channel id, or the relay room's binding.
    QString binding;
    LanHostCredentials credentials;
    std::optional<LanHostAuth> auth;

    /// Sends the challenge for the member's last hello; false when there is
    /// no hello or its share is unusable.
    bool challenge(FakeClientTransport &transport);
    /// The match of the member's last "authOk", or none.
    std::optional<LanHostConfirmation> verify(const FakeClientTransport &transport);
    /// Challenges, verifies and, when the proof matched, sends `welcome`
    /// with the host's confirmation; false when it did not match.
    bool admit(FakeClientTransport &transport, SessionWelcome welcome);
};

} // namespace kestrovale::testing
