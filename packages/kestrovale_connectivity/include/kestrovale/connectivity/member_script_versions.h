#pragma once

#include "kestrovale/session/session_script_message.h"

#include <QList>
#include <QString>

#include <memory>

namespace kestrovale {

/// The language versions a show's leader has sent this member, one per
/// source script and only the newest few: a version stands for its script
/// until the leader sends another (or one without a language) for it.
class MemberScriptVersions
{
public:
    /// How many source scripts keep a version: the one on screen and the
    /// one the leader just moved from.
    static constexpr qsizetype keptScripts = 2;

    /// Keeps `message` as the newest, in place of the one for the same source
    /// script. Returns whether what is kept changed: an equal message keeps the
    /// held one, so a screen built from it keeps its place.
    bool take(const ScriptVersionMessage &message);
    /// The version kept for the script with content hash `hash`, or null when
    /// there is none, it chose no language or the hash is empty (no script).
    std::shared_ptr<const ScriptVersionMessage> forScript(const QString &hash) const;
    /// Forgets every version, as when the leader's show ends.
    void clear() { m_messages.clear(); }

private:
    QList<std::shared_ptr<const ScriptVersionMessage>> m_messages; ///< oldest first
};

} // namespace kestrovale
