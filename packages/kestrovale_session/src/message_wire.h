#pragma once

// The JSON object of each session message: "t" and then the message's keys
// in their wire order, and the reader of each message's keys (the codec has
// already matched "t"). Only the codec reaches these.

#include "kestrovale/core/json.h"
#include "kestrovale/session/session_message.h"

#include <optional>
#include <type_traits>

namespace kestrovale::wire {

template <typename Message>
using As = std::type_identity<Message>;

/// {"t": tag}, the start of every message object.
OrderedJson taggedObject(QStringView tag);

OrderedJson toMap(const SessionHello &message);
OrderedJson toMap(const SessionCallReady &message);
OrderedJson toMap(const SessionCall &message);
OrderedJson toMap(const SessionAuthChallenge &message);
OrderedJson toMap(const SessionAuthConfirm &message);
OrderedJson toMap(const SessionWelcome &message);
OrderedJson toMap(const SessionBye &message);
OrderedJson toMap(const SessionKeyOffer &message);
OrderedJson toMap(const SessionEncryptedFrame &message);
OrderedJson toMap(const SessionScriptMessage &message);
OrderedJson toMap(const SessionScriptRequest &message);
OrderedJson toMap(const SessionSnapshotMessage &message);
OrderedJson toMap(const SessionCommandMessage &message);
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

std::optional<SessionHello> fromMap(const OrderedJson &object, As<SessionHello>);
std::optional<SessionCallReady> fromMap(const OrderedJson &object, As<SessionCallReady>);
std::optional<SessionCall> fromMap(const OrderedJson &object, As<SessionCall>);
std::optional<SessionAuthChallenge> fromMap(const OrderedJson &object, As<SessionAuthChallenge>);
std::optional<SessionAuthConfirm> fromMap(const OrderedJson &object, As<SessionAuthConfirm>);
std::optional<SessionWelcome> fromMap(const OrderedJson &object, As<SessionWelcome>);
std::optional<SessionBye> fromMap(const OrderedJson &object, As<SessionBye>);
std::optional<SessionKeyOffer> fromMap(const OrderedJson &object, As<SessionKeyOffer>);
std::optional<SessionEncryptedFrame> fromMap(const OrderedJson &object, As<SessionEncryptedFrame>);
std::optional<SessionScriptMessage> fromMap(const OrderedJson &object, As<SessionScriptMessage>);
std::optional<SessionScriptRequest> fromMap(const OrderedJson &object, As<SessionScriptRequest>);
std::optional<SessionSnapshotMessage> fromMap(const OrderedJson &object, As<SessionSnapshotMessage>);
std::optional<SessionCommandMessage> fromMap(const OrderedJson &object, As<SessionCommandMessage>);
std::optional<ScriptVersionMessage> fromMap(const OrderedJson &object, As<ScriptVersionMessage>);
std::optional<VoiceInputs> fromMap(const OrderedJson &object, As<VoiceInputs>);
std::optional<VoiceSourceSet> fromMap(const OrderedJson &object, As<VoiceSourceSet>);
std::optional<VoiceProgress> fromMap(const OrderedJson &object, As<VoiceProgress>);
std::optional<LinkOffer> fromMap(const OrderedJson &object, As<LinkOffer>);
std::optional<LinkOfferResponse> fromMap(const OrderedJson &object, As<LinkOfferResponse>);
std::optional<LinkRevoke> fromMap(const OrderedJson &object, As<LinkRevoke>);
std::optional<MeasurementObjection> fromMap(const OrderedJson &object, As<MeasurementObjection>);
std::optional<PrivacyAnswersOffer> fromMap(const OrderedJson &object, As<PrivacyAnswersOffer>);
std::optional<LibrarySubscribe> fromMap(const OrderedJson &object, As<LibrarySubscribe>);
std::optional<LibraryUnsubscribe> fromMap(const OrderedJson &object, As<LibraryUnsubscribe>);
std::optional<LibrarySnapshot> fromMap(const OrderedJson &object, As<LibrarySnapshot>);
std::optional<LibraryCollections> fromMap(const OrderedJson &object, As<LibraryCollections>);
std::optional<LibraryScriptChanged> fromMap(const OrderedJson &object, As<LibraryScriptChanged>);
std::optional<LibraryScriptRemoved> fromMap(const OrderedJson &object, As<LibraryScriptRemoved>);
std::optional<EditLeaseRequest> fromMap(const OrderedJson &object, As<EditLeaseRequest>);
std::optional<EditLeaseGranted> fromMap(const OrderedJson &object, As<EditLeaseGranted>);
std::optional<EditLeaseDenied> fromMap(const OrderedJson &object, As<EditLeaseDenied>);
std::optional<EditLeaseUpdate> fromMap(const OrderedJson &object, As<EditLeaseUpdate>);
std::optional<EditLeaseHeartbeat> fromMap(const OrderedJson &object, As<EditLeaseHeartbeat>);
std::optional<EditLeaseRelease> fromMap(const OrderedJson &object, As<EditLeaseRelease>);
std::optional<EditLeaseRevoked> fromMap(const OrderedJson &object, As<EditLeaseRevoked>);
std::optional<EditLeaseEditors> fromMap(const OrderedJson &object, As<EditLeaseEditors>);
std::optional<TextMoveAsk> fromMap(const OrderedJson &object, As<TextMoveAsk>);
std::optional<TextMoveAnswer> fromMap(const OrderedJson &object, As<TextMoveAnswer>);
std::optional<MediaListRequest> fromMap(const OrderedJson &object, As<MediaListRequest>);
std::optional<MediaListResponse> fromMap(const OrderedJson &object, As<MediaListResponse>);
std::optional<MediaFetchRequest> fromMap(const OrderedJson &object, As<MediaFetchRequest>);
std::optional<MediaChunkMessage> fromMap(const OrderedJson &object, As<MediaChunkMessage>);
std::optional<MediaTransferAbort> fromMap(const OrderedJson &object, As<MediaTransferAbort>);
std::optional<MediaPosterRequest> fromMap(const OrderedJson &object, As<MediaPosterRequest>);
std::optional<MediaPosterResponse> fromMap(const OrderedJson &object, As<MediaPosterResponse>);
std::optional<MediaFilmstripRequest> fromMap(const OrderedJson &object, As<MediaFilmstripRequest>);
std::optional<MediaFilmstripResponse> fromMap(const OrderedJson &object, As<MediaFilmstripResponse>);
std::optional<ProxyRequest> fromMap(const OrderedJson &object, As<ProxyRequest>);
std::optional<ProxyProgressMessage> fromMap(const OrderedJson &object, As<ProxyProgressMessage>);
std::optional<ProxyReadyMessage> fromMap(const OrderedJson &object, As<ProxyReadyMessage>);
std::optional<ProxyFailedMessage> fromMap(const OrderedJson &object, As<ProxyFailedMessage>);
std::optional<TransferOffer> fromMap(const OrderedJson &object, As<TransferOffer>);
std::optional<TransferOfferResponse> fromMap(const OrderedJson &object, As<TransferOfferResponse>);
std::optional<ScreenCapabilities> fromMap(const OrderedJson &object, As<ScreenCapabilities>);
std::optional<PeerCapabilities> fromMap(const OrderedJson &object, As<PeerCapabilities>);
std::optional<ScreenFormSet> fromMap(const OrderedJson &object, As<ScreenFormSet>);
std::optional<StripPlace> fromMap(const OrderedJson &object, As<StripPlace>);
std::optional<StripState> fromMap(const OrderedJson &object, As<StripState>);
std::optional<ScreenRigState> fromMap(const OrderedJson &object, As<ScreenRigState>);
std::optional<ScreenRigSet> fromMap(const OrderedJson &object, As<ScreenRigSet>);

} // namespace kestrovale::wire
