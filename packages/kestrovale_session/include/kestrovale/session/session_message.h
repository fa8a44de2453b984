#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/session/session_handshake_messages.h"
#include "kestrovale/session/session_trust_messages.h"
#include "kestrovale/session/session_library_messages.h"
#include "kestrovale/session/session_media_messages.h"
#include "kestrovale/session/session_screen_messages.h"
#include "kestrovale/session/session_prompter_messages.h"
#include "kestrovale/session/voice_inputs.h"
#include "kestrovale/session/voice_source_messages.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <variant>

namespace kestrovale {

/// Every session message this system reads and writes, as one closed set of
/// values: a receiver visits it, and adding a kind makes every exhaustive
/// visit fail to compile until it is handled. Each kind names its wire tag
/// ("t") as `tag`.
using SessionMessage = std::variant<
    // handshake
    SessionHello, SessionCallReady, SessionCall, SessionAuthChallenge, SessionAuthConfirm, SessionWelcome,
    SessionBye, SessionKeyOffer, SessionEncryptedFrame,
    // prompter
    SessionScriptMessage, SessionScriptRequest, SessionSnapshotMessage, SessionCommandMessage,
    ScriptVersionMessage,
    // voice
    VoiceInputs, VoiceSourceSet, VoiceProgress,
    // screens
    ScreenCapabilities, PeerCapabilities, ScreenFormSet, StripPlace, StripState, ScreenRigState, ScreenRigSet,
    // media
    MediaListRequest, MediaListResponse, MediaFetchRequest, MediaChunkMessage, MediaTransferAbort,
    MediaPosterRequest, MediaPosterResponse, MediaFilmstripRequest, MediaFilmstripResponse, ProxyRequest,
    ProxyProgressMessage, ProxyReadyMessage, ProxyFailedMessage, TransferOffer, TransferOfferResponse,
    // library, pen and moves
    LibrarySubscribe, LibraryUnsubscribe, LibrarySnapshot, LibraryCollections, LibraryScriptChanged,
    LibraryScriptRemoved, EditLeaseRequest, EditLeaseGranted, EditLeaseDenied, EditLeaseUpdate,
    EditLeaseHeartbeat, EditLeaseRelease, EditLeaseRevoked, EditLeaseEditors, TextMoveAsk, TextMoveAnswer,
    // trust
    LinkOffer, LinkOfferResponse, LinkRevoke, MeasurementObjection, PrivacyAnswersOffer>;

/// The JSON text of session messages, both ways. Keeps no state: any thread
/// may encode and decode at once.
class SessionCodec
{
public:
    /// The longest text `decode` parses, in UTF-16 units; a longer one is
    /// refused unread.
    static constexpr qsizetype maxTextUnits = 16'777'216;

    /// The message as one compact JSON object: "t" first, then its keys in
    /// their wire order. Integers are written without a fraction, reals
    /// always with one.
    static QString encode(const SessionMessage &message);
    /// The message of a text, or none: too long, not JSON, not an object,
    /// a "t" that names no message read here, or a key that breaks its
    /// rule. Never throws.
    static std::optional<SessionMessage> decode(QStringView text);

    /// A token position: a finite number not below 0, truncated toward
    /// zero; anything else, a number no integer holds included, reads 0.
    static qint64 tokenOf(const OrderedJson *value);
    /// A list of 1 to 3 credential texts, each non-empty and at most 256
    /// UTF-16 units; none for anything else.
    static std::optional<QStringList> credentialStrings(const OrderedJson *value);
};

} // namespace kestrovale
