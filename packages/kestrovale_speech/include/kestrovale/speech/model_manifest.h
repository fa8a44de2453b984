#pragma once

#include "kestrovale/speech/speech_model_spec.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// Where pack files may be downloaded from: the makers' model server (any
/// path) and the public model hub (only pinned commits of a few owners).
struct ManifestUrlRule {
    QString modelServerHost;
    QString hubHost;
    QStringList hubOwners;

    /// The program's own hosts and owners.
    static ManifestUrlRule standard();
};

/// What a manifest is checked against; the program's own values by
/// default, test values in tests.
struct ManifestTrust {
    /// Key id to the 65-byte uncompressed P-256 point in hexadecimal.
    QMap<QString, QString> verificationKeys;
    /// 30 ASCII characters ending in a line feed, signed before the payload.
    QByteArray contextLine;
    ManifestUrlRule urls;

    /// The built-in key under "k1", the built-in context line and `ManifestUrlRule::standard`.
    static ManifestTrust standard();
};

/// One pack's entry of a verified manifest.
struct ManifestPackOverlay {
    QList<ModelRelease> releases; ///< in manifest order
    QSet<QString> supersede;      ///< versions to mark superseded
    friend bool operator==(const ManifestPackOverlay &, const ManifestPackOverlay &) = default;
};

/// A signed manifest that passed every check, reduced to what applies to
/// this program build and its catalog.
struct ModelManifest {
    qint64 sequence = 0;
    /// The signed payload text; two manifests differ when their payloads do.
    QString payload;
    QMap<QString, ManifestPackOverlay> overlays; ///< by pack id

    /// The effective spec of every catalog pack that has an entry; the
    /// others are absent.
    QMap<QString, SpeechModelSpec> buildOverlay(const QList<SpeechModelSpec> &catalog) const;

    /// None when the envelope or the payload cannot be trusted; a bad
    /// entry, release or file drops only itself. Never throws.
    static std::optional<ModelManifest> parseAndVerify(const QString &envelope,
                                                       const QList<SpeechModelSpec> &catalog, qint64 appBuild,
                                                       const ManifestTrust &trust);
};

/// ECDSA P-256 / SHA-256 over the context line and the payload; the
/// signature is r‖s in base64url, and a high s is refused.
bool verifyEnvelopeSignature(const QString &payload, const QString &keyHex, const QString &signature,
                             const QByteArray &contextLine);

/// An https address on an allowed host without query, fragment, port, user,
/// dot segments or encoded separators.
bool isAllowedFileUrl(const QString &url, const ManifestUrlRule &rule);

} // namespace kestrovale
