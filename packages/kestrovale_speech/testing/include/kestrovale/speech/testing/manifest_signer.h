#pragma once

#include "kestrovale/speech/model_manifest.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace kestrovale::testing {

/// Signs manifests as the model server does, with a P-256 key pair made when
/// it is constructed; the private half lives only in this process.
class ManifestSigner
{
public:
    static constexpr const char *testContextLine = "kestrovale test manifest ctx.\n";

    ManifestSigner();
    ~ManifestSigner();
    ManifestSigner(const ManifestSigner &) = delete;
    ManifestSigner &operator=(const ManifestSigner &) = delete;

    /// The public key in the form the verifier reads: 130 hexadecimal digits.
    QString publicKeyHex() const;
    /// r‖s in base64url without padding, s always the low value.
    QString sign(const QString &payload, const QByteArray &contextLine = testContextLine) const;
    /// The same signature with s replaced by n − s (the high value).
    static QString withHighS(const QString &signature);
    /// {"payload", "keyId", "sig"} as the server serves it.
    QString envelope(const QString &payload, const QString &keyId = QStringLiteral("k1")) const;
    /// This key under "k1", the test context line and these download rules.
    ManifestTrust trust(ManifestUrlRule urls = ManifestUrlRule::standard()) const;

    struct Key;

private:
    std::unique_ptr<Key> m_key;
};

} // namespace kestrovale::testing
