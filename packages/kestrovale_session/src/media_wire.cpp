/*
 * Translates the media, proxy and transfer messages to JSON objects and back. Each message type
 * has a toMap that writes its keys and a fromMap that reads them through one WireReader. Reading
 * does not stop at the first bad field: the reader keeps the failure, and unlessFailed turns it
 * into an empty result at the end. Some bad content, such as an unreadable list item or picture,
 * is dropped instead and the message stands. Optional fields that are unset are left out of the
 * JSON.
 */
#include "message_wire.h"
#include "wire_reader.h"

#include <algorithm>

namespace kestrovale::wire {

namespace {

OrderedJson itemMap(const SessionMediaItem &item)
{
    // Room for the four fixed keys and the two optional ones; a new key should raise the number.
    OrderedJson json = objectWithRoom(6);
    json["id"] = textValue(item.id);
    json["name"] = textValue(item.name);
    json["size"] = item.size;
    json["kind"] = textValue(item.kind);
    if (item.durationMs)
        json["dur"] = *item.durationMs;
    if (item.createdMs)
        json["created"] = *item.createdMs;
    return json;
}

OrderedJson itemsValue(const QList<SessionMediaItem> &items)
{
    OrderedJson list = arrayWithRoom(size_t(items.size()));
    for (const SessionMediaItem &item : items)
        list.push_back(itemMap(item));
    return list;
}

/// The readable items of a strict list. An entry that is no item is
/// dropped; one whose duration or time is no integer fails the reading,
/// since a peer that sends a real there speaks another format.
QList<SessionMediaItem> itemsOf(WireReader &reader, const char *key)
{
    QList<SessionMediaItem> items;
    // An absent list reads as empty and is no failure here, whereas a value that is no array fails
    // the message.
    const WireValue *list = reader.present(key);
    if (!list)
        return items;
    if (!list->is_array()) {
        reader.fail();
        return items;
    }
    items.reserve(qsizetype(list->size()));
    for (const WireValue &entry : *list) {
        if (!entry.is_object())
            continue;
        // Each entry has its own reader, so a failure inside it reaches the message only through
        // the reader.fail() below. The lenient reads leave a gap that drops just this entry: from
        // a 7, an object without a name and a complete item, one item remains.
        WireReader fields(entry);
        const std::optional<QString> id = fields.lenientText("id");
        const std::optional<QString> name = fields.lenientText("name");
        const std::optional<QString> kind = fields.lenientText("kind");
        const std::optional<qint64> size = fields.lenientJsonInteger("size");
        const std::optional<qint64> duration = fields.strictJsonInteger("dur");
        const std::optional<qint64> created = fields.strictJsonInteger("created");
        // This stands before the test for missing fields, so a bad "dur" fails the whole message
        // even in an entry that would have been dropped for lack of an id. Items read so far are
        // given up as well.
        if (fields.failed()) {
            reader.fail();
            return {};
        }
        if (id && name && kind && size)
            items.append({*id, *name, *size, *kind, duration, created});
    }
    return items;
}

// Decodes the whole text just to learn whether it is valid and throws the bytes away; the message
// keeps the text. An empty text passes.
bool isBase64(const QString &text)
{
    return bool(QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
}

// The reader comes by reference and is asked only in the body, after the message argument has been
// built. That is why a caller may read fields inside the argument itself and still have their
// failure noticed.
template <typename Message>
std::optional<Message> unlessFailed(const WireReader &reader, Message message)
{
    return reader.failed() ? std::nullopt : std::optional(std::move(message));
}

// The common start of the requests that name one item; ProxyReadyMessage uses it too. Callers add
// their further keys to the returned object.
OrderedJson requestMap(QStringView tag, const QString &req, const QString &id)
{
    OrderedJson json = taggedObject(tag);
    json["req"] = textValue(req);
    json["id"] = textValue(id);
    return json;
}

} // namespace

OrderedJson toMap(const MediaListRequest &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["req"] = textValue(message.req);
    return json;
}

// The unnamed As parameter carries no data. It selects the overload, since C++ cannot choose
// between functions by return type alone.
std::optional<MediaListRequest> fromMap(const WireValue &object, As<MediaListRequest>)
{
    WireReader reader(object);
    return unlessFailed(reader, MediaListRequest{reader.requiredText("req")});
}

OrderedJson toMap(const MediaListResponse &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["req"] = textValue(message.req);
    json["items"] = itemsValue(message.items);
    return json;
}

std::optional<MediaListResponse> fromMap(const WireValue &object, As<MediaListResponse>)
{
    WireReader reader(object);
    MediaListResponse message{reader.requiredText("req")};
    // The same reader is handed on, so a list that itemsOf refuses fails this message too. The
    // list may also come out shorter than the one sent.
    message.items = itemsOf(reader, "items");
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const MediaFetchRequest &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["x"] = textValue(message.x);
    json["id"] = textValue(message.id);
    json["off"] = message.off;
    return json;
}

std::optional<MediaFetchRequest> fromMap(const WireValue &object, As<MediaFetchRequest>)
{
    WireReader reader(object);
    // The braces evaluate from left to right, so the texts are read in the order of the members
    // they fill. Keep the two orders in step, as both are plain texts and a swap would still
    // compile.
    MediaFetchRequest message{reader.requiredText("x"), reader.requiredText("id")};
    // No range is checked here, so a negative number passes; mediaChunksOf clamps the offset it is
    // given.
    message.off = reader.strictInteger("off", 0);
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const MediaChunkMessage &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["x"] = textValue(message.x);
    json["off"] = message.off;
    json["d"] = textValue(message.data);
    // Among the chunks that mediaChunksOf makes, only the final one has the end mark and digest,
    // so the others go out without these two keys.
    if (message.last)
        json["last"] = true;
    if (message.sha)
        json["sha"] = textValue(*message.sha);
    return json;
}

std::optional<MediaChunkMessage> fromMap(const WireValue &object, As<MediaChunkMessage>)
{
    WireReader reader(object);
    MediaChunkMessage message;
    message.x = reader.requiredText("x");
    message.off = reader.strictInteger("off", 0);
    // The Base64 is not checked at this point. MediaChunkMessage::bytes() does so when it decodes,
    // and its caller has to handle the empty result.
    message.data = reader.requiredText("d");
    message.last = reader.flag("last");
    message.sha = reader.strictOptionalText("sha");
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const MediaTransferAbort &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["x"] = textValue(message.x);
    if (message.reason)
        json["reason"] = textValue(*message.reason);
    return json;
}

std::optional<MediaTransferAbort> fromMap(const WireValue &object, As<MediaTransferAbort>)
{
    WireReader reader(object);
    MediaTransferAbort message{reader.requiredText("x")};
    message.reason = reader.strictOptionalText("reason");
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const MediaPosterRequest &message)
{
    return requestMap(message.tag, message.req, message.id);
}

std::optional<MediaPosterRequest> fromMap(const WireValue &object, As<MediaPosterRequest>)
{
    WireReader reader(object);
    MediaPosterRequest message{reader.requiredText("req"), reader.requiredText("id")};
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const MediaPosterResponse &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["req"] = textValue(message.req);
    if (message.jpg)
        json["jpg"] = textValue(*message.jpg);
    return json;
}

std::optional<MediaPosterResponse> fromMap(const WireValue &object, As<MediaPosterResponse>)
{
    WireReader reader(object);
    MediaPosterResponse message{reader.requiredText("req")};
    message.jpg = reader.strictOptionalText("jpg");
    // A picture that does not decode is dropped, not the message: the request is still answered,
    // and the receiver sees the same as when no picture was sent.
    if (message.jpg && !isBase64(*message.jpg))
        message.jpg.reset();
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const MediaFilmstripRequest &message)
{
    OrderedJson json = requestMap(message.tag, message.req, message.id);
    json["frames"] = message.frames;
    return json;
}

std::optional<MediaFilmstripRequest> fromMap(const WireValue &object, As<MediaFilmstripRequest>)
{
    constexpr qint64 mostFrames = 64;
    WireReader reader(object);
    MediaFilmstripRequest message{reader.requiredText("req"), reader.requiredText("id")};
    // The number comes from the peer and is held between 0 and 64: 100 becomes 64 and -3 becomes
    // 0. The sending side writes its number unclamped.
    message.frames = std::clamp<qint64>(reader.strictInteger("frames", 12), 0, mostFrames);
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const MediaFilmstripResponse &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["req"] = textValue(message.req);
    json["jpgs"] = textListValue(message.jpgs);
    return json;
}

std::optional<MediaFilmstripResponse> fromMap(const WireValue &object, As<MediaFilmstripResponse>)
{
    WireReader reader(object);
    MediaFilmstripResponse message{reader.requiredText("req")};
    message.jpgs = reader.strictTextList("jpgs");
    // Frames that do not decode are taken out and later ones move up, so 12 frames with one bad
    // one become 11. An index in this list need not be the index in the list that was sent.
    message.jpgs.removeIf([](const QString &jpg) { return !isBase64(jpg); });
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const ProxyRequest &message)
{
    return requestMap(message.tag, message.req, message.id);
}

std::optional<ProxyRequest> fromMap(const WireValue &object, As<ProxyRequest>)
{
    WireReader reader(object);
    ProxyRequest message{reader.requiredText("req"), reader.requiredText("id")};
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const ProxyProgressMessage &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["req"] = textValue(message.req);
    json["frac"] = message.frac;
    return json;
}

std::optional<ProxyProgressMessage> fromMap(const WireValue &object, As<ProxyProgressMessage>)
{
    WireReader reader(object);
    ProxyProgressMessage message{reader.requiredText("req")};
    // The number is taken as read, without a clamp like the one "frames" gets.
    message.frac = reader.strictReal("frac", 0);
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const ProxyReadyMessage &message)
{
    OrderedJson json = requestMap(message.tag, message.req, message.id);
    json["size"] = message.size;
    // Written only when true; the reading side asks for it with flag, as it does for "last" in a
    // chunk.
    if (message.orig)
        json["orig"] = true;
    return json;
}

std::optional<ProxyReadyMessage> fromMap(const WireValue &object, As<ProxyReadyMessage>)
{
    WireReader reader(object);
    ProxyReadyMessage message{reader.requiredText("req"), reader.requiredText("id")};
    message.size = reader.strictInteger("size", 0);
    message.orig = reader.flag("orig");
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const ProxyFailedMessage &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["req"] = textValue(message.req);
    // The reason may be missing, so the receiver must be able to report a failure without one.
    if (message.reason)
        json["reason"] = textValue(*message.reason);
    return json;
}

std::optional<ProxyFailedMessage> fromMap(const WireValue &object, As<ProxyFailedMessage>)
{
    WireReader reader(object);
    ProxyFailedMessage message{reader.requiredText("req")};
    message.reason = reader.strictOptionalText("reason");
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const TransferOffer &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["o"] = textValue(message.o);
    json["items"] = itemsValue(message.items);
    if (message.note)
        json["note"] = textValue(*message.note);
    return json;
}

std::optional<TransferOffer> fromMap(const WireValue &object, As<TransferOffer>)
{
    WireReader reader(object);
    TransferOffer message{reader.requiredText("o")};
    // Unreadable entries are dropped without notice, so the offer can arrive with fewer items than
    // were sent, or with none, and still be valid.
    message.items = itemsOf(reader, "items");
    message.note = reader.strictOptionalText("note");
    return unlessFailed(reader, std::move(message));
}

OrderedJson toMap(const TransferOfferResponse &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["o"] = textValue(message.o);
    // The key is written for an empty list too, unlike the optional fields.
    json["acc"] = textListValue(message.acc);
    return json;
}

std::optional<TransferOfferResponse> fromMap(const WireValue &object, As<TransferOfferResponse>)
{
    WireReader reader(object);
    TransferOfferResponse message{reader.requiredText("o")};
    message.acc = reader.strictTextList("acc");
    return unlessFailed(reader, std::move(message));
}

} // namespace kestrovale::wire
