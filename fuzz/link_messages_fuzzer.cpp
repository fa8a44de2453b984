// Any sequence of a peer's messages and of this device's own steps into a
// link engine and a trust link for that peer. Each line is "o" (offer),
// "a" (accept), "d" (decline), "r"/"f" (send an unlink, with forgetting),
// "+" (the wall clock moves a second) or a message's JSON text.
// Properties: a link is stored only for the peer the session names, with
// a usable token or none, and only after this device accepted an offer or
// while its own offer waited; each offer is answered at most once; a
// result comes only for an offer made; the engine sends only offers and
// answers; a note from the peer counts only when minted with the token
// this device issued for this receiver, and each one counted is newer than
// the one before.
#include "fuzz_check.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/session/link_engine.h"
#include "kestrovale/session/link_notes.h"
#include "kestrovale/session/link_trust_link.h"
#include "kestrovale/session/session_message.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

using namespace kestrovale;

namespace {

const QString me = QStringLiteral("dev-me");
const QString peer = QStringLiteral("dev-peer");
const QString issuedToPeer = QStringLiteral("fuzz-token");
const QString fromPeer = QStringLiteral("peer-token");

/// A wall clock the input moves a second at a time.
class SteppedClock final : public WallClock
{
public:
    qint64 ms = 1'750'000'000'000;
    DateTime currentUtc() const override { return DateTime::fromMillisecondsSinceEpoch(ms, true); }
};

struct Run {
    QString shown;
    int linked = 0;
    int answers = 0;
    /// Answers this device may still give: one per offer heard while it
    /// could link, one per offer refused at the limit.
    int answersOwed = 0;
    bool offerWaiting = false;
    int results = 0;
    int offersMade = 0;
    std::optional<qint64> latestNote;
    std::optional<QString> lastNote;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The engine's "[links]" lines would drown the fuzzer's own.
    QLoggingCategory::setFilterRules(
        QStringLiteral("kestrovale.session.info=false\nkestrovale.session.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    auto clock = std::make_shared<SteppedClock>();
    Run run;
    run.shown = input.left(300);
    bool mayLink = true;
    int tokens = 0;
    bool accepting = false;

    LinkEngine engine(LinkEngineSettings{
        .send =
            [&](const SessionMessage &message) {
                if (std::holds_alternative<LinkOffer>(message))
                    return;
                KESTROVALE_FUZZ_CHECK(std::holds_alternative<LinkOfferResponse>(message), run.shown);
                KESTROVALE_FUZZ_CHECK(run.answersOwed > 0, run.shown);
                --run.answersOwed;
                ++run.answers;
            },
        .ownId = me,
        .ownName = QStringLiteral("Me"),
        .peerId = peer,
        .peerFallbackName = QStringLiteral("Peer"),
        .mayLink = [&] { return mayLink; },
        .newOwnToken = [&]() -> std::optional<QString> { return QStringLiteral("own-%1").arg(++tokens); },
        .linked =
            [&](const LinkTokens &stored) {
                KESTROVALE_FUZZ_CHECK(stored.peerId == peer, run.shown);
                KESTROVALE_FUZZ_CHECK(!stored.peerToken || isUsableLinkToken(*stored.peerToken), run.shown);
                KESTROVALE_FUZZ_CHECK(accepting || run.offerWaiting, run.shown);
                ++run.linked;
                return true;
            },
        .onOffer = {},
        .onResult =
            [&](LinkResult) {
                ++run.results;
                KESTROVALE_FUZZ_CHECK(run.results <= run.offersMade, run.shown);
            },
    });
    LinkTrustLink trust(LinkTrustLinkSettings{
        .send =
            [&](const SessionMessage &message) {
                KESTROVALE_FUZZ_CHECK(std::holds_alternative<LinkRevoke>(message), run.shown);
            },
        .ownId = me,
        .peerId = peer,
        .tokenIssuedToPeer = [] { return issuedToPeer; },
        .tokenFromPeer = [] { return fromPeer; },
        .onRevoked =
            [&](bool forget) {
                const std::optional<SignedLinkRevoke> note = decodeLinkRevoke(*run.lastNote);
                KESTROVALE_FUZZ_CHECK(note && note->subject == me, run.shown);
                const SignedLinkRevoke minted = mintLinkRevoke(true, note->issuedAtMs, issuedToPeer, me);
                KESTROVALE_FUZZ_CHECK(note->signature == minted.signature, run.shown);
                KESTROVALE_FUZZ_CHECK(!forget || note->forgetSignature == minted.forgetSignature, run.shown);
                KESTROVALE_FUZZ_CHECK(!run.latestNote || note->issuedAtMs > *run.latestNote, run.shown);
                run.latestNote = note->issuedAtMs;
            },
        .onMeasurementObjection =
            [&](qint64 issuedAtMs) {
                const std::optional<SignedMeasurementObjection> note = decodeMeasurementObjection(
                    *run.lastNote);
                KESTROVALE_FUZZ_CHECK(note && note->subject == me && note->issuedAtMs == issuedAtMs,
                                      run.shown);
                KESTROVALE_FUZZ_CHECK(note->signature
                                          == mintMeasurementObjection(issuedAtMs, issuedToPeer, me).signature,
                                      run.shown);
                KESTROVALE_FUZZ_CHECK(!run.latestNote || issuedAtMs > *run.latestNote, run.shown);
                run.latestNote = issuedAtMs;
            },
        .noteMemory = {},
        .wallClock = clock,
    });

    for (const QString &line : input.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("o")) {
            ++run.offersMade;
            engine.offer();
            run.offerWaiting = engine.awaitingAnswer();
        } else if (line == QLatin1String("a")) {
            accepting = true;
            engine.accept();
            accepting = false;
        } else if (line == QLatin1String("d")) {
            engine.decline();
        } else if (line == QLatin1String("c")) {
            mayLink = !mayLink;
        } else if (line == QLatin1String("r") || line == QLatin1String("f")) {
            trust.revoke(line == QLatin1String("f"));
        } else if (line == QLatin1String("+")) {
            clock->ms += 1000;
        } else if (const std::optional<SessionMessage> message = SessionCodec::decode(line)) {
            if (const auto *offer = std::get_if<LinkOffer>(&*message)) {
                const bool usable = offer->id == peer && (!offer->tok || isUsableLinkToken(*offer->tok));
                // A usable offer may be answered once, and a later one
                // replaces it; at the limit it is answered at once, and an
                // offer held from before may still be answered.
                if (usable)
                    run.answersOwed = mayLink ? 1 : (engine.pendingOffer() ? 1 : 0) + 1;
            } else if (const auto *revoke = std::get_if<LinkRevoke>(&*message)) {
                run.lastNote = revoke->note;
            } else if (const auto *objection = std::get_if<MeasurementObjection>(&*message)) {
                run.lastNote = objection->note;
            }
            engine.handle(*message);
            trust.handle(*message);
            run.offerWaiting = engine.awaitingAnswer();
        }
        KESTROVALE_FUZZ_CHECK(run.linked <= run.answers + run.results, run.shown);
    }
    return 0;
}
