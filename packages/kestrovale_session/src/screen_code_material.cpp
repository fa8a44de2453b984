/*
 * Derives everything a code rendezvous needs from one normalised screen code. The first half is
 * stretched with scrypt and yields the registry handle, the room id and the member token, while
 * the second half enters only the password. The values presented to the relay therefore depend on
 * the first half alone. The background variant runs the same derivation on a worker thread,
 * because scrypt is slow by design and would block the event loop.
 */
#include "kestrovale/session/screen_code_material.h"

#include "kestrovale/session/crypto/key_derivation.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace kestrovale {
namespace {

constexpr qsizetype stretchBytes = 32;
constexpr qsizetype passwordScalarBytes = 40;
// Counts characters of the encoded room value, not bytes of the hash.
constexpr qsizetype roomIdCharacters = 32;

} // namespace

std::optional<ScreenCodeMaterial> deriveScreenCodeMaterial(QStringView normalizedCode)
{
    if (normalizedCode.size() < ScreenCodeMaterial::minimumCodeLength)
        return std::nullopt;
    // Rounds up, so an odd length gives its extra character to the first half: nine characters
    // split into five and four.
    const qsizetype locatorLength = (normalizedCode.size() + 1) / 2;
    const QByteArray locatorHalf = normalizedCode.first(locatorLength).toUtf8();
    const QByteArray passwordHalf = normalizedCode.sliced(locatorLength).toUtf8();

    // The costly stretch runs once; the HMACs below then use a label each, so that one result
    // cannot stand in for another.
    const auto stretched = crypto::scrypt(locatorHalf, labelBytes(protocol_labels::codeSalt),
                                          crypto::ScryptCost{}, stretchBytes);
    if (!stretched)
        return std::nullopt;
    const QByteArray &locator = stretched.value();
    const auto handle = crypto::hmacSha256(locator, labelBytes(protocol_labels::codeHandle));
    const auto room = crypto::hmacSha256(locator, labelBytes(protocol_labels::codeRoom));
    const auto member = crypto::hmacSha256(locator, labelBytes(protocol_labels::codeMember));
    // The stretched first half salts the second, so a password belongs to
    // its room; only the second half's own bytes make the password secret.
    const auto password = crypto::hkdfSha256(passwordHalf, locator, labelBytes(protocol_labels::codePassword),
                                             passwordScalarBytes);
    // All or nothing: a partly filled material would fail only later, in the middle of an
    // exchange.
    if (!handle || !room || !member || !password)
        return std::nullopt;
    return ScreenCodeMaterial{
        .lookupHandle = QString::fromLatin1(handle.value().toHex()),
        .roomId = encodeSealBytes(room.value()).left(roomIdCharacters),
        .memberToken = encodeSealBytes(member.value()),
        .passwordScalar = password.value(),
    };
}

QCoro::Task<std::optional<ScreenCodeMaterial>> deriveScreenCodeMaterialInBackground(QString normalizedCode)
{
    // The code moves into the task, so the worker does not depend on this coroutine's parameter.
    QFuture<std::optional<ScreenCodeMaterial>> deriving = QtConcurrent::run(
        [code = std::move(normalizedCode)] { return deriveScreenCodeMaterial(code); });
    co_return co_await deriving;
}

} // namespace kestrovale
