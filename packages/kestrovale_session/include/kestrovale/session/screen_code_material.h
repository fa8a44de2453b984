#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// What a screen's typed code turns into on both sides of a rendezvous. The
/// normalised code is cut in two: the first half (the longer one for an odd
/// length) is stretched with scrypt into the lookup handle, the room id and
/// the room token, which the relay sees; the second half feeds only the
/// SPAKE2 password. Whoever runs the registry can search the first half
/// from the handle offline, but learns nothing that tests the second: each
/// guess of it costs a SPAKE2 run against the screen.
struct ScreenCodeMaterial {
    /// The shortest normalised code that has both halves.
    static constexpr qsizetype minimumCodeLength = 2;

    /// 64 lower-case hex digits.
    QString lookupHandle;
    /// 32 base64url characters.
    QString roomId;
    /// 43 base64url characters.
    QString memberToken;
    /// 40 bytes, a big-endian integer that SPAKE2 reduces.
    QByteArray passwordScalar;

    friend bool operator==(const ScreenCodeMaterial &, const ScreenCodeMaterial &) = default;
};

/// The material of a normalised code (`ScreenClaimCode::normalize`), or
/// none when the code is shorter than `minimumCodeLength` or the crypto
/// layer fails. scrypt works on 16 MiB for a noticeable time: call it off
/// the event loop.
std::optional<ScreenCodeMaterial> deriveScreenCodeMaterial(QStringView normalizedCode);

/// `deriveScreenCodeMaterial` in a one-shot background job.
QCoro::Task<std::optional<ScreenCodeMaterial>> deriveScreenCodeMaterialInBackground(QString normalizedCode);

} // namespace kestrovale
