/*
 * Plays the host's half of a session handshake against a fake client transport: it answers the
 * latest hello with a challenge, checks the latest confirmation against that challenge and then
 * delivers the welcome. The stored auth ties the steps together, so verify gives nothing until a
 * challenge has succeeded.
 */
#include "kestrovale/session/testing/scripted_host.h"

namespace kestrovale::testing {

bool ScriptedHost::challenge(FakeClientTransport &transport)
{
    const QList<SessionHello> hellos = transport.sentOf<SessionHello>();
    if (hellos.isEmpty())
        return false;
    auth = LanHostAuth::challenge(binding, credentials, hellos.last().pk, hellos.last().id);
    if (!auth)
        return false;
    transport.receive(SessionAuthChallenge{.shares = auth->shares()});
    return true;
}

std::optional<LanHostConfirmation> ScriptedHost::verify(const FakeClientTransport &transport)
{
    const QList<SessionAuthConfirm> answers = transport.sentOf<SessionAuthConfirm>();
    if (!auth || answers.isEmpty())
        return std::nullopt;
    return auth->verify(answers.last().confirmations);
}

bool ScriptedHost::admit(FakeClientTransport &transport, SessionWelcome welcome)
{
    if (!challenge(transport))
        return false;
    // The client's confirmation must already be among the sent messages here: verify reads the
    // list at once and does not wait.
    const std::optional<LanHostConfirmation> proved = verify(transport);
    if (!proved)
        return false;
    // Overwrites whatever mac the caller put into the welcome.
    welcome.mac = proved->mac;
    transport.receive(welcome);
    return true;
}

} // namespace kestrovale::testing
