// A relay frame, from any bytes, as both legs and the presence mailbox
// take it: a frame that does not read changes neither leg's state and has
// no effect, an "err" frame changes nothing either, and whatever is read
// keeps the legs' own rules (a batch limit of 0 or 2 to 16, each member
// announced once). The mailbox hands on a dial only for a "dial" frame,
// with exactly its body; a dialer counts only an "ack" as a delivery.
#include "fuzz_check.h"
#include "kestrovale/core/json.h"
#include "kestrovale/session/presence_frame.h"
#include "kestrovale/session/relay_frame.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <variant>

using namespace kestrovale;

namespace {

RelayHostIntake hostWithMembers()
{
    RelayHostIntake intake;
    intake.take(u"{\"t\":\"caps\",\"multicast\":5}", 0);
    intake.take(u"{\"t\":\"peer\",\"id\":\"m1\",\"connected\":true}", 0);
    intake.take(u"{\"t\":\"peer\",\"id\":\"m2\",\"connected\":true}", 0);
    return intake;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString shown = text.left(200);
    const std::optional<RelayFrame> frame = readRelayFrame(text);
    const bool inert = !frame || std::holds_alternative<RelayErrFrame>(*frame);

    RelayHostIntake host = hostWithMembers();
    const RelayIntakeEffect hostEffect = host.take(text, 0);
    const bool hostMoved = host.members() != hostWithMembers().members() || host.multicastLimit() != 5;
    if (inert) {
        KESTROVALE_FUZZ_CHECK(!hostEffect.event && !hostEffect.message && !hostEffect.kick, shown);
        KESTROVALE_FUZZ_CHECK(!hostMoved, shown);
    }
    KESTROVALE_FUZZ_CHECK(
        host.multicastLimit() == 0 || (host.multicastLimit() >= 2 && host.multicastLimit() <= 16), shown);
    QStringList members = host.members();
    KESTROVALE_FUZZ_CHECK(members.removeDuplicates() == 0, shown);
    // A message names its sender; nothing else comes with it.
    if (hostEffect.message)
        KESTROVALE_FUZZ_CHECK(!hostEffect.event && std::holds_alternative<RelayMsgFrame>(*frame), shown);

    RelayMemberIntake member;
    member.take(u"{\"t\":\"peer\",\"connected\":true}");
    const RelayIntakeEffect memberEffect = member.take(text);
    if (inert) {
        KESTROVALE_FUZZ_CHECK(!memberEffect.event && !memberEffect.message && !memberEffect.kick, shown);
        KESTROVALE_FUZZ_CHECK(member.hostPresent(), shown);
    }
    if (memberEffect.message)
        KESTROVALE_FUZZ_CHECK(memberEffect.message->from == u"host", shown);

    const std::optional<ReceivedDial> dial = readPresenceDial(text);
    const bool delivery = isPresenceDelivery(text);
    KESTROVALE_FUZZ_CHECK(!(dial && delivery), shown);
    if (dial || delivery) {
        // Checked against the general JSON reader: the frame is an object
        // of that kind, and a dial keeps its body unchanged.
        const OrderedJson object = parseJson(text);
        // The only place the two readers part: the general one refuses a
        // whole text for one number beyond a double, which the frame reader
        // reads as infinity (or zero) in a key it does not use.
        static const QRegularExpression beyondADouble(u"[0-9][eE][+-]?0*[0-9]{3,}"_qs);
        if (object.is_discarded() && text.contains(beyondADouble))
            return 0;
        KESTROVALE_FUZZ_CHECK(object.is_object(), shown);
        KESTROVALE_FUZZ_CHECK(object.value("t", OrderedJson()) == (dial ? "dial" : "ack"), shown);
        if (delivery)
            KESTROVALE_FUZZ_CHECK(object.value("delivered", OrderedJson()) == true, shown);
        if (dial) {
            KESTROVALE_FUZZ_CHECK(object.value("from", OrderedJson()).is_string(), shown);
            KESTROVALE_FUZZ_CHECK(jsonText(object["body"]) == dial->body, shown);
            KESTROVALE_FUZZ_CHECK(readPresenceDial(presenceDialFrame(u"x"_qs, dial->body)) == dial, shown);
        }
    }
    return 0;
}
