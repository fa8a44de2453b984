// This computer as the voice source of a cast: the voice member on the
// cast session, and what this computer's display windows are told of it.
#include "kestrovale/session/voice_source_messages.h"
#include "connectivity_log.h"
#include "hub_state.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

CastVoiceSource *ConnectivityHub::castVoice() const
{
    return d->castVoice.get();
}

void ConnectivityHub::State::startCastVoice(MemberSession &session)
{
    stopCastVoice();
    if (castVoiceFactory)
        castVoice = castVoiceFactory(session);
    if (castVoice)
        castVoiceWatch = castVoice->observe([this] { onCastVoice(); });
    else
        qCInfo(connectivityLog).noquote() << u"[cast-in] no voice source for the cast"_s;
    // The windows learn at once whether this computer listens, even when
    // it never will.
    tellOwnScreensVoice();
}

void ConnectivityHub::State::stopCastVoice()
{
    if (!castVoice)
        return;
    castVoiceWatch.disconnect();
    // Cleared before it goes, so that nothing reads a voice being disposed.
    std::unique_ptr<CastVoiceSource> ending = std::move(castVoice);
    ending.reset();
    tellOwnScreensVoice();
}

void ConnectivityHub::State::onCastVoice()
{
    if (bridging())
        publishCastSnapshot();
    tellOwnScreensVoice();
    Q_EMIT q->changed();
}

void ConnectivityHub::State::tellOwnScreensVoice(bool force)
{
    const bool listening = castVoice && castVoice->listening();
    const ToldVoice state{.listening = listening, .fellBack = listening && castVoice->fellBack()};
    if (!force && toldVoice == state)
        return;
    toldVoice = state;
    if (!hostSession)
        return;
    const VoiceSourceSet told{.on = state.listening,
                              .in = state.fellBack ? std::optional(u"system"_s) : std::nullopt,
                              .rev = {},
                              .pos = 0};
    for (const HostMember &member : QList<HostMember>(members)) {
        if (isOwnScreenMember(member))
            sendTo(member.peerId, told);
    }
}

} // namespace kestrovale
