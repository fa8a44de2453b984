// Which language version each screen of the hosted show reads, and the
// second stream for the strips that screens set apart: sent member by
// member, and only when it changes.
#include "kestrovale/connectivity/own_screens.h"
#include "hub_state.h"
#include "screen_frames.h"

namespace kestrovale {

namespace {

/// Sends `frame` to the connection unless the last one sent there makes it
/// needless, and keeps it as the last one.
template <typename Send>
void offerFrame(QHash<QString, ScriptVersionMessage> &sent, const QString &connectionId,
                const ScriptVersionMessage &frame, Send &&send)
{
    const auto previous = sent.constFind(connectionId);
    if (!versionFrameOwed(previous == sent.cend() ? std::nullopt : std::optional(*previous), frame))
        return;
    sent.insert(connectionId, frame);
    send(frame);
}

/// Drops the entries whose key is not among `kept`.
template <typename Value>
void keepOnly(QHash<QString, Value> &entries, const QSet<QString> &kept)
{
    for (auto it = entries.begin(); it != entries.end();) {
        if (kept.contains(it.key()))
            ++it;
        else
            it = entries.erase(it);
    }
}

/// What one of this computer's own screens shows of a bridged cast: the
/// caster's version for the script on screen (the overlay strip its strip
/// version, once the caster sent one), else the script's own text.
ScriptVersionMessage castFrameFor(const QString &memberId, const QString &hash,
                                  const MemberScriptVersions &screens, const MemberScriptVersions &strips,
                                  bool stripSaid)
{
    const bool overlay = stripSaid && memberId.contains(u"/overlay");
    if (const auto version = (overlay ? strips : screens).forScript(hash))
        return version->asForStrip(false);
    return untranslatedFrame(hash, false);
}

} // namespace

void ConnectivityHub::State::syncVersions()
{
    if (!hostSession)
        return;
    const QList<HostMember> list = members;
    QSet<QString> present;
    for (const HostMember &member : list) {
        present.insert(member.peerId);
        const QString id = memberKeyOf(member);
        if (!versionScreens.contains(id))
            continue;
        ScriptVersionMessage frame;
        if (bridging()) {
            // The other members of this computer's show never see the
            // caster's versions.
            const QString hash = castScript ? castScript->hash : QString();
            frame = isOwnScreenMember(member)
                ? castFrameFor(id, hash, castVersions, castStripVersions, castSaidStripVersion)
                : untranslatedFrame(hash, false);
        } else {
            const std::optional<QString> language = screenChoices.version ? screenChoices.version(id)
                                                                          : std::nullopt;
            frame = versionFrameFor(lastScript, language, false);
        }
        offerFrame(versionSent, member.peerId, frame,
                   [&](const ScriptVersionMessage &sent) { sendTo(member.peerId, sent); });
    }
    keepOnly(versionSent, present);

    for (const HostMember &member : list) {
        const QString id = memberKeyOf(member);
        if (isOwnScreenMember(member) || !stripApart.contains(id) || !versionScreens.contains(id)
            || !(screenChoices.strip && screenChoices.strip(id)))
            continue;
        // A bridged cast's strips show the script's own text.
        const std::optional<QString> language = !bridging() && screenChoices.stripVersion
            ? screenChoices.stripVersion(id)
            : std::nullopt;
        offerFrame(stripVersionSent, member.peerId,
                   versionFrameFor(bridging() ? castScript : lastScript, language, true),
                   [&](const ScriptVersionMessage &frame) { sendTo(member.peerId, frame); });
    }
    keepOnly(stripVersionSent, present);
}

void ConnectivityHub::State::forgetDepartedScreenMembers(const QList<HostMember> &list)
{
    QSet<QString> ids;
    QSet<QString> froms;
    for (const HostMember &member : list) {
        ids.insert(memberKeyOf(member));
        froms.insert(member.peerId);
    }
    versionScreens.intersect(ids);
    stripScreens.intersect(ids);
    stripApart.intersect(ids);
    keepOnly(stripStates, ids);
    keepOnly(formSent, froms);
}

void ConnectivityHub::State::clearScreens()
{
    // A member of the next run is a new connection: it announces what it
    // shows again and is sent everything anew.
    stripScreens.clear();
    stripApart.clear();
    versionScreens.clear();
    formSent.clear();
    stripStates.clear();
    versionSent.clear();
    stripVersionSent.clear();
}

void ConnectivityHub::syncVersions()
{
    d->syncVersions();
}

bool ConnectivityHub::showsVersions(const QString &memberId) const
{
    return d->versionScreens.contains(memberId);
}

} // namespace kestrovale
