/*
 * Declares the two directions of the session wire for each message type: a toMap overload that
 * turns a message struct into an ordered JSON object, and a fromMap overload that turns a parsed
 * object back into the struct or gives nullopt. A message is written by overload on its own type;
 * it is read by an As<...> marker, since the parsed object looks the same for every type. The
 * value readers in between serve parts nested inside messages, such as a snapshot or a command.
 * The two lists run in the same order, one reader to each writer, so a new message needs a line in
 * both.
 */
#pragma once

// The JSON object of each session message: "t" and then the message's keys
// in their wire order, and the reader of each message's keys (the codec has
// already matched "t"). Only the codec reaches these.

#include "kestrovale/core/json.h"
#include "kestrovale/session/session_message.h"
#include "wire_value.h"

#include <optional>
#include <type_traits>

namespace kestrovale::wire {

// An empty marker that carries only a type. The fromMap overloads would otherwise differ in
// nothing but their return type, which C++ can't overload on, so the caller passes
// As<SessionBye>{} to pick the reader of SessionBye. A plain alias of std::type_identity, it never
// converts to the marker of another message, so a wrong pairing fails to compile.
template <typename Message>
using As = std::type_identity<Message>;

/// The readers of values inside messages. Their public forms, which take
/// a JSON tree, read through these.
std::optional<SessionSnapshot> snapshotOf(const WireValue &json);
// The reader of SessionCommandMessage calls this only after checking that the value is a JSON
// object; nullopt from here rejects the whole message.
std::optional<SessionCommand> commandOf(const WireValue &json);
std::optional<StripRect> stripRectOf(const WireValue &json);
// Takes a pointer, the form in which a key lookup gives its result, and returns a plain number:
// unlike its neighbours it has no nullopt with which to report a failure.
qint64 tokenOf(const WireValue *value);
std::optional<QStringList> credentialStringsOf(const WireValue *value);

/// {"t": tag}, the start of every message object.
OrderedJson taggedObject(QStringView tag);

// The writers. Those in prompter_wire.cpp start from taggedObject(message.tag) and then assign
// their keys one by one; OrderedJson keeps the order of insertion, so the order of those
// assignments is the order on the wire, and moving one changes the text that is sent.
OrderedJson toMap(const SessionHello &message);
OrderedJson toMap(const SessionCallReady &message);
OrderedJson toMap(const SessionCall &message);
OrderedJson toMap(const SessionAuthChallenge &message);
OrderedJson toMap(const SessionAuthConfirm &message);
OrderedJson toMap(const SessionWelcome &message);
OrderedJson toMap(const SessionBye &message);
OrderedJson toMap(const SessionKeyOffer &message);
OrderedJson toMap(const SessionEncryptedFrame &message);
// Leaves "fmt" out when it is unset or empty; the other keys are written even when their values
// are empty.
OrderedJson toMap(const SessionScriptMessage &message);
// Writes "have" as an explicit null when there is no value, so the key itself is present in both
// cases.
OrderedJson toMap(const SessionScriptRequest &message);
// Nests the snapshot's own JSON under "snapshot" instead of spreading its keys beside "t", so the
// two can't collide.
OrderedJson toMap(const SessionSnapshotMessage &message);
OrderedJson toMap(const SessionCommandMessage &message);
// Writes "orig" in any case and the other keys only when they say something. A message with
// nothing but orig "x" set becomes its tag and "orig": "x".
OrderedJson toMap(const ScriptVersionMessage &message);
OrderedJson toMap(const VoiceInputs &message);
OrderedJson toMap(const VoiceSourceSet &message);
OrderedJson toMap(const VoiceProgress &message);
OrderedJson toMap(const LinkOffer &message);
OrderedJson toMap(const LinkOfferResponse &message);
OrderedJson toMap(const LinkRevoke &message);
OrderedJson toMap(const MeasurementObjection &message);
OrderedJson toMap(const PrivacyAnswersOffer &message);
OrderedJson toMap(const LibrarySubscribe &message);
OrderedJson toMap(const LibraryUnsubscribe &message);
OrderedJson toMap(const LibrarySnapshot &message);
OrderedJson toMap(const LibraryCollections &message);
OrderedJson toMap(const LibraryScriptChanged &message);
OrderedJson toMap(const LibraryScriptRemoved &message);
OrderedJson toMap(const EditLeaseRequest &message);
OrderedJson toMap(const EditLeaseGranted &message);
OrderedJson toMap(const EditLeaseDenied &message);
OrderedJson toMap(const EditLeaseUpdate &message);
OrderedJson toMap(const EditLeaseHeartbeat &message);
OrderedJson toMap(const EditLeaseRelease &message);
OrderedJson toMap(const EditLeaseRevoked &message);
OrderedJson toMap(const EditLeaseEditors &message);
OrderedJson toMap(const TextMoveAsk &message);
OrderedJson toMap(const TextMoveAnswer &message);
OrderedJson toMap(const MediaListRequest &message);
OrderedJson toMap(const MediaListResponse &message);
OrderedJson toMap(const MediaFetchRequest &message);
OrderedJson toMap(const MediaChunkMessage &message);
OrderedJson toMap(const MediaTransferAbort &message);
OrderedJson toMap(const MediaPosterRequest &message);
OrderedJson toMap(const MediaPosterResponse &message);
OrderedJson toMap(const MediaFilmstripRequest &message);
OrderedJson toMap(const MediaFilmstripResponse &message);
OrderedJson toMap(const ProxyRequest &message);
OrderedJson toMap(const ProxyProgressMessage &message);
OrderedJson toMap(const ProxyReadyMessage &message);
OrderedJson toMap(const ProxyFailedMessage &message);
OrderedJson toMap(const TransferOffer &message);
OrderedJson toMap(const TransferOfferResponse &message);
OrderedJson toMap(const ScreenCapabilities &message);
OrderedJson toMap(const PeerCapabilities &message);
OrderedJson toMap(const ScreenFormSet &message);
OrderedJson toMap(const StripPlace &message);
OrderedJson toMap(const StripState &message);
OrderedJson toMap(const ScreenRigState &message);
OrderedJson toMap(const ScreenRigSet &message);

// The readers. The result is all or nothing: either a complete struct or nullopt, never a
// half-filled message. The second parameter has no name where it is defined, as only its type
// matters. These don't look at "t" again, so calling one for an object of another kind is a
// mistake that shows only if the keys happen not to fit.
std::optional<SessionHello> fromMap(const WireValue &object, As<SessionHello>);
std::optional<SessionCallReady> fromMap(const WireValue &object, As<SessionCallReady>);
std::optional<SessionCall> fromMap(const WireValue &object, As<SessionCall>);
std::optional<SessionAuthChallenge> fromMap(const WireValue &object, As<SessionAuthChallenge>);
std::optional<SessionAuthConfirm> fromMap(const WireValue &object, As<SessionAuthConfirm>);
std::optional<SessionWelcome> fromMap(const WireValue &object, As<SessionWelcome>);
std::optional<SessionBye> fromMap(const WireValue &object, As<SessionBye>);
std::optional<SessionKeyOffer> fromMap(const WireValue &object, As<SessionKeyOffer>);
std::optional<SessionEncryptedFrame> fromMap(const WireValue &object, As<SessionEncryptedFrame>);
// One failed strict key is enough for nullopt; "fmt" is read leniently.
std::optional<SessionScriptMessage> fromMap(const WireValue &object, As<SessionScriptMessage>);
std::optional<SessionScriptRequest> fromMap(const WireValue &object, As<SessionScriptRequest>);
// Gives nullopt when "snapshot" is missing, is no object, or is refused by snapshotOf.
std::optional<SessionSnapshotMessage> fromMap(const WireValue &object, As<SessionSnapshotMessage>);
std::optional<SessionCommandMessage> fromMap(const WireValue &object, As<SessionCommandMessage>);
// Stricter about some keys than others: a missing "orig" or a non-string among the blocks rejects
// the message, while a non-string among the ids only empties the ids.
std::optional<ScriptVersionMessage> fromMap(const WireValue &object, As<ScriptVersionMessage>);
std::optional<VoiceInputs> fromMap(const WireValue &object, As<VoiceInputs>);
std::optional<VoiceSourceSet> fromMap(const WireValue &object, As<VoiceSourceSet>);
std::optional<VoiceProgress> fromMap(const WireValue &object, As<VoiceProgress>);
std::optional<LinkOffer> fromMap(const WireValue &object, As<LinkOffer>);
std::optional<LinkOfferResponse> fromMap(const WireValue &object, As<LinkOfferResponse>);
std::optional<LinkRevoke> fromMap(const WireValue &object, As<LinkRevoke>);
std::optional<MeasurementObjection> fromMap(const WireValue &object, As<MeasurementObjection>);
std::optional<PrivacyAnswersOffer> fromMap(const WireValue &object, As<PrivacyAnswersOffer>);
std::optional<LibrarySubscribe> fromMap(const WireValue &object, As<LibrarySubscribe>);
std::optional<LibraryUnsubscribe> fromMap(const WireValue &object, As<LibraryUnsubscribe>);
std::optional<LibrarySnapshot> fromMap(const WireValue &object, As<LibrarySnapshot>);
std::optional<LibraryCollections> fromMap(const WireValue &object, As<LibraryCollections>);
std::optional<LibraryScriptChanged> fromMap(const WireValue &object, As<LibraryScriptChanged>);
std::optional<LibraryScriptRemoved> fromMap(const WireValue &object, As<LibraryScriptRemoved>);
std::optional<EditLeaseRequest> fromMap(const WireValue &object, As<EditLeaseRequest>);
std::optional<EditLeaseGranted> fromMap(const WireValue &object, As<EditLeaseGranted>);
std::optional<EditLeaseDenied> fromMap(const WireValue &object, As<EditLeaseDenied>);
std::optional<EditLeaseUpdate> fromMap(const WireValue &object, As<EditLeaseUpdate>);
std::optional<EditLeaseHeartbeat> fromMap(const WireValue &object, As<EditLeaseHeartbeat>);
std::optional<EditLeaseRelease> fromMap(const WireValue &object, As<EditLeaseRelease>);
std::optional<EditLeaseRevoked> fromMap(const WireValue &object, As<EditLeaseRevoked>);
std::optional<EditLeaseEditors> fromMap(const WireValue &object, As<EditLeaseEditors>);
std::optional<TextMoveAsk> fromMap(const WireValue &object, As<TextMoveAsk>);
std::optional<TextMoveAnswer> fromMap(const WireValue &object, As<TextMoveAnswer>);
std::optional<MediaListRequest> fromMap(const WireValue &object, As<MediaListRequest>);
std::optional<MediaListResponse> fromMap(const WireValue &object, As<MediaListResponse>);
std::optional<MediaFetchRequest> fromMap(const WireValue &object, As<MediaFetchRequest>);
std::optional<MediaChunkMessage> fromMap(const WireValue &object, As<MediaChunkMessage>);
std::optional<MediaTransferAbort> fromMap(const WireValue &object, As<MediaTransferAbort>);
std::optional<MediaPosterRequest> fromMap(const WireValue &object, As<MediaPosterRequest>);
std::optional<MediaPosterResponse> fromMap(const WireValue &object, As<MediaPosterResponse>);
std::optional<MediaFilmstripRequest> fromMap(const WireValue &object, As<MediaFilmstripRequest>);
std::optional<MediaFilmstripResponse> fromMap(const WireValue &object, As<MediaFilmstripResponse>);
std::optional<ProxyRequest> fromMap(const WireValue &object, As<ProxyRequest>);
std::optional<ProxyProgressMessage> fromMap(const WireValue &object, As<ProxyProgressMessage>);
std::optional<ProxyReadyMessage> fromMap(const WireValue &object, As<ProxyReadyMessage>);
std::optional<ProxyFailedMessage> fromMap(const WireValue &object, As<ProxyFailedMessage>);
std::optional<TransferOffer> fromMap(const WireValue &object, As<TransferOffer>);
std::optional<TransferOfferResponse> fromMap(const WireValue &object, As<TransferOfferResponse>);
std::optional<ScreenCapabilities> fromMap(const WireValue &object, As<ScreenCapabilities>);
std::optional<PeerCapabilities> fromMap(const WireValue &object, As<PeerCapabilities>);
std::optional<ScreenFormSet> fromMap(const WireValue &object, As<ScreenFormSet>);
std::optional<StripPlace> fromMap(const WireValue &object, As<StripPlace>);
std::optional<StripState> fromMap(const WireValue &object, As<StripState>);
std::optional<ScreenRigState> fromMap(const WireValue &object, As<ScreenRigState>);
std::optional<ScreenRigSet> fromMap(const WireValue &object, As<ScreenRigSet>);

} // namespace kestrovale::wire
