#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

// The signed notes linked devices send each other, as JSON texts in a
// message's "note". A note is keyed with the token the receiver issued to
// the signer, so the receiver checks it with its own token for that peer.
// Each names its receiver ("p") and the time it was made ("iat", ms since
// the epoch); a receiver keeps the highest "iat" it accepted from a peer
// and refuses any note at or below it, so a note caught once cannot be
// played again.

/// An unlink, optionally asking the receiver to forget the sender too.
struct SignedLinkRevoke {
    /// The receiver's device id.
    QString subject;
    qint64 issuedAtMs = 0;
    QString signature;
    /// Present only when the note also asks to forget.
    std::optional<QString> forgetSignature;

    friend bool operator==(const SignedLinkRevoke &, const SignedLinkRevoke &) = default;
};

/// The user's objection to usage measurement, passed on to a linked device.
struct SignedMeasurementObjection {
    QString subject;
    qint64 issuedAtMs = 0;
    QString signature;

    friend bool operator==(const SignedMeasurementObjection &, const SignedMeasurementObjection &) = default;
};

SignedLinkRevoke mintLinkRevoke(bool forget, qint64 issuedAtMs, const QString &token,
                                const QString &subjectId);
SignedMeasurementObjection mintMeasurementObjection(qint64 issuedAtMs, const QString &token,
                                                    const QString &subjectId);

/// {"p", "iat", "sig"} and "fsig" only when present.
QString encodeLinkNote(const SignedLinkRevoke &note);
QString encodeLinkNote(const SignedMeasurementObjection &note);

/// None unless the text is a JSON object with a text "p", a number "iat"
/// (taken as an integer) and a text "sig"; "fsig" counts only as a
/// non-empty text.
std::optional<SignedLinkRevoke> decodeLinkRevoke(QStringView text);
std::optional<SignedMeasurementObjection> decodeMeasurementObjection(QStringView text);

/// Whether the note decodes, names `ownId`, carries a valid signature under
/// `token` (compared in constant time) and was made after
/// `highestAcceptedIatMs`, the latest note accepted from that peer (none
/// when none was). An empty token verifies nothing. When one note is
/// checked both as a revoke and as a forget, pass both calls the same
/// highest time, the one from before this note: raising it after the first
/// check refuses the second.
bool verifyLinkRevoke(QStringView note, const QString &ownId, const QString &token,
                      std::optional<qint64> highestAcceptedIatMs);
/// As `verifyLinkRevoke`, for the request to forget: "fsig" must be there
/// and valid.
bool verifyLinkForget(QStringView note, const QString &ownId, const QString &token,
                      std::optional<qint64> highestAcceptedIatMs);
bool verifyMeasurementObjection(QStringView note, const QString &ownId, const QString &token,
                                std::optional<qint64> highestAcceptedIatMs);

} // namespace kestrovale
