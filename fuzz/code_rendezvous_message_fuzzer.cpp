// What a relay, a registry or a false screen can send a code rendezvous
// on any input: every answer ends in the closed set of outcomes, each
// registry outcome comes only from its status, and nothing resolves but an
// offer sealed by the party that holds the code. The first byte chooses
// the test. 0: the rest is a registry answer (two bytes of status, then
// the body). 1: the rest is the screen's "share" frame and "offer" frame,
// split at the first newline, from a party without the code. 2: a screen
// with the code seals the rest as its offer, which resolves exactly when
// it is UTF-8 text of a screen offer naming that screen.
#include "fuzz_check.h"
#include "fuzz_task.h"
#include "kestrovale/session/code_rendezvous_exchange.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <optional>

using namespace kestrovale;
using kestrovale::fuzz::resultOf;
using Outcome = CodeRendezvousOutcome;

namespace {

const QString caller = QStringLiteral("desk-1");
const QString screen = QStringLiteral("tv-1");

const ScreenCodeMaterial &material()
{
    static const ScreenCodeMaterial derived = deriveScreenCodeMaterial(QStringLiteral("K7Q2P9")).value();
    return derived;
}

bool isOutcome(Outcome outcome)
{
    switch (outcome) {
    case Outcome::resolved:
    case Outcome::noSuchCode:
    case Outcome::wrongCode:
    case Outcome::codeExpired:
    case Outcome::screenTaken:
    case Outcome::appOutdated:
    case Outcome::tooManyAttempts:
    case Outcome::unreachable:
        return true;
    }
    return false;
}

void checkRegistry(const QByteArray &input)
{
    if (input.size() < 2)
        return;
    const int status = 100 + ((quint8(input[0]) << 8) | quint8(input[1])) % 500;
    const QByteArray body = input.sliced(2);
    const CodeRegistryVerdict verdict = codeRegistryVerdict(status, body);
    const QString detail = QString::number(status);
    KESTROVALE_FUZZ_CHECK(isOutcome(verdict.outcome), detail);
    KESTROVALE_FUZZ_CHECK(verdict.deviceId.has_value() == (verdict.outcome == Outcome::resolved), detail);
    KESTROVALE_FUZZ_CHECK(!verdict.deviceId || (status == 200 && !verdict.deviceId->isEmpty()), detail);
    KESTROVALE_FUZZ_CHECK((verdict.outcome == Outcome::noSuchCode) == (status == 404), detail);
    KESTROVALE_FUZZ_CHECK((verdict.outcome == Outcome::codeExpired || verdict.outcome == Outcome::screenTaken)
                              == (status == 410),
                          detail);
    KESTROVALE_FUZZ_CHECK((verdict.outcome == Outcome::appOutdated) == (status == 426), detail);
    KESTROVALE_FUZZ_CHECK((verdict.outcome == Outcome::tooManyAttempts) == (status == 429), detail);
    KESTROVALE_FUZZ_CHECK(verdict.outcome != Outcome::wrongCode, detail);
}

void checkFalseScreen(const QByteArray &input)
{
    std::optional<CodeExchange> exchange = CodeExchange::start(material(), caller, screen);
    KESTROVALE_FUZZ_CHECK(exchange.has_value(), QString());
    const qsizetype split = input.indexOf('\n');
    const QString shareFrame = QString::fromUtf8(split < 0 ? input : input.first(split));
    const QString offerFrame = split < 0 ? QString() : QString::fromUtf8(input.sliced(split + 1));
    const std::optional<CodeRoomMessage> share = codeRoomMessageOf(shareFrame);
    const std::optional<CodeRoomMessage> offer = codeRoomMessageOf(offerFrame);
    KESTROVALE_FUZZ_CHECK(!share || share->body.is_object(), shareFrame);
    if (!share || !offer)
        return;
    const Result<OrderedJson, Outcome> confirm = exchange->takeShare(share->body);
    if (!confirm) {
        KESTROVALE_FUZZ_CHECK(confirm.error() == Outcome::unreachable, shareFrame);
        return;
    }
    KESTROVALE_FUZZ_CHECK(confirm.value().value("t", "") == "confirm", shareFrame);
    const CodeRendezvousResult result = resultOf(exchange->takeOffer(offer->body));
    // Without the code nobody has the screen's confirmation.
    KESTROVALE_FUZZ_CHECK(result.outcome == Outcome::wrongCode || result.outcome == Outcome::unreachable,
                          offerFrame);
    KESTROVALE_FUZZ_CHECK(!result.offer, offerFrame);
}

void checkSealedOffer(const QByteArray &plaintext)
{
    std::optional<CodeExchange> exchange = CodeExchange::start(material(), caller, screen);
    auto screenSide = Spake2::start(labelBytes(protocol_labels::codePake), caller, screen, Spake2Role::b,
                                    material().passwordScalar);
    KESTROVALE_FUZZ_CHECK(exchange && screenSide, QString());
    const OrderedJson hello = exchange->hello();
    const std::optional<Spake2Keys> keys = screenSide.value().complete(
        decodeSealBytes(QString::fromStdString(hello["s"].get<std::string>())).value());
    KESTROVALE_FUZZ_CHECK(keys.has_value(), QString());
    const OrderedJson share{{"v", 1},
                            {"t", "share"},
                            {"s", toJsonString(encodeSealBytes(screenSide.value().share()))}};
    KESTROVALE_FUZZ_CHECK(exchange->takeShare(share).ok(), QString());
    const std::optional<SealedFrame> sealed = resultOf(sealFrame(
        screenCodeOfferKey(keys->sharedKey).value(), labelBytes(protocol_labels::codeOffer), plaintext));
    KESTROVALE_FUZZ_CHECK(sealed.has_value(), QString());
    const OrderedJson offer{{"v", 1},
                            {"t", "offer"},
                            {"c", toJsonString(encodeSealBytes(keys->confirmationB))},
                            {"n", toJsonString(sealed->nonce)},
                            {"box", toJsonString(sealed->body)}};
    const CodeRendezvousResult result = resultOf(exchange->takeOffer(offer));

    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = strict.decode(plaintext);
    const std::optional<ScreenOffer> parsed = strict.hasError() ? std::nullopt : ScreenOffer::parse(text);
    const bool names = parsed && parsed->deviceId == screen;
    KESTROVALE_FUZZ_CHECK((result.outcome == Outcome::resolved) == names, text);
    KESTROVALE_FUZZ_CHECK(result.outcome == Outcome::resolved || result.outcome == Outcome::unreachable,
                          text);
    KESTROVALE_FUZZ_CHECK(result.offer == (names ? parsed : std::nullopt), text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The event loop the frame tasks finish on.
    static QCoreApplication application(*argc, *argv);
    static_cast<void>(material());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        checkRegistry(rest);
        break;
    case 1:
        checkFalseScreen(rest);
        break;
    default:
        checkSealedOffer(rest);
        break;
    }
    return 0;
}
