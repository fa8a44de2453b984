#include "kestrovale/session/testing/scripted_host.h"

namespace kestrovale::testing {

bool ScriptedHost::challenge()
{
    const QList<SessionHello> hellos = sent<SessionHello>();
    if (hellos.isEmpty())
        return false;
    m_auth = LanHostAuth::challenge(binding, credentials, hellos.last().pk, hellos.last().id);
    if (!m_auth)
        return false;
    say(SessionAuthChallenge{.shares = m_auth->shares()});
    return true;
}

std::optional<LanHostConfirmation> ScriptedHost::verify()
{
    const QList<SessionAuthConfirm> answers = sent<SessionAuthConfirm>();
    if (!m_auth || answers.isEmpty())
        return std::nullopt;
    return m_auth->verify(answers.last().confirmations);
}

bool ScriptedHost::admit(SessionWelcome welcome)
{
    if (!challenge())
        return false;
    const std::optional<LanHostConfirmation> proved = verify();
    if (!proved)
        return false;
    welcome.mac = proved->mac;
    say(welcome);
    return true;
}

} // namespace kestrovale::testing
