/*
 * Keeps the latest version message of each script, at most keptScripts of them, ordered from the
 * longest untouched to the newest.
 */
#include "kestrovale/connectivity/member_script_versions.h"

namespace kestrovale {

bool MemberScriptVersions::take(const ScriptVersionMessage &message)
{
    for (qsizetype i = 0; i < m_messages.size(); ++i) {
        if (m_messages[i]->orig != message.orig)
            continue;
        // There is at most one message per orig, so the search can stop at the first match.
        const std::shared_ptr<const ScriptVersionMessage> held = m_messages.takeAt(i);
        if (*held == message) {
            // An unchanged message still moves to the end, which keeps a repeated script from
            // being trimmed first.
            m_messages.append(held);
            return false;
        }
        break;
    }
    m_messages.append(std::make_shared<const ScriptVersionMessage>(message));
    while (m_messages.size() > keptScripts)
        m_messages.removeFirst();
    return true;
}

std::shared_ptr<const ScriptVersionMessage> MemberScriptVersions::forScript(const QString &hash) const
{
    // A screen without a script reads no version, whatever came without a
    // hash.
    if (hash.isEmpty())
        return nullptr;
    for (const auto &message : m_messages)
        if (message->orig == hash && !message->lang.isEmpty())
            return message;
    return nullptr;
}

} // namespace kestrovale
