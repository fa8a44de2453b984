#include "kestrovale/session/session_message.h"

#include "message_wire.h"
#include "wire_json.h"
#include "wire_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using Reader = std::optional<SessionMessage> (*)(const wire::WireValue &object);

template <typename Message>
std::optional<SessionMessage> readAs(const wire::WireValue &object)
{
    std::optional<Message> message = wire::fromMap(object, wire::As<Message>{});
    if (!message)
        return std::nullopt;
    return SessionMessage(std::move(*message));
}

struct TagRow {
    QStringView tag;
    /// None while this system reads no message of the tag.
    Reader read = nullptr;
};

template <typename Message>
constexpr TagRow rowOf()
{
    return {Message::tag, &readAs<Message>};
}

// All sixty tags of the session wire, grouped by purpose, each with its
// reader. A row without one would be known but read as nothing.
constexpr std::array<TagRow, 60> tagTable = {{
    // handshake
    rowOf<SessionHello>(),
    rowOf<SessionCallReady>(),
    rowOf<SessionCall>(),
    rowOf<SessionAuthChallenge>(),
    rowOf<SessionAuthConfirm>(),
    rowOf<SessionWelcome>(),
    rowOf<SessionBye>(),
    rowOf<SessionKeyOffer>(),
    rowOf<SessionEncryptedFrame>(),
    // prompter
    rowOf<SessionScriptMessage>(),
    rowOf<SessionScriptRequest>(),
    rowOf<SessionSnapshotMessage>(),
    rowOf<SessionCommandMessage>(),
    rowOf<ScriptVersionMessage>(),
    // screens
    rowOf<ScreenCapabilities>(),
    rowOf<PeerCapabilities>(),
    rowOf<ScreenFormSet>(),
    rowOf<StripPlace>(),
    rowOf<StripState>(),
    rowOf<ScreenRigState>(),
    rowOf<ScreenRigSet>(),
    // voice
    rowOf<VoiceInputs>(),
    rowOf<VoiceSourceSet>(),
    rowOf<VoiceProgress>(),
    // media
    rowOf<MediaListRequest>(),
    rowOf<MediaListResponse>(),
    rowOf<MediaFetchRequest>(),
    rowOf<MediaChunkMessage>(),
    rowOf<MediaTransferAbort>(),
    rowOf<MediaPosterRequest>(),
    rowOf<MediaPosterResponse>(),
    rowOf<MediaFilmstripRequest>(),
    rowOf<MediaFilmstripResponse>(),
    rowOf<ProxyRequest>(),
    rowOf<ProxyProgressMessage>(),
    rowOf<ProxyReadyMessage>(),
    rowOf<ProxyFailedMessage>(),
    rowOf<TransferOffer>(),
    rowOf<TransferOfferResponse>(),
    // library
    rowOf<LibrarySubscribe>(),
    rowOf<LibraryUnsubscribe>(),
    rowOf<LibrarySnapshot>(),
    rowOf<LibraryCollections>(),
    rowOf<LibraryScriptChanged>(),
    rowOf<LibraryScriptRemoved>(),
    // pen
    rowOf<EditLeaseRequest>(),
    rowOf<EditLeaseGranted>(),
    rowOf<EditLeaseDenied>(),
    rowOf<EditLeaseUpdate>(),
    rowOf<EditLeaseHeartbeat>(),
    rowOf<EditLeaseRelease>(),
    rowOf<EditLeaseRevoked>(),
    rowOf<EditLeaseEditors>(),
    // moves
    rowOf<TextMoveAsk>(),
    rowOf<TextMoveAnswer>(),
    // trust
    rowOf<LinkOffer>(),
    rowOf<LinkOfferResponse>(),
    rowOf<LinkRevoke>(),
    rowOf<MeasurementObjection>(),
    rowOf<PrivacyAnswersOffer>(),
}};

// QStringView's own comparison is not constexpr.
constexpr bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

constexpr bool tagsAreDistinct()
{
    for (size_t i = 0; i < tagTable.size(); ++i) {
        for (size_t j = i + 1; j < tagTable.size(); ++j) {
            if (sameText(tagTable[i].tag, tagTable[j].tag))
                return false;
        }
    }
    return true;
}
static_assert(tagsAreDistinct(), "a tag names one message");

template <typename Message>
constexpr bool isInTable()
{
    for (const TagRow &row : tagTable) {
        if (sameText(row.tag, Message::tag))
            return row.read == &readAs<Message>;
    }
    return false;
}

template <typename... Messages>
constexpr bool everyMessageInTable(std::variant<Messages...> *)
{
    return (isInTable<Messages>() && ...);
}
static_assert(everyMessageInTable(static_cast<SessionMessage *>(nullptr)),
              "every message kind has its row and reader in the tag table");

constexpr qsizetype maxCredentialUnits = 256;
constexpr size_t maxCredentials = 3;

} // namespace

namespace {

/// Text the JSON writer copies as it stands: printable ASCII without a
/// quote or a backslash.
bool writtenAsItStands(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar unit) {
        const char16_t c = unit.unicode();
        return c >= 0x20 && c < 0x7f && c != u'"' && c != u'\\';
    });
}

} // namespace

QString SessionCodec::encode(const SessionMessage &message)
{
    // Every sealed frame is written, and its body is the longest text most
    // messages have: base64url needs no escaping, so the frame's text is
    // put together directly, as the JSON writer would write it.
    if (const auto *frame = std::get_if<SessionEncryptedFrame>(&message);
        frame && writtenAsItStands(frame->nonce) && writtenAsItStands(frame->body)) {
        return u"{\"t\":\"enc\",\"n\":\""_s + frame->nonce + u"\",\"b\":\""_s + frame->body + u"\"}"_s;
    }
    const OrderedJson json = std::visit([](const auto &held) { return wire::toMap(held); }, message);
    return fromJsonString(json.dump());
}

std::optional<SessionMessage> SessionCodec::decode(QStringView text)
{
    if (text.size() > maxTextUnits)
        return std::nullopt;
    const std::optional<wire::WireDocument> document = wire::parseWireDocument(text);
    if (!document)
        return std::nullopt;
    const wire::WireValue &object = document->root();
    const wire::WireValue *tagAt = object.find("t");
    if (!tagAt || !tagAt->is_string())
        return std::nullopt;
    const QString tag = tagAt->text();
    for (const TagRow &row : tagTable) {
        if (row.tag == tag)
            return row.read ? row.read(object) : std::nullopt;
    }
    return std::nullopt;
}

qint64 SessionCodec::tokenOf(const OrderedJson *value)
{
    return value ? wire::tokenOf(&wire::WireDocument::of(*value).root()) : 0;
}

std::optional<QStringList> SessionCodec::credentialStrings(const OrderedJson *value)
{
    if (!value)
        return std::nullopt;
    return wire::credentialStringsOf(&wire::WireDocument::of(*value).root());
}

qint64 wire::tokenOf(const WireValue *value)
{
    if (!value || !value->is_number())
        return 0;
    const std::optional<qint64> whole = wire::integerOf(*value);
    return whole && *whole > 0 ? *whole : 0;
}

std::optional<QStringList> wire::credentialStringsOf(const WireValue *value)
{
    if (!value || !value->is_array() || value->empty() || value->size() > maxCredentials)
        return std::nullopt;
    QStringList credentials;
    for (const WireValue &item : *value) {
        if (!item.is_string())
            return std::nullopt;
        const QString credential = item.text();
        if (credential.isEmpty() || credential.size() > maxCredentialUnits)
            return std::nullopt;
        credentials.append(credential);
    }
    return credentials;
}

} // namespace kestrovale
