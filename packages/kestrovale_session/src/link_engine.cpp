#include "kestrovale/session/link_engine.h"

#include "session_log.h"

#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr qsizetype longestToken = 256;

const QString capReason = u"cap"_s;
const QString declinedReason = u"declined"_s;

} // namespace

bool isUsableLinkToken(QStringView token)
{
    if (token.isEmpty() || token.size() > longestToken)
        return false;
    for (const QChar character : token) {
        if (character.unicode() < 0x21 || character.unicode() > 0x7e)
            return false;
    }
    return true;
}

LinkEngine::LinkEngine(LinkEngineSettings settings) : m_settings(std::move(settings)) {}

void LinkEngine::offer()
{
    if (m_stopped)
        return;
    if (!m_settings.mayLink()) {
        report(LinkResult::declinedCap);
        return;
    }
    // An offer made again while one waits carries the same token: the answer
    // that comes may be to either, and the peer keeps the token it answered.
    std::optional<QString> token = m_offeredToken;
    if (!token)
        token = m_settings.newOwnToken();
    if (!token || !isUsableLinkToken(*token)) {
        qCWarning(sessionLog).noquote() << u"[links] no token to offer "_s + m_settings.peerId;
        report(LinkResult::failedLocally);
        return;
    }
    m_offeredToken = token;
    m_settings.send(LinkOffer{.id = m_settings.ownId, .name = m_settings.ownName, .tok = *token});
}

void LinkEngine::handle(const SessionMessage &message)
{
    if (m_stopped)
        return;
    if (const auto *offer = std::get_if<LinkOffer>(&message))
        takeOffer(*offer);
    else if (const auto *response = std::get_if<LinkOfferResponse>(&message))
        takeResponse(*response);
}

void LinkEngine::takeOffer(const LinkOffer &offer)
{
    // The session proved who the peer is; an offer in another device's name
    // would hand that device's link to this peer.
    if (offer.id != m_settings.peerId) {
        qCInfo(sessionLog).noquote() << u"[links] dropped an offer from "_s + m_settings.peerId
                + u" that names another device"_s;
        return;
    }
    if (offer.tok && !isUsableLinkToken(*offer.tok)) {
        qCInfo(sessionLog).noquote() << u"[links] dropped an offer from "_s + m_settings.peerId
                + u" whose token is no token"_s;
        return;
    }
    if (!m_settings.mayLink()) {
        answer(LinkOfferResponse{.ok = false, .reason = capReason, .tok = std::nullopt});
        return;
    }
    m_pending = offer;
    // The owner may drop this engine while it is told: nothing after it.
    const auto onOffer = m_settings.onOffer;
    if (onOffer)
        onOffer(*pendingOffer());
}

void LinkEngine::takeResponse(const LinkOfferResponse &response)
{
    if (!m_offeredToken)
        return;
    const QString ownToken = *std::exchange(m_offeredToken, std::nullopt);
    if (!response.ok) {
        report(response.reason == capReason ? LinkResult::declinedCap : LinkResult::declined);
        return;
    }
    if (response.tok && !isUsableLinkToken(*response.tok)) {
        qCInfo(sessionLog).noquote() << u"[links] "_s + m_settings.peerId
                + u" accepted with a token that is no token; nothing stored"_s;
        report(LinkResult::failedLocally);
        return;
    }
    // Storing the link tells of the change at once, and the owner may drop
    // this engine then: from here on only copies are used.
    const QString peerId = m_settings.peerId;
    const auto linked = m_settings.linked;
    const auto onResult = m_settings.onResult;
    const bool stored = linked(LinkTokens{.peerId = peerId,
                                          .peerName = m_settings.peerFallbackName,
                                          .peerToken = response.tok,
                                          .ownToken = ownToken});
    reportTo(onResult, peerId, stored ? LinkResult::linked : LinkResult::failedLocally);
}

void LinkEngine::accept()
{
    if (m_stopped || !m_pending)
        return;
    const LinkOffer offer = *std::exchange(m_pending, std::nullopt);
    const std::optional<QString> token = m_settings.newOwnToken();
    // Storing the link tells of the change at once, and the owner may drop
    // this engine then: from here on only copies are used.
    const QString peerId = m_settings.peerId;
    const auto linked = m_settings.linked;
    const auto send = m_settings.send;
    const bool stored = token && isUsableLinkToken(*token)
        && linked(LinkTokens{.peerId = peerId,
                             .peerName = offer.name.isEmpty() ? m_settings.peerFallbackName : offer.name,
                             .peerToken = offer.tok,
                             .ownToken = *token});
    if (!stored) {
        qCWarning(sessionLog).noquote() << u"[links] the link with "_s + peerId + u" could not be stored"_s;
        send(LinkOfferResponse{.ok = false, .reason = declinedReason, .tok = std::nullopt});
        return;
    }
    send(LinkOfferResponse{.ok = true, .reason = std::nullopt, .tok = *token});
}

void LinkEngine::decline()
{
    if (m_stopped || !m_pending)
        return;
    m_pending.reset();
    answer(LinkOfferResponse{.ok = false, .reason = declinedReason, .tok = std::nullopt});
}

void LinkEngine::stop()
{
    m_stopped = true;
    m_pending.reset();
    m_offeredToken.reset();
}

std::optional<IncomingLinkOffer> LinkEngine::pendingOffer() const
{
    if (!m_pending)
        return std::nullopt;
    return IncomingLinkOffer{.deviceId = m_settings.peerId,
                             .displayName = m_pending->name.isEmpty() ? m_settings.peerFallbackName
                                                                      : m_pending->name};
}

void LinkEngine::answer(LinkOfferResponse response)
{
    const auto send = m_settings.send;
    send(std::move(response));
}

void LinkEngine::report(LinkResult result)
{
    reportTo(m_settings.onResult, m_settings.peerId, result);
}

void LinkEngine::reportTo(std::function<void(LinkResult result)> onResult, const QString &peerId,
                          LinkResult result)
{
    // Taken by value: the owner may drop this engine, and the settings
    // with it, from the callback.
    qCInfo(sessionLog).noquote() << u"[links] "_s + peerId + u": "_s + enumName(result);
    if (onResult)
        onResult(result);
}

} // namespace kestrovale
