/*
 * Builds and checks the small signed notes with which one end of a link tells the other that it
 * ends the link or objects to measurement. Sending goes from mint to encode: a subject and a time
 * are signed with a token as the HMAC key and written as a JSON object. Receiving goes through the
 * verify functions, which decode the text themselves and answer yes or no. Nothing is remembered
 * here: the caller brings the highest time accepted so far and has to record the new one after a
 * successful check.
 */
#include "kestrovale/session/link_notes.h"

#include "kestrovale/core/json.h"
#include "kestrovale/session/crypto/constant_time.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/trust_crypto.h"
#include "wire_json.h"
#include "wire_reader.h"

namespace kestrovale {

namespace {

// The label is part of the signed text, so with distinct labels a signature made for one kind of
// note does not verify as another, even with the same token, subject and time. Label L, subject
// dev1 and time 5 give the text L|dev1|5. Minting and checking both come through here, so a
// changed layout no longer verifies against a peer that keeps the old one.
QString signatureOf(std::string_view label, const QString &token, const QString &subject, qint64 issuedAtMs)
{
    const QString message = QString::fromLatin1(label.data(), qsizetype(label.size())) + QLatin1Char('|')
        + subject + QLatin1Char('|') + QString::number(issuedAtMs);
    return hmacHex(token, message);
}

// An empty token would let anyone sign, and an empty expected signature is a
// MAC that failed: neither verifies anything.
bool signedWith(const QString &received, std::string_view label, const QString &token, const QString &subject,
                qint64 issuedAtMs)
{
    if (token.isEmpty())
        return false;
    const QString expected = signatureOf(label, token, subject, issuedAtMs);
    return !expected.isEmpty() && received.size() == expected.size()
        && crypto::constantTimeEquals(received.toUtf8(), expected.toUtf8());
}

// A note must be strictly newer than the last accepted one, which keeps the same note from working
// twice: after 1000 was accepted, 1000 is refused and 1001 passes. With no known time, any time
// passes.
bool fresh(qint64 issuedAtMs, std::optional<qint64> highestAcceptedIatMs)
{
    return !highestAcceptedIatMs || issuedAtMs > *highestAcceptedIatMs;
}

struct NoteFields {
    QString subject;
    qint64 issuedAtMs = 0;
    QString signature;
    std::optional<QString> forgetSignature;
};

// A missing key and a value of another type both give nothing, so callers need a single test.
std::optional<QString> textOf(const wire::WireValue *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    return value->text();
}

std::optional<NoteFields> fieldsOf(QStringView text)
{
    const std::optional<wire::WireDocument> document = wire::parseWireDocument(text);
    if (!document)
        return std::nullopt;
    const wire::WireValue &object = document->root();
    const wire::WireValue *issuedAt = object.find("iat");
    const std::optional<QString> subjectText = textOf(object.find("p"));
    // "iat" is any number, taken as an integer: a real is cut toward zero;
    // one no 64-bit integer holds is no number.
    const std::optional<qint64> issuedAtMs = issuedAt ? wire::integerOf(*issuedAt) : std::nullopt;
    const std::optional<QString> signatureText = textOf(object.find("sig"));
    if (!subjectText || !issuedAtMs || !signatureText)
        return std::nullopt;
    NoteFields fields{.subject = *subjectText,
                      .issuedAtMs = *issuedAtMs,
                      .signature = *signatureText,
                      .forgetSignature = std::nullopt};
    const std::optional<QString> forgetText = textOf(object.find("fsig"));
    // An empty or non-text "fsig" counts as absent: the note still decodes as a plain revoke,
    // whereas a missing "sig" fails the whole reading.
    if (forgetText && !forgetText->isEmpty())
        fields.forgetSignature = forgetText;
    return fields;
}

} // namespace

SignedLinkRevoke mintLinkRevoke(bool forget, qint64 issuedAtMs, const QString &token,
                                const QString &subjectId)
{
    SignedLinkRevoke note{.subject = subjectId,
                          .issuedAtMs = issuedAtMs,
                          .signature = signatureOf(protocol_labels::linkRevoke, token, subjectId, issuedAtMs),
                          .forgetSignature = std::nullopt};
    // This covers the same subject and time under its own label, so it is a second proof beside
    // the ordinary signature, and the receiver can check either one alone.
    if (forget)
        note.forgetSignature = signatureOf(protocol_labels::linkForget, token, subjectId, issuedAtMs);
    return note;
}

SignedMeasurementObjection mintMeasurementObjection(qint64 issuedAtMs, const QString &token,
                                                    const QString &subjectId)
{
    return {.subject = subjectId,
            .issuedAtMs = issuedAtMs,
            .signature = signatureOf(protocol_labels::measurementObjection, token, subjectId, issuedAtMs)};
}

QString encodeLinkNote(const SignedLinkRevoke &note)
{
    OrderedJson object{{"p", toJsonString(note.subject)},
                       {"iat", note.issuedAtMs},
                       {"sig", toJsonString(note.signature)}};
    if (note.forgetSignature)
        object["fsig"] = toJsonString(*note.forgetSignature);
    return fromJsonString(object.dump());
}

QString encodeLinkNote(const SignedMeasurementObjection &note)
{
    const OrderedJson object{{"p", toJsonString(note.subject)},
                             {"iat", note.issuedAtMs},
                             {"sig", toJsonString(note.signature)}};
    return fromJsonString(object.dump());
}

std::optional<SignedLinkRevoke> decodeLinkRevoke(QStringView text)
{
    std::optional<NoteFields> fields = fieldsOf(text);
    if (!fields)
        return std::nullopt;
    return SignedLinkRevoke{.subject = fields->subject,
                            .issuedAtMs = fields->issuedAtMs,
                            .signature = fields->signature,
                            .forgetSignature = fields->forgetSignature};
}

std::optional<SignedMeasurementObjection> decodeMeasurementObjection(QStringView text)
{
    const std::optional<NoteFields> fields = fieldsOf(text);
    if (!fields)
        return std::nullopt;
    return SignedMeasurementObjection{.subject = fields->subject,
                                      .issuedAtMs = fields->issuedAtMs,
                                      .signature = fields->signature};
}

// The subject must be the receiver's own id, so a note made out to another device is refused even
// when the token fits. The order of the tests matters: the fields are read only once decoding is
// known to have worked, and the HMAC is computed last. "fsig" is not looked at, so a wrong forget
// signature does not stop the plain unlink.
bool verifyLinkRevoke(QStringView note, const QString &ownId, const QString &token,
                      std::optional<qint64> highestAcceptedIatMs)
{
    const std::optional<SignedLinkRevoke> revoke = decodeLinkRevoke(note);
    return revoke && revoke->subject == ownId && fresh(revoke->issuedAtMs, highestAcceptedIatMs)
        && signedWith(revoke->signature, protocol_labels::linkRevoke, token, revoke->subject,
                      revoke->issuedAtMs);
}

// Checks "fsig" and not "sig", so a yes here does not mean that verifyLinkRevoke would agree.
// LinkTrustLink::handle asks that one first.
bool verifyLinkForget(QStringView note, const QString &ownId, const QString &token,
                      std::optional<qint64> highestAcceptedIatMs)
{
    const std::optional<SignedLinkRevoke> revoke = decodeLinkRevoke(note);
    return revoke && revoke->forgetSignature && revoke->subject == ownId
        && fresh(revoke->issuedAtMs, highestAcceptedIatMs)
        && signedWith(*revoke->forgetSignature, protocol_labels::linkForget, token, revoke->subject,
                      revoke->issuedAtMs);
}

// The text of a revoke note decodes here too, as both kinds carry "p", "iat" and "sig". Only the
// label inside the signed text tells them apart.
bool verifyMeasurementObjection(QStringView note, const QString &ownId, const QString &token,
                                std::optional<qint64> highestAcceptedIatMs)
{
    const std::optional<SignedMeasurementObjection> objection = decodeMeasurementObjection(note);
    return objection && objection->subject == ownId && fresh(objection->issuedAtMs, highestAcceptedIatMs)
        && signedWith(objection->signature, protocol_labels::measurementObjection, token, objection->subject,
                      objection->issuedAtMs);
}

} // namespace kestrovale
